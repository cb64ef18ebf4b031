// Repeating timers on the host's Linux run loop. A clock started before any
// run loop is known waits, and starts ticking once one is offered (from a
// host context, a plug-in frame or the factory's host context). A loop is used
// as the IRunLoop it was handed as: some hosts' loops answer no query, not even
// for IRunLoop, and count no references. Main thread only.
#pragma once

namespace Steinberg {
namespace Linux {
class IRunLoop;
}
}

namespace ostra {

struct CadenceClock;
using CadenceCallback = void (*)(void* context);

inline constexpr double kDefaultCadenceSeconds = 1.0 / 30.0;

// Null for a null callback. An interval that is not above 0 (NaN included)
// means kDefaultCadenceSeconds. With a `loop` the clock runs there (and it
// becomes the known loop); else on the known loop, or it waits.
CadenceClock* startCadenceClock(CadenceCallback callback, void* context, double intervalSeconds,
                                Steinberg::Linux::IRunLoop* loop = nullptr);
// Stops the clock for good and frees the handle; null is ignored.
void stopCadenceClock(CadenceClock* clock);

// `loop` becomes the loop of clocks started from now on, and every waiting
// clock starts on it. False for null.
bool offerCadenceRunLoop(Steinberg::Linux::IRunLoop* loop);

// Whether the clock has a run loop yet (tests and diagnostics).
bool cadenceClockRunning(const CadenceClock* clock);
// The run loop the clock ticks on; null while it waits for one.
Steinberg::Linux::IRunLoop* cadenceClockLoop(const CadenceClock* clock);

} // namespace ostra
