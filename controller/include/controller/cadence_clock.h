// Repeating timers on the host's Linux run loop. A clock started before any
// run loop is known waits, and starts ticking once one is offered (from a
// host context, a plug-in frame or the factory's host context). Main thread only.
#pragma once

namespace Steinberg {
class FUnknown;
namespace Linux {
class IRunLoop;
}
}

namespace ostra {

struct CadenceClock;
using CadenceCallback = void (*)(void* context);

inline constexpr double kDefaultCadenceSeconds = 1.0 / 30.0;

// Null for a null callback. An interval that is not above 0 (NaN included)
// means kDefaultCadenceSeconds. When `loopSource` gives a run loop the clock
// runs there (and it becomes the known loop); else on the known loop, or it waits.
CadenceClock* startCadenceClock(CadenceCallback callback, void* context, double intervalSeconds,
                                Steinberg::FUnknown* loopSource = nullptr);
// Stops the clock for good and frees the handle; null is ignored.
void stopCadenceClock(CadenceClock* clock);

// `source` may give Steinberg::Linux::IRunLoop; if so, it becomes the loop of
// clocks started from now on, and every waiting clock starts on it. True when
// it gave one.
bool offerCadenceRunLoop(Steinberg::FUnknown* source);

// Whether the clock has a run loop yet (tests and diagnostics).
bool cadenceClockRunning(const CadenceClock* clock);
// The run loop the clock ticks on; null while it waits for one.
Steinberg::Linux::IRunLoop* cadenceClockLoop(const CadenceClock* clock);

} // namespace ostra
