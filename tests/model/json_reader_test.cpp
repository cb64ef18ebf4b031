/*
 * Checks the three reading steps that share one Reader, a cursor pos moving towards a fixed end:
 * parseString, parseNumber and skipValue. Tables pair an input with success or failure and, on
 * success, with the decoded value or the place where the cursor stops. Input after a value is left
 * for the caller to judge. Strings and numbers are read more loosely than JSON allows, but the end
 * of the range is a hard limit throughout.
 */
#include "model/json_reader.h"

#include "model/json_write.h"

#include "comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace ostra {
namespace {

// s must outlive the reader
Reader readerOf(const std::string& s) { return makeReader(s.data(), s.size()); }

// An escape with no special meaning yields its own character, so \q gives q. The pair D83C DFB9
// combines to 0x10000 + 0x3C * 0x400 + 0x3B9 = U+1F3B9. Half a pair becomes U+FFFD, and an
// ordinary escape after it is still decoded, hence the A.
TEST(ParseString, Escapes) {
  struct Case {
    const char* name;
    std::string in;
    bool ok;
    std::string out;
  } kCases[] = {
      {"plain", "\"abc\"", true, "abc"},
      {"leading blanks", " \t\r\n\"x\"", true, "x"},
      {"short escapes", "\"\\b\\f\\n\\r\\t\"", true, "\b\f\n\r\t"},
      {"self escapes", "\"\\\"\\\\\\/\\q\"", true, "\"\\/q"},
      {"unicode bmp", "\"\\u00e9\"", true, "\xC3\xA9"},
      {"unicode nul", "\"a\\u0000b\"", true, std::string("a\0b", 3)},
      {"surrogate pair", "\"\\uD83C\\uDFB9\"", true, "\xF0\x9F\x8E\xB9"},
      {"lone high surrogate", "\"\\ud83cx\"", true, "\xEF\xBF\xBDx"},
      {"lone low surrogate", "\"\\udfb9\"", true, "\xEF\xBF\xBD"},
      {"high then non-low", "\"\\ud83c\\u0041\"", true, "\xEF\xBF\xBD" "A"},
      {"raw control kept", "\"a\tb\"", true, "a\tb"},
      {"raw utf8 kept", "\"\xE2\x88\x92\"", true, "\xE2\x88\x92"},
      {"ill-formed byte replaced", "\"\xFF\"", true, "\xEF\xBF\xBD"},
      {"escaped ill-formed byte replaced", "\"\\\xFF\"", true, "\xEF\xBF\xBD"},
      {"escaped utf8 kept", "\"\\\xC3\xA9\"", true, "\xC3\xA9"},
      {"short unicode escape", "\"\\u12\"", false, ""},
      {"non-hex unicode escape", "\"\\u12G4\"", false, ""},
      {"unterminated", "\"abc", false, ""},
      {"backslash last", "\"abc\\", false, ""},
      {"no quote", "abc", false, ""},
      {"empty input", "", false, ""},
  };
  for (const auto& c : kCases) {
    Reader r = readerOf(c.in);
    std::string out;
    EXPECT_EQ(parseString(r, &out), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
}

TEST(ParseString, ReadsBackWhatTheWriterWrote) {
  // The explicit lengths matter: built from a plain literal, the last text would end at its NUL
  // and hold only "a".
  const std::string texts[] = {"tab\there", "line\nfeed", std::string("\x01\x7f", 2),
                               "quote\"slash\\", "\xE2\x88\x92 Linear", std::string("a\0b", 3)};
  for (const auto& t : texts) {
    std::string json;
    jsonAppendQuoted(json, t);
    Reader r = readerOf(json);
    std::string back;
    ASSERT_TRUE(parseString(r, &back)) << json;
    EXPECT_EQ(back, t) << json;
    EXPECT_EQ(r.pos, r.end);
  }
}

// Skipped blanks count as consumed: two blanks plus "12.5" make 6. Hex is accepted as strtod does,
// so 0x1.8p1 is 1.5 * 2 = 3. A number ends at the first character that cannot belong to it, and
// "12abc" succeeds with 2 consumed.
TEST(ParseNumber, StrtodPrefix) {
  struct Case {
    const char* name;
    std::string in;
    bool ok;
    double value;
    size_t consumed;
  } kCases[] = {
      {"stops before comma", "  12.5,", true, 12.5, 6},
      {"exponent", "-1e-3]", true, -1e-3, 5},
      {"plus sign", "+7", true, 7, 2},
      {"hex float", "0x1.8p1", true, 3, 7},
      {"infinity", "Infinity", true, INFINITY, 8},
      {"letters after", "12abc", true, 12, 2},
      {"minus only", "-", false, 0, 0},
      {"empty", "", false, 0, 0},
      {"letter", "x", false, 0, 0},
  };
  for (const auto& c : kCases) {
    Reader r = readerOf(c.in);
    double v = -99;
    EXPECT_EQ(parseNumber(r, &v), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.name;
      EXPECT_EQ(static_cast<size_t>(r.pos - c.in.data()), c.consumed) << c.name;
    }
  }
  // NaN needs its own check because it compares unequal to itself, so the table's equality test
  // could not pass.
  const std::string nanText = "nan";
  Reader r = readerOf(nanText);
  double v = 0;
  EXPECT_TRUE(parseNumber(r, &v));
  EXPECT_TRUE(std::isnan(v));
}

TEST(ParseNumber, ReadsOnlyInsideTheRange) {
  // the buffer continues with digits that are not part of the range
  const char buffer[] = "12345";
  // No NUL follows the third digit, so only the length can stop the parser at 123.
  Reader r = makeReader(buffer, 3);
  double v = 0;
  ASSERT_TRUE(parseNumber(r, &v));
  EXPECT_EQ(v, 123);
  EXPECT_EQ(r.pos, buffer + 3);
}

// Under a decimal comma, a parser bound to the locale would stop at the point and return 0.
TEST(ParseNumber, IgnoresProcessLocale) {
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma could be made";
  const std::string half = "0.5";
  Reader r = readerOf(half);
  double v = 0;
  EXPECT_TRUE(parseNumber(r, &v));
  EXPECT_EQ(v, 0.5);
}

std::string nestedArrays(int n) { return std::string(n, '[') + std::string(n, ']'); }

TEST(SkipValue, Shapes) {
  struct Case {
    const char* name;
    std::string in;
    bool ok;
  } kCases[] = {
      {"empty object", "{}", true},
      {"empty array", "[]", true},
      {"nested", "{\"a\":[1,{\"b\":null}],\"c\":\"x\"}", true},
      {"literals", "[true,false,null]", true},
      {"literal without delimiter", "truex", true},
      {"broken literal", "tru", false},
      {"trailing comma in array", "[1,]", false},
      {"trailing comma in object", "{\"a\":1,}", false},
      {"key without colon", "{\"a\" 1}", false},
      {"non-string key", "{1:2}", false},
      {"unclosed array", "[1", false},
      {"32 levels", nestedArrays(32), true},
      {"33 levels", nestedArrays(33), false},
      {"nothing", "   ", false},
      {"garbage", "@", false},
  };
  for (const auto& c : kCases) {
    Reader r = readerOf(c.in);
    // With 1 passed as the second argument, 32 nested arrays are accepted and 33 are refused,
    // which bounds the nesting a document can force.
    EXPECT_EQ(skipValue(r, 1), c.ok) << c.name;
  }
  const std::string literal = "truex";
  Reader r = readerOf(literal);
  ASSERT_TRUE(skipValue(r, 1));
  EXPECT_EQ(*r.pos, 'x'); // the caller sees what follows a literal
}

TEST(SkipValue, NeverReadsPastTheEnd) {
  // every prefix of a document is read only inside its range
  const std::string doc = "{\"a\":[1.5,\"x\\u00e9\",{\"b\":true}],\"c\":null}";
  for (size_t n = 0; n < doc.size(); ++n) {
    std::string prefix = doc.substr(0, n);
    Reader r = readerOf(prefix);
    EXPECT_FALSE(skipValue(r, 1)) << prefix;
  }
  Reader r = readerOf(doc);
  EXPECT_TRUE(skipValue(r, 1));
  EXPECT_EQ(r.pos, r.end);
}

} // namespace
} // namespace ostra
