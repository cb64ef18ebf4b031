/*
 * Exercises the event log from recording to JSON. The log numbers events from 1 and hands back a
 * reference to the stored event, which the caller can still fill in; when full, it gives up the
 * oldest. The writers then turn single events, arrays or the whole log into text, and the name
 * functions map kinds to their JSON names and back.
 */
#include "model/lifecycle_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ostra {
namespace {

using K = DiagnosticLifecycleKind;

TEST(LifecycleLog, FirstEventAndFrame) {
  auto log = std::make_unique<DiagnosticLifecycleLog>();
  auto& e = log->record(K::created, -1);
  EXPECT_EQ(e.seq, 1u);
  EXPECT_GE(e.timeMs, 0);
  std::string text;
  // The recorded time comes from a clock, so it is overwritten with a fixed value before the text
  // is compared.
  e.timeMs = 12.5;
  writeDiagnosticLifecycleEventJson(text, e);
  EXPECT_EQ(text, "{\"seq\":1,\"timeMs\":12.5,\"kind\":\"created\"}");
  // A frame of 0 or more would be a position; the -1 above means none, and its atFrame key is
  // absent.
  auto& f = log->record(K::editorOpened, 100000);
  f.timeMs = 0;
  text.clear();
  writeDiagnosticLifecycleEventJson(text, f);
  EXPECT_EQ(text, "{\"seq\":2,\"timeMs\":0,\"atFrame\":1e+05,\"kind\":\"editorOpened\"}");
  EXPECT_GE(log->nowMs(), 0);
}

// An event has six detail slots, and the seventh add is ignored. Names are cut to 23 bytes and
// string values to 63. The kind 200 has no name, so the writer falls back to runtimeDiagnostic.
TEST(LifecycleLog, DetailsAreCutAndBounded) {
  DiagnosticLifecycleEvent e;
  e.seq = 3;
  e.kind = static_cast<K>(200); // outside the enumeration
  e.addNumber("nan", std::nan(""));
  e.addString(std::string(30, 'n').c_str(), std::string(100, 's').c_str());
  e.addBool("on", true);
  e.addNull(nullptr);
  e.addString("null text", nullptr);
  e.addNumber("rate", 48000);
  e.addBool("seventh", false);
  EXPECT_EQ(e.detailCount, 6u);
  std::string text;
  writeDiagnosticLifecycleEventJson(text, e);
  EXPECT_EQ(text, "{\"seq\":3,\"timeMs\":0,\"kind\":\"runtimeDiagnostic\",\"detail\":{\"nan\":null,\"" +
                      std::string(23, 'n') + "\":\"" + std::string(63, 's') +
                      "\",\"on\":true,\"\":null,\"null text\":\"\",\"rate\":48000}}");
}

TEST(LifecycleLog, DropsTheOldestWhenFull) {
  auto log = std::make_unique<DiagnosticLifecycleLog>();
  for (int i = 0; i < 257; ++i) log->record(K::configured, -1);
  EXPECT_EQ(log->storedEvents(), 256u);
  EXPECT_EQ(log->droppedEvents(), 1u);
  EXPECT_EQ(log->at(0).seq, 2u);
  EXPECT_EQ(log->at(255).seq, 257u);
  EXPECT_EQ(log->at(256).seq, 2u); // beyond the held events: the oldest
  std::string text;
  ASSERT_TRUE(writeDiagnosticLifecycleReplayJson(text, *log));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("{\"type\":\"ostra.lifecycle\",\"events\":[{\"seq\":2,", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 14), "],\"dropped\":1}");

  // That makes 300 events in total. With 256 held, 300 - 256 = 44 are dropped and the oldest left
  // is number 45.
  for (int i = 0; i < 43; ++i) log->record(K::configured, -1);
  EXPECT_EQ(log->at(0).seq, 45u);
  EXPECT_EQ(log->at(255).seq, 300u);
  EXPECT_EQ(log->droppedEvents(), 44u);
}

TEST(LifecycleLog, MessageWriters) {
  auto log = std::make_unique<DiagnosticLifecycleLog>();
  std::string text;
  // With no events the writers return false and add nothing. The dropped key is also left out when
  // the count is 0.
  EXPECT_FALSE(writeDiagnosticLifecycleReplayJson(text, *log));
  DiagnosticLifecycleEvent events[2];
  EXPECT_FALSE(writeDiagnosticLifecycleJson(text, events, 0, 0));
  EXPECT_FALSE(writeDiagnosticLifecycleJson(text, nullptr, 2, 0));
  EXPECT_EQ(text, "");
  events[0].seq = 7;
  events[1].seq = 8;
  events[1].kind = K::stateRestored;
  ASSERT_TRUE(writeDiagnosticLifecycleJson(text, events, 2, 0));
  EXPECT_EQ(text, "{\"type\":\"ostra.lifecycle\",\"events\":[{\"seq\":7,\"timeMs\":0,\"kind\":"
                  "\"created\"},{\"seq\":8,\"timeMs\":0,\"kind\":\"stateRestored\"}]}");
}

TEST(LifecycleLog, KindNames) {
  K kind = K::created;
  EXPECT_TRUE(diagnosticLifecycleKindFromName("editorOpened", kind));
  EXPECT_EQ(kind, K::editorOpened);
  EXPECT_FALSE(diagnosticLifecycleKindFromName("EditorOpened", kind));
  EXPECT_FALSE(diagnosticLifecycleKindFromName(nullptr, kind));
  EXPECT_TRUE(diagnosticLifecycleKindFromName("runtimeDiagnostic", kind));
  EXPECT_EQ(kind, K::runtimeDiagnostic);
  EXPECT_STREQ(diagnosticLifecycleKindName(K::timeSignatureChanged), "timeSignatureChanged");
  EXPECT_EQ(diagnosticLifecycleKindName(static_cast<K>(25)), nullptr);
}

} // namespace
} // namespace ostra
