/*
 * Covers a transport fact from raw bytes to JSON, and the ring that queues such facts. The layout
 * test fixes where each field sits, the JSON tests fix how unset and non-finite values are
 * written, and the comparison test fixes which changes count as a difference. The ring test shows
 * that old facts give way to new ones and that a reader gets the latest.
 */
#include "model/transport_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

namespace ostra {
namespace {

// Facts are read from a raw payload, so a field that moves would change the meaning of its bytes.
// Flags take one byte each: canSetTempo sits at 16 and tempo starts at 24, leaving seven unused
// bytes between them.
TEST(TransportFact, WireLayout) {
  struct Case {
    const char* field;
    size_t offset, expected;
  } kCases[] = {
      {"atFrame", offsetof(TransportFact, atFrame), 0},
      {"source", offsetof(TransportFact, source), 8},
      {"playing", offsetof(TransportFact, playing), 9},
      {"recording", offsetof(TransportFact, recording), 10},
      {"looping", offsetof(TransportFact, looping), 11},
      {"hasTempo", offsetof(TransportFact, hasTempo), 12},
      {"hasTimeSignature", offsetof(TransportFact, hasTimeSignature), 13},
      {"hasPosition", offsetof(TransportFact, hasPosition), 14},
      {"hasLoop", offsetof(TransportFact, hasLoop), 15},
      {"canSetTempo", offsetof(TransportFact, canSetTempo), 16},
      {"tempo", offsetof(TransportFact, tempo), 24},
      {"numerator", offsetof(TransportFact, numerator), 32},
      {"denominator", offsetof(TransportFact, denominator), 36},
      {"ppqPosition", offsetof(TransportFact, ppqPosition), 40},
      {"barPositionPpq", offsetof(TransportFact, barPositionPpq), 48},
      {"loopStartPpq", offsetof(TransportFact, loopStartPpq), 56},
      {"loopEndPpq", offsetof(TransportFact, loopEndPpq), 64},
      {"sampleRate", offsetof(TransportFact, sampleRate), 72},
      {"projectTimeSamples", offsetof(TransportFact, projectTimeSamples), 80},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.offset, c.expected) << c.field;
  EXPECT_EQ(sizeof(TransportFact), 88u);

  TransportFact f;
  unsigned char bytes[88] = {};
  // The size has to match exactly; one byte less or more is refused.
  EXPECT_FALSE(readTransportFactPayload(bytes, 87, f));
  EXPECT_FALSE(readTransportFactPayload(bytes, 89, f));
  bytes[9] = 7; // any byte in a flag stays a valid record
  ASSERT_TRUE(readTransportFactPayload(bytes, 88, f));
  EXPECT_EQ(f.playing, 7);
  // A fresh fact has tempo 120, so the 0 shows that the payload replaced the defaults.
  EXPECT_EQ(f.tempo, 0);
}

// Tempo and time signature are written with their defaults even though their capabilities are
// false, while the loop bounds and the sample rate are null until set.
TEST(TransportFact, ConstructedFactIsWrittenExactly) {
  std::string text;
  writeDiagnosticTransportJson(text, TransportFact{});
  EXPECT_EQ(text,
            "{\"type\":\"ostra.transport\",\"frame\":{\"atFrame\":0,\"source\":\"none\",\"state\":"
            "{\"playing\":false,\"recording\":false,\"looping\":false,\"tempo\":120,"
            "\"timeSignature\":{\"numerator\":4,\"denominator\":4},\"ppqPosition\":0,"
            "\"barPositionPpq\":0,\"loopStartPpq\":null,\"loopEndPpq\":null,\"sampleRate\":null,"
            "\"projectTimeSamples\":0},\"capabilities\":{\"tempo\":false,\"timeSignature\":false,"
            "\"position\":false,\"loop\":false,\"canSetTempo\":false}}}");
}

// Loop bounds that are set stay null as long as hasLoop is 0, and a NaN position becomes null.
TEST(TransportFact, LoopAndRateMembers) {
  TransportFact f;
  f.source = TRANSPORT_SOURCE_HOST;
  f.playing = 1;
  f.loopStartPpq = 4;
  f.loopEndPpq = 8;
  f.sampleRate = 48000;
  f.ppqPosition = std::nan("");
  std::string text;
  writeDiagnosticTransportJson(text, f);
  EXPECT_NE(text.find("\"source\":\"host\""), std::string::npos);
  EXPECT_NE(text.find("\"ppqPosition\":null"), std::string::npos);
  EXPECT_NE(text.find("\"loopStartPpq\":null,\"loopEndPpq\":null,\"sampleRate\":48000"),
            std::string::npos);
  // With the flag set each bound is judged by itself: the start of 4 appears although the infinite
  // end is null.
  f.hasLoop = 1;
  f.loopEndPpq = INFINITY;
  text.clear();
  writeDiagnosticTransportJson(text, f);
  EXPECT_NE(text.find("\"loopStartPpq\":4,\"loopEndPpq\":null"), std::string::npos);
  EXPECT_NE(text.find("\"loop\":true"), std::string::npos);
}

// Positions and frame times do not count as a difference, so a transport that merely runs on is
// not seen as changed. The meter and the capabilities do count.
TEST(TransportFact, Differs) {
  TransportFact a, b;
  b.ppqPosition = 3;
  b.atFrame = 99;
  b.barPositionPpq = 2;
  b.projectTimeSamples = 5;
  EXPECT_FALSE(a.differsFrom(b));
  b.numerator = 3;
  EXPECT_TRUE(a.differsFrom(b));
  TransportFact n;
  n.tempo = std::nan("");
  // NaN is unequal to itself, so a fact with such a tempo differs even from itself.
  EXPECT_TRUE(n.differsFrom(n));
  TransportFact c;
  c.canSetTempo = 1;
  EXPECT_TRUE(a.differsFrom(c));
}

// The ring holds 32 facts. The 33rd push gives up the oldest and counts it as dropped, leaving 2
// to 33; draining returns 33 and discards the rest.
TEST(TransportRing, KeepsTheNewest) {
  auto ring = std::make_unique<DiagnosticTransportRing>();
  TransportFact f;
  for (uint64_t i = 1; i <= 33; ++i) {
    f.atFrame = i;
    ring->push(f);
  }
  // Both indexes keep counting up, so their difference is the number of facts waiting.
  EXPECT_EQ(ring->writeIndex - ring->readIndex, 32u);
  EXPECT_EQ(ring->droppedCount, 1u);
  TransportFact out;
  ASSERT_TRUE(ring->drainLatest(out));
  EXPECT_EQ(out.atFrame, 33u);
  EXPECT_EQ(ring->writeIndex - ring->readIndex, 0u);
  EXPECT_FALSE(ring->drainLatest(out));
}

} // namespace
} // namespace ostra
