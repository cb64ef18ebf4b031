// A run loop as some hosts hand it to plug-ins: one object, kept for the
// whole process, that answers no query (not even for IRunLoop) and counts no
// references. It runs its timers and watches on one of our RunLoops.
#pragma once

#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace ostra::host {

class UncountedRunLoop : public Steinberg::Linux::IRunLoop {
public:
    // The one over `loop`; it lives until the process ends, as a host's static
    // object does, so a plug-in that kept it never holds a dangling pointer.
    static UncountedRunLoop* over(RunLoop* loop);

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // How often a plug-in asked it for an interface (each refused).
    int queries() const { return queryCount; }

    explicit UncountedRunLoop(RunLoop* loop) : target(loop) {}
    UncountedRunLoop(const UncountedRunLoop&) = delete;
    UncountedRunLoop& operator=(const UncountedRunLoop&) = delete;

private:
    Steinberg::IPtr<RunLoop> target;
    int queryCount = 0;
};

} // namespace ostra::host
