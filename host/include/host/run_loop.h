// The host's main loop as plug-ins see it on Linux: timers and file-descriptor
// watches, run by whoever drives the loop (the tool, or a test). Plug-ins may
// register and unregister from any thread, as in hosts that make plug-ins on
// worker threads; callbacks run on the thread that drives the loop.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace ostra::host {

class RunLoop : public RefCounted<Steinberg::Linux::IRunLoop> {
public:
    using Clock = std::chrono::steady_clock;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Waits at most `timeout` for a readable descriptor or a due timer, then
    // runs what is ready; the number of callbacks made.
    int runOnce(std::chrono::milliseconds timeout);
    // Runs the loop until `duration` has passed.
    void runFor(std::chrono::milliseconds duration);
    // Runs the loop until `done` holds (true) or `timeout` passes (false).
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    size_t timerCount() const;
    size_t eventHandlerCount() const;

    // Unregisters everything; a plug-in that forgot to is not kept alive.
    void clear();

private:
    struct Timer {
        Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
        unsigned long serial;
    };
    struct Watch {
        Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
        int fd;
        unsigned long serial;
    };

    bool timerAlive(unsigned long serial) const;
    bool watchAlive(unsigned long serial) const;

    // guards the lists; never held while a plug-in runs or an object is released
    mutable std::mutex lock;
    std::vector<Timer> timers;
    std::vector<Watch> handlers;
    unsigned long nextSerial = 1;
};

} // namespace ostra::host
