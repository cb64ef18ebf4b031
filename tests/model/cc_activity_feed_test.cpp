/*
 * Records MIDI controller values and drains them as a throttled list of the latest value per
 * controller. Recording sets a pending flag, and draining clears it once nothing is left waiting.
 * The time is passed to drain, so the tests step through the 32 ms hold without sleeping. The last
 * test checks the JSON text written for one record.
 */
#include "model/cc_activity_feed.h"

#include <gtest/gtest.h>

#include <string>

namespace ostra {
namespace {

constexpr int64_t kT = 1000; // a time well after the start, so no controller is throttled

TEST(CcActivityFeed, DrainsTheLatestValueOfEachController) {
  CcActivityFeed feed;
  feed.record(74, 1, 10);
  feed.record(74, 1, 20); // replaces the undrained 10
  feed.record(7, 16, 127);
  // Controllers outside 0 to 127 are dropped, which is why the drain below finds three records.
  feed.record(-1, 1, 1);
  feed.record(128, 1, 1);
  feed.record(9, 0x1FF, 200); // channel and value are masked to their fields
  EXPECT_TRUE(feed.pending.load());

  CcActivityRecord out[8];
  // A null buffer or zero capacity takes nothing, so the records are still there for the next
  // call.
  EXPECT_EQ(feed.drain(kT, nullptr, 8), 0u);
  EXPECT_EQ(feed.drain(kT, out, 0), 0u);
  ASSERT_EQ(feed.drain(kT, out, 8), 3u);
  // Records come out by controller number, not in the order they were recorded.
  struct Expected {
    uint8_t cc, channel, value;
  } kExpected[] = {{7, 16, 127}, {9, 0xFF, 200 & 0x7F}, {74, 1, 20}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].cc, kExpected[i].cc) << i;
    EXPECT_EQ(out[i].channel, kExpected[i].channel) << i;
    EXPECT_EQ(out[i].value, kExpected[i].value) << i;
  }
  EXPECT_FALSE(feed.pending.load());
  // The hold is long over by now, so an empty result shows that drained values are not reported
  // twice.
  EXPECT_EQ(feed.drain(kT + 100, out, 8), 0u);
}

TEST(CcActivityFeed, ReportsAControllerAtMostOncePer32Ms) {
  CcActivityFeed feed;
  CcActivityRecord out[4];
  feed.record(1, 1, 5);
  ASSERT_EQ(feed.drain(kT, out, 4), 1u);
  feed.record(1, 1, 6);
  feed.record(2, 1, 7); // another controller is not held back
  // Exactly 32 ms is still too early for controller 1. It stays pending and comes out at 33 ms
  // with value 6.
  ASSERT_EQ(feed.drain(kT + 32, out, 4), 1u);
  EXPECT_EQ(out[0].cc, 2);
  EXPECT_TRUE(feed.pending.load());
  ASSERT_EQ(feed.drain(kT + 33, out, 4), 1u);
  EXPECT_EQ(out[0].cc, 1);
  EXPECT_EQ(out[0].value, 6);
  EXPECT_FALSE(feed.pending.load());

  // the first report needs more than 32 ms of clock since its start
  CcActivityFeed fresh;
  fresh.record(3, 1, 1);
  EXPECT_EQ(fresh.drain(32, out, 4), 0u);
  EXPECT_EQ(fresh.drain(33, out, 4), 1u);
}

TEST(CcActivityFeed, CapacityLeavesTheRestPending) {
  CcActivityFeed feed;
  for (int cc = 10; cc < 13; ++cc) feed.record(cc, 1, cc);
  CcActivityRecord out[2];
  ASSERT_EQ(feed.drain(kT, out, 2), 2u);
  EXPECT_EQ(out[0].cc, 10);
  EXPECT_EQ(out[1].cc, 11);
  EXPECT_TRUE(feed.pending.load());
  // The same time works here because controller 12 was not reported by the first drain, so no hold
  // applies to it.
  ASSERT_EQ(feed.drain(kT, out, 2), 1u);
  EXPECT_EQ(out[0].cc, 12);
  EXPECT_FALSE(feed.pending.load());
}

TEST(CcActivityFeed, ClockIsMonotonic) {
  int64_t a = CcActivityFeed::nowMs();
  EXPECT_LE(a, CcActivityFeed::nowMs());
}

TEST(WriteMidiCcJson, PageMessage) {
  // The leading x shows that the writer appends and keeps existing text.
  std::string text = "x";
  writeMidiCcJson(text, CcActivityRecord{74, 16, 127});
  EXPECT_EQ(text, "x{\"type\":\"ostra.midiCc\",\"cc\":74,\"channel\":16,\"value\":127}");
}

} // namespace
} // namespace ostra
