/*
 * Feeds JSON texts to the bridge message parser and checks which are accepted and what lands in
 * the message's fields. The cases run from overall shape, through plain members and nested
 * documents (state, map, pads), to the diagnostic commands with their feed bits. A known member
 * with the wrong type may fail the whole message or be skipped, depending on the member. Repeated
 * members also differ: some replace the earlier value, while feeds accumulate.
 */
#include "model/bridge_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostra {
namespace {

// Parses into a new message on each call, so fields from an earlier text cannot carry over. The
// message comes back even when parsing fails, so callers look at ok first.
std::unique_ptr<BridgeMessage> read(const std::string& text, bool* ok) {
  auto m = std::make_unique<BridgeMessage>();
  *ok = parseBridgeMessage(text.data(), text.size(), *m);
  return m;
}

// Wrong types are not treated alike. A number for type or null for hz rejects the message, while a
// state that is an array or a feeds that is a string is skipped. Once a nested document is
// entered, an error inside it fails the whole message, and skipped unknown members must still be
// well-formed JSON.
TEST(BridgeMessage, AcceptsAndRejectsByShape) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } kCases[] = {
      {"empty text", "", false},
      {"whitespace only", " \n\t", false},
      {"array", "[]", false},
      {"open brace only", "{  ", false},
      {"empty object", "{}", true},
      {"empty object in blanks", " \r\n{ }\t", true},
      {"empty object then byte", "{}x", false},
      {"ready with newline", "{\"type\":\"ostra.ready\"}\n", true},
      {"ready then byte", "{\"type\":\"ostra.ready\"};", false},
      {"type a number", "{\"type\":1}", false},
      {"value a string", "{\"value\":\"1\"}", false},
      {"hz null", "{\"hz\":null}", false},
      {"trailing comma", "{\"type\":\"ostra.ready\",}", false},
      {"missing colon", "{\"type\" \"x\"}", false},
      {"state not an object", "{\"state\":[1,2],\"type\":\"ostra.setState\"}", true},
      {"failing state", "{\"state\":{\"params\":[]}}", false},
      {"failing map", "{\"map\":[{\"cc\":1,\"path\":false}]}", false},
      {"failing pads", "{\"pads\":{\"a\":{\"gain\":}}}", false},
      {"feeds with a number", "{\"feeds\":[\"host\",2]}", false},
      {"feeds not an array", "{\"feeds\":\"host\"}", true},
      {"stimulus kind a number", "{\"stimulus\":{\"kind\":1}}", false},
      {"unknown member skipped", "{\"x\":{\"y\":[null,true,1e3]}}", true},
      {"unknown member malformed", "{\"x\":[1,}", false},
  };
  for (const auto& c : kCases) {
    bool ok;
    read(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
  }
}

TEST(BridgeMessage, ReadsFields) {
  bool ok;
  auto m = read("{\"type\":\"ostra.setParam\",\"path\":\"voice.algorithm\",\"value\":5,"
                "\"id\":\"x\",\"id\":\"mark-i-rom1a-02\",\"source\":\"s\",\"bankPath\":\"/b\","
                "\"url\":\"https://h/bank.zip\",\"sha256\":\"ab\",\"instrument\":\"kit\","
                "\"note\":60,\"velocity\":0.5}",
                &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->type, "ostra.setParam");
  EXPECT_EQ(m->path, "voice.algorithm");
  EXPECT_TRUE(m->hasValue);
  EXPECT_EQ(m->value, 5);
  EXPECT_EQ(m->id, "mark-i-rom1a-02"); // the last value wins
  EXPECT_EQ(m->source, "s");
  EXPECT_EQ(m->bankPath, "/b");
  EXPECT_EQ(m->url, "https://h/bank.zip");
  EXPECT_EQ(m->sha256, "ab");
  EXPECT_EQ(m->instrument, "kit");
  EXPECT_EQ(m->note, 60);
  EXPECT_EQ(m->velocity, 0.5);
  EXPECT_EQ(m->diagnosticCommand, DIAG_COMMAND_NONE);

  // With no members given, the flags stay false and the stimulus keeps its defaults.
  m = read("{}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(m->hasValue);
  EXPECT_FALSE(m->hasState);
  EXPECT_EQ(m->stimulus.frequencyHz, 440.0);
  EXPECT_EQ(m->stimulus.beatsPerBar, 4);
  EXPECT_EQ(m->stimulus.beatUnit, 4);
}

TEST(BridgeMessage, ReadsNestedDocuments) {
  bool ok;
  auto m = read("{\"type\":\"ostra.setState\",\"state\":{\"params\":{\"voice.feedback\":3}}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(m->hasState);
  EXPECT_EQ(m->state.values[1], 3);
  // The present mark is separate from the value, so a parameter set to 0 can be told from one not
  // given.
  EXPECT_EQ(m->state.present[1], 1);

  // An object without a bindings list parses but does not count as a map. An empty array does
  // count, as a map with zero bindings.
  m = read("{\"map\":{}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(m->hasMap);
  m = read("{\"map\":[]}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(m->hasMap);
  EXPECT_EQ(m->map.count, 0u);
  m = read("{\"type\":\"ostra.setCcMap\",\"map\":{\"bindings\":[{\"cc\":3,\"path\":\"lfo.delay\"}]}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(m->hasMap);
  ASSERT_EQ(m->map.count, 1u);
  EXPECT_EQ(m->map.bindings[0].paramIndex, 12u);

  // The second pads object replaces the first instead of merging with it, so only b remains.
  m = read("{\"pads\":{\"a\":{\"pan\":0.5}},\"pads\":{\"b\":{\"gain\":2}}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(m->hasPads);
  ASSERT_EQ(m->pads.entries.size(), 1u);
  EXPECT_EQ(m->pads.entries[0].id, "b");
}

TEST(BridgeMessage, ReadsDiagnostics) {
  bool ok;
  // Each name adds one bit: host 1 plus lifecycle 64 gives 65. Names are case-sensitive, and
  // unknown ones add nothing without failing the message.
  auto m = read("{\"feeds\":[\"host\",\"lifecycle\",\"Host\",\"nope\"]}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->feeds, 65u);
  // Unlike id or pads, a repeated feeds list adds to the first: transport 2 and clock 1024 are
  // both set.
  m = read("{\"type\":\"ostra.diag.subscribe\",\"feeds\":[\"transport\"],\"hz\":60,"
           "\"feeds\":[\"clock\"]}",
           &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->diagnosticCommand, DIAG_COMMAND_SUBSCRIBE);
  EXPECT_EQ(m->feeds, 2u | 1024u);
  EXPECT_EQ(m->hz, 60);
  m = read("{\"type\":\"ostra.diag.unsubscribe\",\"feeds\":[]}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->diagnosticCommand, DIAG_COMMAND_UNSUBSCRIBE);
  EXPECT_EQ(m->feeds, 0u);
  // Inside stimulus, a level or hz of the wrong type is passed over, but kind has to be a string.
  m = read("{\"type\":\"ostra.diag.stimulus\",\"stimulus\":{\"level\":[1,{\"a\":null}],"
           "\"kind\":\"sine\",\"hz\":\"x\"}}",
           &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->diagnosticCommand, DIAG_COMMAND_STIMULUS);
  EXPECT_EQ(m->stimulusKind, "sine");
  m = read("{\"type\":\"ostra.diag.Subscribe\"}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->diagnosticCommand, DIAG_COMMAND_NONE);

  struct Case {
    const char* name;
    uint32_t bit;
  } kFeeds[] = {{"host", 1},      {"transport", 2}, {"midiIn", 4},    {"midiOut", 8},
                {"meters", 16},   {"scope", 32},    {"lifecycle", 64}, {"counters", 128},
                {"params", 256},  {"presets", 512}, {"clock", 1024},  {"Clock", 0},
                {"", 0}};
  for (const auto& c : kFeeds) EXPECT_EQ(diagnosticFeedBit(c.name), c.bit) << c.name;
}

TEST(BridgeMessage, ReadsOnlyUpToItsLength) {
  // The JSON object is 22 bytes long. A length of 22 must hide the text after it, and 21 cuts off
  // the closing brace, so parsing fails even though the brace is there in memory.
  const std::string text = "{\"type\":\"ostra.ready\"}garbage";
  BridgeMessage m;
  EXPECT_TRUE(parseBridgeMessage(text.data(), 22, m));
  EXPECT_EQ(m.type, "ostra.ready");
  BridgeMessage cut;
  EXPECT_FALSE(parseBridgeMessage(text.data(), 21, cut));
}

} // namespace
} // namespace ostra
