/*
 * Covers the JSON document that maps pad ids to overrides, in both directions. A mask bit records
 * which fields of an entry are set; the writer emits only those, and the parser sets a bit only
 * for a value it accepts. Bad values and unusable ids are skipped without failing the document,
 * whereas malformed JSON makes the parse fail. A successful parse replaces the previous list, even
 * with an empty one.
 */
#include "model/pad_overrides.h"

#include <gtest/gtest.h>

#include <string>

namespace ostra {
namespace {

bool parse(const std::string& text, SamplerPadOverrides& pads) {
  return parseSamplerPadOverridesJson(text.data(), text.size(), pads);
}

std::string written(const SamplerPadOverrides& pads) {
  std::string out;
  writeSamplerPadOverridesJson(out, pads);
  return out;
}

// Entries keep their list order, but fields follow the mask bits, so gain comes before chokeGroup
// although it was assigned later. Setting a value without its bit would not write it.
TEST(PadOverrideDocument, WritesSetFieldsInBitOrder) {
  SamplerPadOverrides pads;
  SamplerPadOverride a;
  a.id = "kick";
  a.chokeGroup = 1;
  a.gain = 2;
  a.mask = PAD_CHOKE_GROUP | PAD_GAIN;
  SamplerPadOverride unnamed;
  unnamed.mask = PAD_GAIN; // an empty id is left out
  SamplerPadOverride nothing;
  nothing.id = "snare"; // nothing set: left out
  SamplerPadOverride b;
  b.id = "hat\"1";
  b.release = 0.001;
  b.mask = PAD_RELEASE;
  pads.entries = {a, unnamed, nothing, b};
  EXPECT_EQ(written(pads),
            "{\"kick\":{\"gain\":2,\"chokeGroup\":1},\"hat\\\"1\":{\"release\":0.001}}");
  EXPECT_EQ(written(SamplerPadOverrides{}), "{}");
}

TEST(PadOverrideDocument, AcceptsOnlyValuesInRange) {
  struct Case {
    const char* name;
    const char* members;
    uint32_t mask;
  } kCases[] = {
      {"fractional transpose", "\"transpose\":3.5", 0},
      {"whole transpose", "\"transpose\":12", PAD_TRANSPOSE},
      {"transpose limit", "\"transpose\":-24", PAD_TRANSPOSE},
      {"half reverse", "\"reverse\":0.5", 0},
      {"reverse on", "\"reverse\":1", PAD_REVERSE},
      {"release at minimum", "\"release\":0.001", PAD_RELEASE},
      {"release below", "\"release\":0.0009", 0},
      {"filter at top", "\"filterHz\":20000", PAD_FILTER_HZ},
      {"filter above", "\"filterHz\":20000.5", 0},
      {"gain string", "\"gain\":\"x\",\"pan\":-1", PAD_PAN},
      {"nan gain", "\"gain\":nan", 0},
      {"unknown name", "\"volume\":1", 0},
      {"nested value skipped", "\"gain\":{\"a\":[1]},\"muted\":0", PAD_MUTED},
      {"choke fractional", "\"chokeGroup\":2.5", 0},
      {"round robin", "\"roundRobinGroup\":8", PAD_ROUND_ROBIN_GROUP},
      {"later wins", "\"gain\":1,\"gain\":3", PAD_GAIN},
  };
  for (const auto& c : kCases) {
    std::string text = std::string("{\"p\":{") + c.members + "}}";
    SamplerPadOverrides pads;
    ASSERT_TRUE(parse(text, pads)) << c.name;
    // A pad left with no accepted field gets no entry at all, so there is no mask to compare.
    if (c.mask == 0) {
      EXPECT_TRUE(pads.entries.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(pads.entries.size(), 1u) << c.name;
    EXPECT_EQ(pads.entries[0].mask, c.mask) << c.name;
  }
  // The mask is the same whichever gain was kept, so the value itself has to be checked.
  SamplerPadOverrides pads;
  ASSERT_TRUE(parse("{\"p\":{\"gain\":1,\"gain\":3}}", pads));
  EXPECT_EQ(pads.entries[0].gain, 3);
}

// The ok column separates broken syntax from unusable content: a string in place of a pad object
// is skipped and the next pad still counts, but a missing value inside an object fails everything.
TEST(PadOverrideDocument, ReadsShapes) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    size_t count;
  } kCases[] = {
      {"empty object", "{}", true, 0},
      {"array", "[]", false, 0},
      {"pad value a string", "{\"a\":\"x\",\"b\":{\"gain\":1}}", true, 1},
      {"empty pad object", "{\"a\":{}}", true, 0},
      {"empty id dropped", "{\"\":{\"gain\":1}}", true, 0},
      {"nul in id dropped", "{\"a\\u0000b\":{\"gain\":1}}", true, 0},
      {"malformed inner", "{\"a\":{\"gain\":}}", false, 0},
      {"text after", "{} x", false, 0},
      {"blank after", "{} \n", true, 0},
  };
  for (const auto& c : kCases) {
    SamplerPadOverrides pads;
    EXPECT_EQ(parse(c.text, pads), c.ok) << c.name;
    EXPECT_EQ(pads.entries.size(), c.count) << c.name;
  }
}

TEST(PadOverrideDocument, FailureLeavesTheListAlone) {
  SamplerPadOverrides pads;
  ASSERT_TRUE(parse("{\"a\":{\"gain\":2}}", pads));
  // Pad b is complete before the junk is reached, so the list may be replaced only once the whole
  // text has been accepted.
  EXPECT_FALSE(parse("{\"b\":{\"gain\":1}}junk", pads));
  ASSERT_EQ(pads.entries.size(), 1u);
  EXPECT_EQ(pads.entries[0].id, "a");
}

TEST(PadOverrideDocument, RepeatedIdReplacesInPlace) {
  SamplerPadOverrides pads;
  ASSERT_TRUE(parse("{\"a\":{\"gain\":2},\"b\":{\"pan\":1},\"a\":{\"muted\":1},\"b\":{}}", pads));
  ASSERT_EQ(pads.entries.size(), 2u);
  EXPECT_EQ(pads.entries[0].id, "a");
  EXPECT_EQ(pads.entries[0].mask, PAD_MUTED); // wholesale: the gain is gone
  // The field is back at its default of 1; the 2 from the first object is not carried over.
  EXPECT_EQ(pads.entries[0].gain, 1);
  EXPECT_EQ(pads.entries[1].mask, PAD_PAN); // an empty second object changes nothing
}

TEST(PadOverrideDocument, IdLengthAndCapacity) {
  auto doc = [](int pads, size_t idLength) {
    std::string text = "{";
    for (int i = 0; i < pads; ++i) {
      if (i) text += ",";
      std::string id = std::to_string(i);
      // Ids are padded with x but never shortened, so an id length of 1 still leaves 10 to 299
      // intact and distinct.
      id.resize(idLength < id.size() ? id.size() : idLength, 'x');
      text += "\"" + id + "\":{\"gain\":1}";
    }
    return text + "}";
  };
  SamplerPadOverrides pads;
  ASSERT_TRUE(parse(doc(1, 160), pads));
  EXPECT_EQ(pads.entries.size(), 1u);
  // An id may have 160 bytes. One more drops the pad, yet the parse succeeds, so the entry from
  // the previous call is gone as well.
  ASSERT_TRUE(parse(doc(1, 161), pads));
  EXPECT_EQ(pads.entries.size(), 0u);
  ASSERT_TRUE(parse(doc(256, 1), pads));
  EXPECT_EQ(pads.entries.size(), 256u);
  ASSERT_TRUE(parse(doc(300, 1), pads));
  EXPECT_EQ(pads.entries.size(), 0u); // more than 256 members empties the list
}

// The byte FF becomes U+FFFD on the first read, so the comparison starts from the parsed list and
// not from the original text. From then on, writing and reading change nothing.
TEST(PadOverrideDocument, RoundTripsWhatItReads) {
  const char* doc =
      "{\"kick\":{\"transpose\":-3,\"fineTune\":12.5,\"gain\":0,\"pan\":-0.25,\"start\":0.1,"
      "\"end\":0.9,\"attack\":2,\"release\":4,\"filterHz\":440,\"resonance\":0.1,\"reverse\":1,"
      "\"muted\":0,\"chokeGroup\":8,\"roundRobinGroup\":0,\"velocitySensitivity\":0.5},"
      "\"caf\xC3\xA9\\n\":{\"pan\":1},\"bad\xFF\":{\"gain\":3}}";
  SamplerPadOverrides first;
  ASSERT_TRUE(parse(doc, first));
  ASSERT_EQ(first.entries.size(), 3u);
  std::string once = written(first);
  SamplerPadOverrides second;
  ASSERT_TRUE(parse(once, second)) << once;
  EXPECT_EQ(second, first);
  EXPECT_EQ(written(second), once);
}

} // namespace
} // namespace ostra
