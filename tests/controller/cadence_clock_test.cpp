/*
 * Tests the cadence clock on a run loop fired by hand, then inside a controller whose run loop
 * comes from the host context, from a later offer or from the plug-in factory. A clock can start
 * without a loop and waits until one is offered. The loop then stays known to later clocks until
 * the last clock stops. That knowledge is shared between clocks, so a test has to stop those it
 * starts, or the next test would not begin with a waiting clock.
 */
#include "controller_fixture.h"

#include "controller/cadence_clock.h"
#include "host/plug_frame.h"
#include "public.sdk/source/main/pluginfactory.h"

#include <chrono>
#include <cmath>

using namespace Steinberg;

namespace ostra::test {
namespace {

// A run loop the test fires by hand.
class FakeRunLoop : public host::RefCounted<Linux::IRunLoop> {
public:
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override {
    return kResultFalse;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kResultFalse; }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
    // The IPtr made from the raw pointer takes its own reference, so the handler lives as long as
    // its entry.
    timers.push_back({handler, ms});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->handler.get() == handler) {
        kept.push_back(it->handler); // as a host may: the handler lives on a while
        // The erase invalidates the iterator, so the function returns at once instead of going on
        // with the loop.
        timers.erase(it);
        return kResultOk;
      }
    }
    return kResultFalse;
  }

  struct Timer {
    IPtr<Linux::ITimerHandler> handler;
    Linux::TimerInterval ms;
  };
  std::vector<Timer> timers;
  std::vector<IPtr<Linux::ITimerHandler>> kept;
};

void count(void* context) { ++*static_cast<int*>(context); }

TEST(CadenceClock, IntervalsAndRefusals) {
  int ticks = 0;
  EXPECT_EQ(startCadenceClock(nullptr, &ticks, 1), nullptr);
  stopCadenceClock(nullptr);

  IPtr<FakeRunLoop> loop = owned(new FakeRunLoop());
  // A period of 1/30 s is 33.3 ms and is expected as 33. Zero, negative and NaN periods fall back
  // to the same 33, a tiny one is raised to 1 ms, and a huge one is held at 86400000 ms, which is
  // one day.
  struct Case {
    const char* name;
    double seconds;
    Linux::TimerInterval ms;
  } const kCases[] = {
      {"default", 1.0 / 30, 33}, {"zero", 0, 33},     {"negative", -5, 33},      {"nan", std::nan(""), 33},
      {"half", 0.5, 500},        {"tiny", 1e-9, 1}, {"huge", 1e300, 86400000},
  };
  for (const Case& c : kCases) {
    CadenceClock* clock = startCadenceClock(count, &ticks, c.seconds);
    ASSERT_TRUE(clock) << c.name;
    ASSERT_TRUE(offerCadenceRunLoop(loop.get())) << c.name;
    ASSERT_EQ(loop->timers.size(), 1u) << c.name;
    EXPECT_EQ(loop->timers[0].ms, c.ms) << c.name;
    // Stopping the only clock also lets the loop go, so the next case starts waiting again and its
    // offer registers exactly one timer.
    stopCadenceClock(clock);
    EXPECT_TRUE(loop->timers.empty()) << c.name;
  }
  EXPECT_EQ(ticks, 0);
}

TEST(CadenceClock, WaitsForARunLoopAndStopsForGood) {
  int ticks = 0;
  CadenceClock* clock = startCadenceClock(count, &ticks, 0);
  EXPECT_FALSE(cadenceClockRunning(clock));

  EXPECT_FALSE(offerCadenceRunLoop(nullptr));
  EXPECT_FALSE(cadenceClockRunning(clock));

  IPtr<FakeRunLoop> loop = owned(new FakeRunLoop());
  EXPECT_TRUE(offerCadenceRunLoop(loop.get()));
  ASSERT_TRUE(cadenceClockRunning(clock));
  loop->timers[0].handler->onTimer();
  loop->timers[0].handler->onTimer();
  EXPECT_EQ(ticks, 2);

  // a second clock starts on the loop already known
  int other = 0;
  CadenceClock* second = startCadenceClock(count, &other, 0);
  EXPECT_TRUE(cadenceClockRunning(second));
  EXPECT_EQ(loop->timers.size(), 2u);

  stopCadenceClock(clock);
  stopCadenceClock(second);
  // Unregistering put the handlers here in the order of the stops, so the first belongs to the
  // clock that counts into ticks.
  ASSERT_EQ(loop->kept.size(), 2u);
  loop->kept[0]->onTimer(); // a late firing after the stop reaches nobody
  EXPECT_EQ(ticks, 2);

  // with no clock left the loop is let go: a new clock waits again
  CadenceClock* third = startCadenceClock(count, &ticks, 0);
  EXPECT_FALSE(cadenceClockRunning(third));
  stopCadenceClock(third);
}

TEST_F(ControllerTest, ControllerClockTicksOnTheHostRunLoop) {
  ASSERT_TRUE(cadenceClockRunning(controller->cadence()));
  EXPECT_EQ(loop->timerCount(), 1u);
  // A tick sends the transport poll before the feed drain, so once the drain has arrived the poll
  // must be there too.
  const bool polled = loop->runUntil([this] { return !peer->with(kMsgFeedDrain).empty(); },
                                     std::chrono::milliseconds(5000));
  EXPECT_TRUE(polled);
  EXPECT_FALSE(peer->with(kMsgTransportPoll).empty());
}

// The host application here is made without a run loop, so the controller's clock is started but
// has nothing to run on until the test offers the fixture's loop.
class ControllerWithoutRunLoopTest : public ControllerTest {
protected:
  void SetUp() override { start(static_cast<Vst::IHostApplication*>(bare.get())); }
  IPtr<host::HostApplication> bare = owned(new host::HostApplication());
};

TEST_F(ControllerWithoutRunLoopTest, ClockWaitsForTheEditorFrame) {
  EXPECT_TRUE(controller->cadenceClockActive());
  EXPECT_FALSE(cadenceClockRunning(controller->cadence()));
  EXPECT_EQ(loop->timerCount(), 0u);

  EXPECT_TRUE(offerCadenceRunLoop(loop.get()));
  EXPECT_TRUE(cadenceClockRunning(controller->cadence()));
  EXPECT_EQ(loop->timerCount(), 1u);

  // Ending the controller must take its timer off the loop. The pointer is cleared afterwards so
  // that TearDown does not terminate it a second time.
  controller->terminate();
  EXPECT_EQ(loop->timerCount(), 0u);
  controller = nullptr;
}

// Some hosts give the run loop only to the module's factory.
class ControllerWithFactoryRunLoopTest : public ControllerTest {
protected:
  void SetUp() override {
    // The factory needs its host context and its place in gPluginFactory before start, because the
    // clock is expected to run as soon as the controller is initialized with the bare host.
    factory = owned(new CPluginFactory(PFactoryInfo("test", "", "", PFactoryInfo::kUnicode)));
    factory->setHostContext(static_cast<Vst::IHostApplication*>(app.get()));
    gPluginFactory = factory.get();
    start(static_cast<Vst::IHostApplication*>(bare.get()));
  }
  void TearDown() override {
    // The controller ends while gPluginFactory still points to a live factory. The global is
    // cleared next, before the member releases the object.
    ControllerTest::TearDown();
    gPluginFactory = nullptr;
  }
  IPtr<CPluginFactory> factory;
  IPtr<host::HostApplication> bare = owned(new host::HostApplication());
};

TEST_F(ControllerWithFactoryRunLoopTest, ClockRunsOnTheFactorysRunLoop) {
  EXPECT_TRUE(cadenceClockRunning(controller->cadence()));
  EXPECT_EQ(loop->timerCount(), 1u);
}

} // namespace
} // namespace ostra::test
