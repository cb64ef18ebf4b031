/*
 * Pins down what the JSON parser accepts and the tree it builds. It is looser than standard JSON
 * in numbers and raw string bytes, yet strict about commas, trailing text and nesting depth. Small
 * helpers pass text with an explicit length, and the later tests inspect the resulting JsonValue
 * through its fields and lookups.
 */
#include "banks/bank_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ostra {
namespace {

bool parse(const std::string& text, JsonValue& value) { return parseJsonDocument(text.data(), text.size(), value); }
bool parses(const std::string& text) {
  JsonValue v;
  return parse(text, v);
}

std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// {"k":{"k":...{}}} with `depth` objects in all.
std::string nestedObjects(int depth) {
  // The starting {} already counts as one object, so the loop begins at 1 and adds depth - 1 more
  // around it.
  std::string text = "{}";
  for (int i = 1; i < depth; ++i) text = "{\"k\":" + text + "}";
  return text;
}

// The depth cases share one rule: a value may have at most 32 containers around it. The innermost
// of 33 empty arrays has 32 and passes; a number inside it would have 33 and fails.
TEST(BankJson, DocumentShape) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } kCases[] = {
      {"empty buffer", "", false},
      {"whitespace only", " \t\r\n", false},
      {"byte-order mark", "\xEF\xBB\xBF{}", false},
      {"empty array", "[]", true},
      {"empty array with space", "[ \n ]", true},
      {"empty object", "{}", true},
      {"empty object with space", "{\t\r}", true},
      {"comma before ]", "[1,]", false},
      {"comma before }", "{\"a\":1,}", false},
      {"elements without comma", "[1 2]", false},
      {"second value", "{} {}", false},
      {"trailing byte", "[1]x", false},
      {"trailing whitespace", "[1] \t\r\n", true},
      {"trailing form feed", "[1]\f", false},
      {"33 nested, innermost empty", nested(33, ""), true},
      {"33 nested with a number inside", nested(33, "1"), false},
      {"32 nested with a number inside", nested(32, "1"), true},
      {"33 nested objects, innermost empty", nestedObjects(33), true},
      {"34 nested objects", nestedObjects(34), false},
      {"key not a string", "{a:1}", false},
      {"missing colon", "{\"a\" 1}", false},
      {"unterminated string", "\"abc", false},
      {"unterminated array", "[1", false},
      {"true followed by a letter", "truex", false},
      {"true followed by a letter in an array", "[truex]", false},
      {"lone minus", "-", false},
      {"literal cut short", "nul", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(parses(c.text), c.ok) << c.name;
}

// These forms go beyond the JSON grammar. An exponent too large for a double is not an error but
// becomes infinity, so callers that need finite numbers must check for themselves.
TEST(BankJson, NumbersAreWhateverStrtodReads) {
  struct Case {
    const char* name;
    const char* text;
    double value;
  } kCases[] = {
      {"plus sign", "+5", 5},       {"leading point", ".5", 0.5}, {"trailing point", "5.", 5},
      {"leading zeros", "007", 7},  {"hex", "0x10", 16},         {"exponent", "-1.5e3", -1500},
      {"infinity", "inf", INFINITY}, {"INFINITY", "-Infinity", -INFINITY}, {"exponent 400", "1e400", INFINITY},
  };
  for (const Case& c : kCases) {
    JsonValue v;
    ASSERT_TRUE(parse(c.text, v)) << c.name;
    EXPECT_EQ(v.type, JSON_NUMBER) << c.name;
    EXPECT_EQ(v.number, c.value) << c.name;
  }
  // NaN compares unequal even to itself, so these two cannot go through the equality check of the
  // table.
  JsonValue v;
  ASSERT_TRUE(parse("[nan, NaN]", v));
  EXPECT_TRUE(std::isnan(v.items[0].number));
  EXPECT_TRUE(std::isnan(v.items[1].number));
}

// A surrogate pair joins into one code point: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, four bytes in UTF-8. A surrogate without its partner is not an error; it is encoded on
// its own in three bytes.
TEST(BankJson, StringEscapes) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    // A std::string with its own length is needed because the escaped zero puts a NUL in the
    // middle of "a\0b". The literal ending in "A" is split because the hex escape before it would
    // take the A as another digit.
    std::string bytes;
  } kCases[] = {
      {"simple escapes", R"("\"\\\/\b\f\n\r\t")", true, "\"\\/\b\f\n\r\t"},
      {"two-byte code point", R"("\u00e9")", true, "\xC3\xA9"},
      {"three-byte code point", R"("\u20AC")", true, "\xE2\x82\xAC"},
      {"surrogate pair", R"("\uD83D\uDE00")", true, "\xF0\x9F\x98\x80"},
      {"lone high surrogate", R"("\uD83Dx")", true, "\xED\xA0\xBDx"},
      {"high surrogate then a non-low escape", R"("\uD83D\u0041")", true, "\xED\xA0\xBD" "A"},
      {"high surrogate then a bad escape", R"("\uD83D\uZZZZ")", false, ""},
      {"lone low surrogate", R"("\uDE00")", true, "\xED\xB8\x80"},
      {"escaped zero", R"("a\u0000b")", true, std::string("a\0b", 3)},
      {"raw tab and newline kept", "\"a\tb\nc\"", true, "a\tb\nc"},
      {"raw invalid UTF-8 kept", "\"\xFF\xFE\"", true, "\xFF\xFE"},
      {"backslash x", R"("\x41")", false, ""},
      {"short u escape", R"("\u12")", false, ""},
      {"u escape at the end", "\"\\u12", false, ""},
      {"non-hex digits", R"("\u12G4")", false, ""},
      {"backslash at the end", "\"\\", false, ""},
  };
  for (const Case& c : kCases) {
    JsonValue v;
    EXPECT_EQ(parse(c.text, v), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(v.type, JSON_STRING) << c.name;
      EXPECT_EQ(v.text, c.bytes) << c.name;
    }
  }
}

TEST(BankJson, TreeAndLookups) {
  JsonValue v;
  ASSERT_TRUE(parse(R"({"b":1,"a":[true,false,null],"b":"second","n":2,"":{}})", v));
  ASSERT_EQ(v.type, JSON_OBJECT);
  ASSERT_EQ(v.members.size(), 4u) << "the repeated key keeps one member";
  EXPECT_EQ(v.str("b", "fallback"), "second") << "the last duplicate wins";
  EXPECT_EQ(v.str("n", "fallback"), "fallback") << "a number is not a string";
  EXPECT_EQ(v.str("missing", "fallback"), "fallback");
  ASSERT_NE(v.find(""), nullptr);
  EXPECT_EQ(v.find("")->type, JSON_OBJECT);
  const JsonValue* a = v.find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 3u);
  EXPECT_EQ(a->items[0].type, JSON_BOOLEAN);
  EXPECT_EQ(a->items[0].boolean, 1);
  EXPECT_EQ(a->items[1].boolean, 0);
  EXPECT_EQ(a->items[2].type, JSON_NULL);
  // A lookup by key on an array gives null rather than reading "0" as an index.
  EXPECT_EQ(a->find("0"), nullptr) << "find on an array";
  EXPECT_EQ(a->str("x", "f"), "f");
  std::string keys;
  for (const auto& m : v.members) keys += "[" + m.first + "]";
  EXPECT_EQ(keys, "[][a][b][n]") << "byte-wise order, shorter first";
  // The first bytes are 0x7A for "z", 0x7F and 0xC3. Compared as signed chars, 0xC3 would be
  // negative and sort first.
  JsonValue bytes;
  ASSERT_TRUE(parse("{\"\xC3\xA9\":1,\"z\":2,\"\x7F\":3}", bytes));
  EXPECT_EQ(bytes.members.begin()->first, "z") << "keys compare as unsigned bytes";
  EXPECT_EQ(bytes.members.rbegin()->first, "\xC3\xA9");
}

TEST(BankJson, NeverReadsPastTheRange) {
  // The number at the very end has no terminator of its own in the caller's buffer.
  const char text[] = {'[', '1', ',', '2', '5'};
  JsonValue v;
  // The array is never closed, so parsing must fail at the fifth byte. Handing the buffer straight
  // to strtod would let it run on past the 5.
  EXPECT_FALSE(parseJsonDocument(text, sizeof text, v));
  // Unlike a string literal, this brace list adds no terminating NUL, so only the length marks
  // where the number ends.
  const char number[] = {'1', '2'};
  JsonValue n;
  ASSERT_TRUE(parseJsonDocument(number, sizeof number, n));
  EXPECT_EQ(n.number, 12);
  // A null pointer with length zero is simply an empty document, and is refused like one.
  EXPECT_FALSE(parseJsonDocument(nullptr, 0, n));
}

} // namespace
} // namespace ostra
