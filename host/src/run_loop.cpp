#include "host/run_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace ostra::host {

using namespace Steinberg;

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    handlers.push_back({IPtr<Linux::IEventHandler>(handler), fd, nextSerial++});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const auto before = handlers.size();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [handler](const Watch& w) { return w.handler.get() == handler; }),
                   handlers.end());
    return handlers.size() != before ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    const auto interval = std::chrono::milliseconds(static_cast<long long>(milliseconds));
    timers.push_back({IPtr<Linux::ITimerHandler>(handler), interval, Clock::now() + interval, nextSerial++});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [handler](const Timer& t) { return t.handler.get() == handler; }),
                 timers.end());
    return timers.size() != before ? kResultTrue : kResultFalse;
}

bool RunLoop::timerAlive(unsigned long serial) const
{
    return std::any_of(timers.begin(), timers.end(), [serial](const Timer& t) { return t.serial == serial; });
}

bool RunLoop::watchAlive(unsigned long serial) const
{
    return std::any_of(handlers.begin(), handlers.end(), [serial](const Watch& w) { return w.serial == serial; });
}

int RunLoop::runOnce(std::chrono::milliseconds timeout)
{
    const auto now = Clock::now();
    auto wait = timeout;
    for (const Timer& t : timers) {
        const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
        wait = std::max(std::chrono::milliseconds(0), std::min(wait, untilDue));
    }

    std::vector<pollfd> fds;
    fds.reserve(handlers.size());
    for (const Watch& w : handlers)
        fds.push_back({w.fd, POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    if (ready < 0 && errno != EINTR)
        ready = 0;

    int calls = 0;
    // callbacks may (un)register handlers: work from a snapshot, re-checking each entry
    const std::vector<Watch> watched = handlers;
    for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || !watchAlive(watched[i].serial))
            continue;
        watched[i].handler->onFDIsSet(watched[i].fd);
        ++calls;
    }

    const auto fired = Clock::now();
    std::vector<Timer> due;
    for (Timer& t : timers) {
        if (t.due <= fired) {
            due.push_back(t);
            t.due += t.interval;
            if (t.due <= fired)
                t.due = fired + t.interval; // fell behind: skip, do not burst
        }
    }
    for (const Timer& t : due) {
        if (!timerAlive(t.serial))
            continue;
        t.handler->onTimer();
        ++calls;
    }
    return calls;
}

void RunLoop::runFor(std::chrono::milliseconds duration)
{
    const auto end = Clock::now() + duration;
    for (auto now = Clock::now(); now < end; now = Clock::now())
        runOnce(std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1));
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (!done()) {
        const auto now = Clock::now();
        if (now >= end)
            return false;
        runOnce(std::min(std::chrono::milliseconds(10),
                         std::chrono::duration_cast<std::chrono::milliseconds>(end - now) +
                             std::chrono::milliseconds(1)));
    }
    return true;
}

void RunLoop::clear()
{
    timers.clear();
    handlers.clear();
}

} // namespace ostra::host
