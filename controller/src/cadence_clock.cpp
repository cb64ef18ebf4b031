#include "controller/cadence_clock.h"

#include "base/source/runloophandler.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace ostra {

using namespace Steinberg;

namespace {

// The object the run loop holds. It outlives its clock when the host keeps a
// reference, so a firing after the stop finds no callback and does nothing.
class ClockTimer : public RunLoopHandler<Linux::ITimerHandler> {
public:
  ClockTimer(CadenceCallback cb, void* ctx) : callback(cb), context(ctx) {}

  void PLUGIN_API onTimer() override {
    if (CadenceCallback cb = callback.load(std::memory_order_acquire)) cb(context);
  }

  std::atomic<CadenceCallback> callback;
  void* context;

private:
  ~ClockTimer() override = default;
};

// The run loop that clocks start on, and every clock that exists. The loop is
// let go with the last clock, so nothing of a host outlives its plug-ins.
// Hosts may make controllers on several threads at once: one lock guards it
// all. It is never taken on the audio thread, and no callback runs under it.
struct ClockRegistry {
  std::mutex lock;
  IPtr<Linux::IRunLoop> loop;
  std::vector<CadenceClock*> clocks;
};

ClockRegistry& registry() {
  static ClockRegistry r;
  return r;
}

Linux::TimerInterval intervalMilliseconds(double seconds) {
  if (!(seconds > 0)) seconds = kDefaultCadenceSeconds;
  const double ms = std::round(seconds * 1000.0);
  if (!(ms >= 1)) return 1;
  if (ms >= 86400000.0) return 86400000; // a day: far enough for any use
  return static_cast<Linux::TimerInterval>(ms);
}

} // namespace

struct CadenceClock {
  IPtr<ClockTimer> timer;
  Linux::TimerInterval intervalMs = 0;
  IPtr<Linux::IRunLoop> loop; // set once the timer is registered; under the registry's lock
};

namespace {

// With the registry's lock held.
void attach(CadenceClock& clock, Linux::IRunLoop* loop) {
  if (clock.loop || !loop) return;
  if (loop->registerTimer(clock.timer, clock.intervalMs) == kResultOk) clock.loop = loop;
}

} // namespace

CadenceClock* startCadenceClock(CadenceCallback callback, void* context, double intervalSeconds,
                                Linux::IRunLoop* loop) {
  if (!callback) return nullptr;
  auto* clock = new CadenceClock();
  clock->timer = owned(new ClockTimer(callback, context));
  clock->intervalMs = intervalMilliseconds(intervalSeconds);
  ClockRegistry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.clocks.push_back(clock);
  // a host of its own (each test host, say) keeps its clocks on its own loop
  if (loop) r.loop = loop;
  attach(*clock, r.loop);
  return clock;
}

void stopCadenceClock(CadenceClock* clock) {
  if (!clock) return;
  clock->timer->callback.store(nullptr, std::memory_order_release);
  {
    ClockRegistry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (clock->loop) clock->loop->unregisterTimer(clock->timer);
    r.clocks.erase(std::remove(r.clocks.begin(), r.clocks.end(), clock), r.clocks.end());
    if (r.clocks.empty()) r.loop = nullptr;
  }
  delete clock;
}

bool offerCadenceRunLoop(Linux::IRunLoop* loop) {
  if (!loop) return false;
  ClockRegistry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.clocks.empty()) return true; // held only while a clock may need it
  r.loop = loop;
  for (CadenceClock* clock : r.clocks) attach(*clock, r.loop);
  return true;
}

Linux::IRunLoop* cadenceClockLoop(const CadenceClock* clock) {
  if (!clock) return nullptr;
  std::lock_guard<std::mutex> hold(registry().lock); // another controller's thread may be offering a loop
  return clock->loop.get();
}

bool cadenceClockRunning(const CadenceClock* clock) { return cadenceClockLoop(clock) != nullptr; }

} // namespace ostra
