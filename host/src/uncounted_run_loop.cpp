/*
 * Passes run-loop registrations straight on to a RunLoop, which keeps the entries, while refusing
 * all interface queries. `over` creates one wrapper per loop and returns the same pointer on later
 * calls.
 */
#include "host/uncounted_run_loop.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ostra::host {

using namespace Steinberg;

UncountedRunLoop* UncountedRunLoop::over(RunLoop* loop)
{
    static std::mutex lock;
    // Wrappers stay here until static destruction, and unique_ptr keeps their addresses stable as
    // the vector grows, so returned pointers remain valid.
    static std::vector<std::unique_ptr<UncountedRunLoop>> kept;
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& made : kept) {
        if (made->target.get() == loop)
            return made.get();
    }
    kept.push_back(std::make_unique<UncountedRunLoop>(loop));
    return kept.back().get();
}

tresult PLUGIN_API UncountedRunLoop::queryInterface(const TUID /*_iid*/, void** obj)
{
    // Refused queries are counted too, and the output is nulled so that the caller holds no stale
    // pointer.
    ++queryCount;
    if (obj)
        *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API UncountedRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    return target->registerEventHandler(handler, fd);
}

tresult PLUGIN_API UncountedRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    return target->unregisterEventHandler(handler);
}

tresult PLUGIN_API UncountedRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    return target->registerTimer(handler, milliseconds);
}

tresult PLUGIN_API UncountedRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    return target->unregisterTimer(handler);
}

} // namespace ostra::host
