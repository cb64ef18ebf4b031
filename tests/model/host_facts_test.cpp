/*
 * Pins down the host record from three sides: its byte layout, the JSON made from it, and what
 * counts as a change between two copies. The writer tests set a few fields on a default record and
 * compare the whole text, so key order and omitted keys are checked too. The payload test starts
 * from raw bytes, which readHostFactsPayload turns into a record before it is written. Delta,
 * change kind and the hostChanged message take a pair of records, the previous one first.
 */
#include "model/host_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace ostra {
namespace {

using K = DiagnosticLifecycleKind;

// The record is also read from raw bytes, and UntrustedPayload patches it at the literal offsets
// 764, 1308 and 41. A moved field breaks that exchange even though the code still compiles.
TEST(HostFacts, WireLayout) {
  struct Case {
    const char* field;
    size_t offset, expected;
  } kCases[] = {
      {"hostName", offsetof(HostFacts, hostName), 0},
      {"hostVersion", offsetof(HostFacts, hostVersion), 128},
      {"hostPath", offsetof(HostFacts, hostPath), 192},
      {"validatorHost", offsetof(HostFacts, validatorHost), 704},
      {"sampleRate", offsetof(HostFacts, sampleRate), 712},
      {"maxBlockFrames", offsetof(HostFacts, maxBlockFrames), 720},
      {"lastBlockFrames", offsetof(HostFacts, lastBlockFrames), 724},
      {"processMode", offsetof(HostFacts, processMode), 728},
      {"sampleSize", offsetof(HostFacts, sampleSize), 732},
      {"latencySamples", offsetof(HostFacts, latencySamples), 736},
      {"tailKind", offsetof(HostFacts, tailKind), 740},
      {"tailSamples", offsetof(HostFacts, tailSamples), 744},
      {"internalSampleRate", offsetof(HostFacts, internalSampleRate), 752},
      {"bypassKnown", offsetof(HostFacts, bypassKnown), 760},
      {"bypassed", offsetof(HostFacts, bypassed), 761},
      {"buses", offsetof(HostFacts, buses), 764},
      {"busCount", offsetof(HostFacts, busCount), 1308},
      {"bus id", offsetof(HostBusFact, id), 0},
      {"bus isInput", offsetof(HostBusFact, isInput), 32},
      {"bus channels", offsetof(HostBusFact, channels), 36},
      {"bus active", offsetof(HostBusFact, active), 40},
      {"bus layout", offsetof(HostBusFact, layout), 41},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.offset, c.expected) << c.field;
  // Eight bus slots of 68 bytes take 544, so buses at 764 end at 1308, and the four-byte count
  // makes 1312.
  EXPECT_EQ(sizeof(HostFacts), 1312u);
  EXPECT_EQ(sizeof(HostBusFact), 68u);
}

// Names, validator, last block, internal rate and bypass have no key while they are unknown. The
// tail is different: an unreported one is still written, as a word.
TEST(HostFacts, ConstructedRecordIsWrittenExactly) {
  HostFacts f;
  std::string text;
  writeDiagnosticHostJson(text, f);
  EXPECT_EQ(text, "{\"sampleRate\":0,\"maxBlockFrames\":0,\"processMode\":\"realtime\","
                  "\"sampleSize\":32,\"latencySamples\":0,\"tailSamples\":\"unreported\","
                  "\"buses\":[]}");
}

TEST(HostFacts, FullRecord) {
  HostFacts f;
  std::strcpy(f.hostName, "Host");
  std::strcpy(f.hostVersion, "7.3");
  std::strcpy(f.hostPath, "/usr/bin/host");
  f.validatorHost = HOST_VALIDATOR_STEINBERG;
  f.sampleRate = 48000;
  f.maxBlockFrames = 512;
  // Zero counts as a known length, so this key is written, whereas a default record leaves it out.
  f.lastBlockFrames = 0;
  f.processMode = HOST_PROCESS_OFFLINE;
  f.latencySamples = 64;
  f.tailKind = HOST_TAIL_SAMPLES;
  f.tailSamples = 100000;
  f.internalSampleRate = 44100;
  f.bypassKnown = 1;
  f.bypassed = 1;
  f.addBus("Stereo Out", false, 2, true, "stereo");
  // A null id is kept as an empty string, while a null layout drops its key.
  f.addBus(nullptr, true, 16, false, nullptr);
  std::string text;
  writeDiagnosticHostJson(text, f);
  EXPECT_EQ(text,
            "{\"hostName\":\"Host\",\"hostVersion\":\"7.3\",\"hostPath\":\"/usr/bin/host\","
            "\"validatorHost\":\"steinberg-validator\",\"sampleRate\":48000,\"maxBlockFrames\":512,"
            "\"lastBlockFrames\":0,\"processMode\":\"offline\",\"sampleSize\":32,"
            "\"latencySamples\":64,\"tailSamples\":1e+05,\"internalSampleRate\":44100,\"buses\":"
            "[{\"id\":\"Stereo Out\",\"direction\":\"output\",\"channels\":2,\"active\":true,"
            "\"layout\":\"stereo\"},{\"id\":\"\",\"direction\":\"input\",\"channels\":16,"
            "\"active\":false}],\"bypassed\":true}");

  // Unknown codes never reach the text as numbers. An unknown validator loses its key, whereas
  // mode 7 falls back to realtime and tail 9 to unreported, because those two keys are present
  // even for a default record.
  struct Case {
    const char* name;
    uint8_t validator, mode, tail;
    const char* expect;
    bool present;
  } kCases[] = {
      {"validator 6", 6, 0, 0, "validatorHost", false},
      {"validator 0", 0, 0, 0, "validatorHost", false},
      {"mode 7", 0, 7, 0, "\"processMode\":\"realtime\"", true},
      {"mode prefetch", 0, 2, 0, "\"processMode\":\"prefetch\"", true},
      {"tail infinite", 0, 0, 2, "\"tailSamples\":\"infinite\"", true},
      {"tail 9", 0, 0, 9, "\"tailSamples\":\"unreported\"", true},
  };
  for (const auto& c : kCases) {
    HostFacts g;
    g.validatorHost = c.validator;
    g.processMode = c.mode;
    g.tailKind = c.tail;
    std::string t;
    writeDiagnosticHostJson(t, g);
    EXPECT_EQ(t.find(c.expect) != std::string::npos, c.present) << c.name;
  }
}

TEST(HostFacts, AddBusLimits) {
  HostFacts f;
  // The ninth call finds all eight slots full and is ignored, so slot 7 keeps channel count 7. The
  // 40-character id is cut to 31, leaving one of its 32 bytes for the NUL.
  for (int i = 0; i < 9; ++i) f.addBus(std::string(40, 'b').c_str(), false, i, true, "l");
  EXPECT_EQ(f.busCount, 8u);
  EXPECT_EQ(std::string(f.buses[0].id), std::string(31, 'b'));
  EXPECT_EQ(f.buses[7].channels, 7);
  HostFacts g;
  // The text is 22 + 2 = 24 bytes, but only 23 fit before the NUL. Cutting there would keep the
  // lone lead byte C3, so the whole character is dropped.
  g.addBus("x", false, 2, true, (std::string(22, 'l') + "\xC3\xA9").c_str());
  EXPECT_EQ(std::string(g.buses[0].layout), std::string(22, 'l')); // not cut inside U+00E9
}

TEST(HostFacts, UntrustedPayload) {
  HostFacts sent;
  sent.sampleRate = 48000;
  sent.addBus("out", false, 2, true, "stereo");
  unsigned char bytes[sizeof(HostFacts)];
  std::memcpy(bytes, &sent, sizeof bytes);
  std::memset(bytes, 'A', 128);                // host name without its NUL
  std::memset(bytes + 764, 'B', 32);           // bus id without its NUL
  std::memset(bytes + 764 + 41, 'C', 24);      // bus layout without its NUL
  // This byte is isInput. The value 5 is read as false, which is why the direction expected below
  // is output.
  bytes[764 + 32] = 5;                         // a flag that is no bool
  uint32_t many = 1000;
  std::memcpy(bytes + 1308, &many, 4);
  HostFacts got;
  EXPECT_FALSE(readHostFactsPayload(bytes, sizeof bytes - 1, got));
  ASSERT_TRUE(readHostFactsPayload(bytes, sizeof bytes, got));
  EXPECT_EQ(got.busCount, 8u);
  std::string text;
  writeDiagnosticHostJson(text, got);
  // With no NUL to stop at, the writer has to end at the field size of 128 bytes, or hostVersion
  // would run into the name.
  EXPECT_NE(text.find("\"hostName\":\"" + std::string(128, 'A') + "\","), std::string::npos);
  EXPECT_NE(text.find("{\"id\":\"" + std::string(32, 'B') + "\",\"direction\":\"output\""),
            std::string::npos);
  EXPECT_NE(text.find("\"layout\":\"" + std::string(24, 'C') + "\"}"), std::string::npos);
  // the record itself, with a count above 8, is never read past its eight slots
  got.busCount = 1000;
  // The default record has rate 0 against 48000, so a delta is due whatever the buses hold. What
  // matters is that the buses are handled under a count of 1000.
  HostFacts other;
  std::string delta;
  EXPECT_TRUE(writeDiagnosticHostDeltaJson(delta, other, got));
}

// Delta and kind are separate answers about the same pair. A field that turns unknown, such as
// last block -1 or internal rate 0, gives a kind but no delta, as there is no new value to send.
// If several fields differ, one kind is chosen: rate plus block gives sampleRateChanged.
TEST(HostFacts, DeltaAndChangeKind) {
  struct Case {
    const char* name;
    void (*change)(HostFacts&);
    const char* delta; // null: no delta
    const char* kind;  // null: no kind
  } kCases[] = {
      {"identical", [](HostFacts&) {}, nullptr, nullptr},
      {"rate", [](HostFacts& f) { f.sampleRate = 96000; }, "{\"sampleRate\":96000}",
       "sampleRateChanged"},
      {"nan rates", [](HostFacts& f) { f.sampleRate = std::nan(""); }, "{\"sampleRate\":null}",
       "sampleRateChanged"},
      {"block", [](HostFacts& f) { f.maxBlockFrames = 1024; }, "{\"maxBlockFrames\":1024}",
       "blockSizeChanged"},
      {"last block to unknown", [](HostFacts& f) { f.lastBlockFrames = -1; }, nullptr,
       "blockSizeChanged"},
      {"sample size", [](HostFacts& f) { f.sampleSize = 64; }, "{\"sampleSize\":64}", "configured"},
      {"latency", [](HostFacts& f) { f.latencySamples = 5; }, "{\"latencySamples\":5}",
       "latencyChanged"},
      {"tail", [](HostFacts& f) { f.tailKind = HOST_TAIL_INFINITE; },
       "{\"tailSamples\":\"infinite\"}", "tailChanged"},
      {"mode", [](HostFacts& f) { f.processMode = HOST_PROCESS_OFFLINE; },
       "{\"processMode\":\"offline\"}", "processModeChanged"},
      {"bypass on", [](HostFacts& f) { f.bypassKnown = 1; }, "{\"bypassed\":false}",
       "bypassChanged"},
      {"internal rate", [](HostFacts& f) { f.internalSampleRate = 48000; },
       "{\"internalSampleRate\":48000}", "sampleRateChanged"},
      {"internal rate off", [](HostFacts& f) { f.internalSampleRate = 0; }, nullptr,
       "sampleRateChanged"},
      {"layout", [](HostFacts& f) { std::strcpy(f.buses[0].layout, "mono"); },
       "{\"buses\":[{\"id\":\"out\",\"direction\":\"output\",\"channels\":2,\"active\":true,"
       "\"layout\":\"mono\"}]}",
       "busLayoutChanged"},
      {"rate and block", [](HostFacts& f) { f.sampleRate = 1; f.maxBlockFrames = 2; },
       "{\"sampleRate\":1,\"maxBlockFrames\":2}", "sampleRateChanged"},
  };
  for (const auto& c : kCases) {
    HostFacts prev;
    prev.sampleRate = 44100;
    prev.maxBlockFrames = 256;
    prev.lastBlockFrames = 256;
    prev.internalSampleRate = 44100;
    prev.addBus("out", false, 2, true, "stereo");
    // Both records then hold NaN, which is unequal even to itself, so the rate counts as changed
    // and is written as null.
    if (std::string(c.name) == "nan rates") prev.sampleRate = std::nan("");
    HostFacts cur = prev;
    c.change(cur);
    std::string delta;
    EXPECT_EQ(writeDiagnosticHostDeltaJson(delta, prev, cur), c.delta != nullptr) << c.name;
    EXPECT_EQ(delta, c.delta ? c.delta : "") << c.name;
    auto kind = diagnosticHostChangeKind(prev, cur);
    EXPECT_EQ(kind.has_value(), c.kind != nullptr) << c.name;
    if (kind && c.kind) {
      EXPECT_STREQ(diagnosticLifecycleKindName(*kind), c.kind) << c.name;
    }
  }
  HostFacts known;
  known.bypassKnown = 1;
  HostFacts unknown;
  std::string delta;
  EXPECT_FALSE(writeDiagnosticHostDeltaJson(delta, known, unknown)); // 1 to 0 is no change
  EXPECT_FALSE(diagnosticHostChangeKind(known, unknown).has_value());
}

TEST(HostFacts, HostChangedMessage) {
  HostFacts prev, cur;
  // The earlier content shows that the writer appends, and that a call with nothing to report
  // leaves the text as it was.
  std::string text = "x";
  EXPECT_FALSE(writeDiagnosticHostChangedJson(text, prev, cur, 1, 2));
  cur.lastBlockFrames = 256;
  prev.lastBlockFrames = 256;
  prev.sampleSize = 32;
  cur.sampleSize = 64;
  ASSERT_TRUE(writeDiagnosticHostChangedJson(text, prev, cur, 9, std::nan("")));
  EXPECT_EQ(text, "x{\"type\":\"ostra.hostChanged\",\"host\":{\"sampleSize\":64},\"event\":"
                  "{\"seq\":9,\"timeMs\":null,\"kind\":\"configured\"}}");
  prev.lastBlockFrames = 256;
  cur = prev;
  // This change has the kind blockSizeChanged but no delta, and without a delta no message is
  // written.
  cur.lastBlockFrames = -1;
  text.clear();
  EXPECT_FALSE(writeDiagnosticHostChangedJson(text, prev, cur, 1, 2));
  EXPECT_EQ(text, "");
}

} // namespace
} // namespace ostra
