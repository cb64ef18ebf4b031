/*
 * Checks the JSON form of a controller map in both directions: writing, reading, and reading back
 * what was written. The reader takes either a bare array of bindings or an object with a bindings
 * list, and it tells an empty map from a document that holds no map. Numbers are rounded and
 * clamped, bindings without a usable cc or path are dropped, and some wrong types fail the whole
 * document. The writer leaves out members at their defaults, so the round trip depends on the
 * reader restoring those defaults.
 */
#include "model/cc_map.h"

#include "model/param_table.h"

#include <gtest/gtest.h>

#include <string>

namespace ostra {
namespace {

// Passes the exact length, so the parser has an explicit end and needs no terminator.
bool parse(const std::string& text, CcMap& map) { return parseCcMapJson(text.data(), text.size(), map); }

std::string written(const CcMap& map) {
  std::string out;
  writeCcMapJson(out, map);
  return out;
}

// The first binding sets only its parameter and controller, so just cc and path are written. The
// second sets every optional member away from its default, which fixes both the member order and
// the spelling of the names.
TEST(CcMapDocument, WritesOnlyNonDefaultMembers) {
  CcMap map;
  map.count = 2;
  map.bindings[0].paramIndex = 0;
  map.bindings[0].cc = 1;
  CcBinding& b = map.bindings[1];
  b.paramIndex = static_cast<uint32_t>(ostraParamIndexForPath("op3.rate2"));
  b.cc = 74;
  b.channel = 16;
  b.hasMin = 1;
  b.min = -0.5;
  b.hasMax = 1;
  b.max = 1e-7;
  b.curve = CC_CURVE_S;
  b.valueMode = CC_VALUE_RELATIVE_TWOS_COMPLEMENT;
  b.takeover = CC_TAKEOVER_SCALED;
  b.enabled = 0;
  EXPECT_EQ(written(map),
            "{\"version\":1,\"bindings\":[{\"cc\":1,\"path\":\"voice.algorithm\"},"
            "{\"cc\":74,\"path\":\"op3.rate2\",\"channel\":16,\"min\":-0.5,\"max\":1e-07,"
            "\"curve\":\"s-curve\",\"valueMode\":\"relative-twos-complement\","
            "\"takeover\":\"scaled\",\"enabled\":false}]}");

  map.bindings[0].paramIndex = 164; // left out, with no stray comma
  // Codes without a name are left out just like the defaults, so the text stays readable by the
  // parser.
  map.bindings[1].curve = 9;
  map.bindings[1].valueMode = 5;
  map.bindings[1].takeover = 3;
  map.bindings[1].enabled = 3; // low bit set: enabled
  // The flags decide whether bounds are written. The old -0.5 and 1e-7 are still stored but no
  // longer appear.
  map.bindings[1].hasMin = map.bindings[1].hasMax = 0;
  EXPECT_EQ(written(map), "{\"version\":1,\"bindings\":[{\"cc\":74,\"path\":\"op3.rate2\","
                          "\"channel\":16}]}");
  std::string msg;
  writeCcMapChangedJson(msg, CcMap{});
  EXPECT_EQ(msg, "{\"type\":\"ostra.ccMapChanged\",\"map\":{\"version\":1,\"bindings\":[]}}");
}

// Reading is strict about text members and lenient about cc: a number for path or curve fails the
// document, while a string for cc only makes that binding incomplete, so it is dropped. Array
// elements that are not objects are skipped. The present column separates a list with no usable
// bindings from no list at all.
TEST(CcMapDocument, ReadsShapes) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    uint32_t count;
    bool present;
  } kCases[] = {
      {"empty object", "{}", true, 0, false},
      {"empty array", "[]", true, 0, true},
      {"empty binding list", "{\"version\":1,\"bindings\":[]}", true, 0, true},
      {"bindings not a list", "{\"bindings\":{\"cc\":1}}", true, 0, false},
      {"bare list", "[{\"cc\":1,\"path\":\"voice.algorithm\"}]", true, 1, true},
      {"blank around", " \n{ } \t", true, 0, false},
      {"no cc", "[{\"path\":\"voice.algorithm\"}]", true, 0, true},
      {"unknown path", "[{\"cc\":1,\"path\":\"voice.nothing\"}]", true, 0, true},
      {"non-object element", "[1,\"x\",{},{\"cc\":2,\"path\":\"lfo.speed\"}]", true, 1, true},
      {"path a number", "[{\"cc\":1,\"path\":3}]", false, 0, true},
      {"curve a number", "[{\"cc\":1,\"path\":\"lfo.speed\",\"curve\":1}]", false, 0, true},
      {"valueMode a number", "[{\"cc\":1,\"path\":\"lfo.speed\",\"valueMode\":1}]", false, 0, true},
      {"takeover null", "[{\"cc\":1,\"path\":\"lfo.speed\",\"takeover\":null}]", false, 0, true},
      {"cc a string", "[{\"cc\":\"1\",\"path\":\"lfo.speed\"}]", true, 0, true},
      {"nan cc is absent", "[{\"cc\":nan,\"path\":\"lfo.speed\"}]", true, 0, true},
      {"text after", "{}x", false, 0, false},
      {"scalar document", "5", false, 0, false},
      {"missing comma", "[{\"cc\":1,\"path\":\"lfo.speed\"} {}]", false, 0, true},
      {"missing bracket", "[{\"cc\":1,\"path\":\"lfo.speed\"}", false, 0, true},
  };
  for (const auto& c : kCases) {
    CcMap map;
    EXPECT_EQ(parse(c.text, map), c.ok) << c.name;
    // Count and presence are compared only for documents that parse.
    if (!c.ok) continue;
    EXPECT_EQ(map.count, c.count) << c.name;
    Reader r = makeReader(c.text, std::char_traits<char>::length(c.text));
    // Starts as the opposite of the expected answer, so a parser that left the flag unwritten
    // would fail the check.
    bool present = !c.present;
    CcMap again;
    ASSERT_TRUE(parseCcMapValue(r, again, present)) << c.name;
    EXPECT_EQ(present, c.present) << c.name;
  }
}

// Values are rounded and then held in range: cc 130.4 becomes 127 and 63.5 becomes 64. A channel
// of 0 in the result means none was given, so a written 0 is raised to 1 instead of turning into
// that meaning. A string for enabled leaves the binding enabled.
TEST(CcMapDocument, ReadsBindingValues) {
  struct Case {
    const char* name;
    const char* members;
    uint8_t cc, channel, curve, valueMode, takeover, enabled;
  } kCases[] = {
      {"cc above range", "\"cc\":130.4", 127, 0, 0, 0, 0, 1},
      {"cc below range", "\"cc\":-3", 0, 0, 0, 0, 0, 1},
      {"cc half rounds up", "\"cc\":63.5", 64, 0, 0, 0, 0, 1},
      {"channel zero", "\"cc\":1,\"channel\":0", 1, 1, 0, 0, 0, 1},
      {"channel above", "\"cc\":1,\"channel\":17.2", 1, 16, 0, 0, 0, 1},
      {"channel nan ignored", "\"cc\":1,\"channel\":nan", 1, 0, 0, 0, 0, 1},
      {"curve linear", "\"cc\":1,\"curve\":\"linear\"", 1, 0, 0, 0, 0, 1},
      {"curve log", "\"cc\":1,\"curve\":\"log\"", 1, 0, 2, 0, 0, 1},
      {"value modes", "\"cc\":1,\"valueMode\":\"toggle\",\"takeover\":\"pickup\"", 1, 0, 0, 4, 1, 1},
      {"enabled string", "\"cc\":1,\"enabled\":\"no\"", 1, 0, 0, 0, 0, 1},
      {"enabled false", "\"cc\":1,\"enabled\":false", 1, 0, 0, 0, 0, 0},
      {"later cc wins", "\"cc\":1,\"cc\":9", 9, 0, 0, 0, 0, 1},
  };
  for (const auto& c : kCases) {
    // The path comes first in each document, so the table rows need only the members under test.
    // It resolves to parameter index 11.
    std::string text = std::string("[{\"path\":\"lfo.speed\",") + c.members + "}]";
    CcMap map;
    ASSERT_TRUE(parse(text, map)) << c.name;
    ASSERT_EQ(map.count, 1u) << c.name;
    const CcBinding& b = map.bindings[0];
    EXPECT_EQ(b.paramIndex, 11u) << c.name;
    EXPECT_EQ(b.cc, c.cc) << c.name;
    EXPECT_EQ(b.channel, c.channel) << c.name;
    EXPECT_EQ(b.curve, c.curve) << c.name;
    EXPECT_EQ(b.valueMode, c.valueMode) << c.name;
    EXPECT_EQ(b.takeover, c.takeover) << c.name;
    EXPECT_EQ(b.enabled, c.enabled) << c.name;
  }
  CcMap map;
  ASSERT_TRUE(parse("[{\"cc\":1,\"path\":\"lfo.speed\",\"path\":\"nope\",\"min\":2,\"max\":inf}]", map));
  EXPECT_EQ(map.bindings[0].paramIndex, 11u); // an unknown later path keeps the match
  EXPECT_EQ(map.bindings[0].hasMin, 1);
  EXPECT_EQ(map.bindings[0].min, 2);
  EXPECT_EQ(map.bindings[0].hasMax, 0); // non-finite bounds are absent
}

// Extra bindings are ignored without failing the document. Each cc equals its position, so the
// loop at the end proves that the first 64 were kept, in order, and not the last.
TEST(CcMapDocument, KeepsTheFirst64Bindings) {
  std::string text = "{\"bindings\":[";
  for (int i = 0; i < 70; ++i) {
    if (i) text += ",";
    text += "{\"cc\":" + std::to_string(i) + ",\"path\":\"lfo.speed\"}";
  }
  text += "]}";
  CcMap map;
  ASSERT_TRUE(parse(text, map));
  ASSERT_EQ(map.count, 64u);
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(map.bindings[i].cc, i);
}

// The inputs are deliberately not in written form: they hold a nan bound, a cc of 0.4, an unknown
// member and another version number. The first write settles these, so the comparison is between
// that text and a second write of it.
TEST(CcMapDocument, RoundTripsWhatItReads) {
  const char* docs[] = {
      "[{\"cc\":7,\"path\":\"master.level\",\"channel\":3,\"min\":0.1,\"max\":0.9,\"curve\":\"exp\","
      "\"valueMode\":\"relative-binary-offset\",\"takeover\":\"pickup\",\"enabled\":false},"
      "{\"cc\":127,\"path\":\"op6.detune\",\"min\":nan,\"max\":-1e300}]",
      "{\"version\":3,\"extra\":[1,{}],\"bindings\":[{\"cc\":0.4,\"path\":\"tuning.master\"}]}",
  };
  for (const char* doc : docs) {
    CcMap first;
    ASSERT_TRUE(parse(doc, first)) << doc;
    std::string once = written(first);
    CcMap second;
    ASSERT_TRUE(parse(once, second)) << once;
    // Curve, value mode and takeover are compared through this text, since the loop below does not
    // look at them.
    EXPECT_EQ(written(second), once);
    ASSERT_EQ(second.count, first.count);
    for (uint32_t i = 0; i < first.count; ++i) {
      const CcBinding &a = first.bindings[i], &b = second.bindings[i];
      EXPECT_EQ(a.paramIndex, b.paramIndex);
      EXPECT_EQ(a.cc, b.cc);
      EXPECT_EQ(a.channel, b.channel);
      EXPECT_EQ(a.hasMin, b.hasMin);
      EXPECT_EQ(a.hasMax, b.hasMax);
      // Bounds must match exactly, so the written digits have to restore the same double, for 0.1
      // as well as for -1e300.
      EXPECT_EQ(a.min, b.min);
      EXPECT_EQ(a.max, b.max);
      EXPECT_EQ(a.enabled, b.enabled);
    }
  }
}

// The full text fails on the trailing 9. One byte less ends at the closing bracket and parses, and
// two bytes less loses the bracket, which must not be read from beyond the range.
TEST(CcMapDocument, ReadsOnlyInsideTheRange) {
  const std::string text = "[{\"cc\":12,\"path\":\"lfo.speed\"}]9";
  CcMap map;
  EXPECT_FALSE(parseCcMapJson(text.data(), text.size(), map));
  EXPECT_TRUE(parseCcMapJson(text.data(), text.size() - 1, map));
  EXPECT_FALSE(parseCcMapJson(text.data(), text.size() - 2, map));
}

} // namespace
} // namespace ostra
