/*
 * A poll-based loop that serves file-descriptor watches and timers. Registration stores a
 * referenced handler under `lock` with a fresh serial; runOnce sleeps until something is ready,
 * due or timed out, then calls the handlers with the lock released. Callbacks can therefore
 * register and unregister freely, and the serials tell runOnce whether an entry it copied is still
 * registered. runFor and runUntil repeat runOnce up to a deadline.
 */
#include "host/run_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace ostra::host {

using namespace Steinberg;

namespace {

// Moves the entries of `list` that belong to `handler` into `gone`, so that
// they are released by the caller once the lock is let go.
template <class Entry, class Handler>
void takeOut(std::vector<Entry>& list, Handler* handler, std::vector<Entry>& gone)
{
    // Takes out every registration of the handler, not just the first, and keeps the others in
    // order.
    const auto split = std::stable_partition(list.begin(), list.end(),
                                             [handler](const Entry& e) { return e.handler.get() != handler; });
    gone.assign(std::make_move_iterator(split), std::make_move_iterator(list.end()));
    list.erase(split, list.end());
}

} // namespace

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    // The reference is added before locking, so the handler's own code does not run under the
    // mutex.
    IPtr<Linux::IEventHandler> held(handler);
    std::lock_guard<std::mutex> hold(lock);
    handlers.push_back({std::move(held), fd, nextSerial++});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    // Outlives the locked scope: dropping the last reference can run a destructor that calls back
    // into the loop, which would deadlock on the non-recursive mutex.
    std::vector<Watch> gone;
    {
        std::lock_guard<std::mutex> hold(lock);
        takeOut(handlers, handler, gone);
    }
    return gone.empty() ? kResultFalse : kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval would be due on every pass, and the loop would never sleep.
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    const auto interval = std::chrono::milliseconds(static_cast<long long>(milliseconds));
    IPtr<Linux::ITimerHandler> held(handler);
    std::lock_guard<std::mutex> hold(lock);
    timers.push_back({std::move(held), interval, Clock::now() + interval, nextSerial++});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    std::vector<Timer> gone;
    {
        std::lock_guard<std::mutex> hold(lock);
        takeOut(timers, handler, gone);
    }
    return gone.empty() ? kResultFalse : kResultTrue;
}

size_t RunLoop::timerCount() const
{
    std::lock_guard<std::mutex> hold(lock);
    return timers.size();
}

size_t RunLoop::eventHandlerCount() const
{
    std::lock_guard<std::mutex> hold(lock);
    return handlers.size();
}

// Looks for the serial, not the handler, because a handler may have been removed and registered
// anew since the copy was made.
bool RunLoop::timerAlive(unsigned long serial) const
{
    std::lock_guard<std::mutex> hold(lock);
    return std::any_of(timers.begin(), timers.end(), [serial](const Timer& t) { return t.serial == serial; });
}

bool RunLoop::watchAlive(unsigned long serial) const
{
    std::lock_guard<std::mutex> hold(lock);
    return std::any_of(handlers.begin(), handlers.end(), [serial](const Watch& w) { return w.serial == serial; });
}

int RunLoop::runOnce(std::chrono::milliseconds timeout)
{
    const auto now = Clock::now();
    auto wait = timeout;
    // callbacks may (un)register handlers: work from a snapshot, re-checking each entry
    std::vector<Watch> watched;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const Timer& t : timers) {
            const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
            // Shortens the wait to the nearest timer: 50 ms asked with timers due in 20 and 30
            // gives 20. An overdue timer gives 0, as poll takes a negative timeout to mean no
            // limit.
            wait = std::max(std::chrono::milliseconds(0), std::min(wait, untilDue));
        }
        watched = handlers;
    }

    std::vector<pollfd> fds;
    fds.reserve(watched.size());
    for (const Watch& w : watched)
        fds.push_back({w.fd, POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    // Failed or interrupted, poll leads to no descriptor callbacks, but due timers still run
    // below.
    if (ready < 0 && errno != EINTR)
        ready = 0;

    int calls = 0;
    for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || !watchAlive(watched[i].serial))
            continue;
        watched[i].handler->onFDIsSet(watched[i].fd);
        ++calls;
    }

    // Read again, since the poll and the callbacks took time and more timers may be due.
    const auto fired = Clock::now();
    std::vector<Timer> due;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (Timer& t : timers) {
            if (t.due <= fired) {
                due.push_back(t);
                // Stepping from the due time avoids drift: a 10 ms timer due at 100 and fired at
                // 103 is next due at 110. Fired at 125, it would still be late at 110, so it moves
                // to 135.
                t.due += t.interval;
                if (t.due <= fired)
                    t.due = fired + t.interval; // fell behind: skip, do not burst
            }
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
    // The added millisecond makes up for the truncating cast, which would turn the last 0.4 ms
    // into zero waits and a busy loop.
    for (auto now = Clock::now(); now < end; now = Clock::now())
        runOnce(std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1));
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    // Tested before the deadline, so a condition already met succeeds even with a zero timeout.
    // The 10 ms cap on each wait lets changes made outside callbacks be noticed.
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
    // Declared before the lock guard and so destroyed after it, which releases the handlers with
    // the mutex free.
    std::vector<Timer> goneTimers;
    std::vector<Watch> goneWatches;
    std::lock_guard<std::mutex> hold(lock);
    goneTimers.swap(timers);
    goneWatches.swap(handlers);
}

} // namespace ostra::host
