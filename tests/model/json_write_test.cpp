/*
 * Checks the two functions that append JSON text to a string, one for numbers and one for quoted
 * strings. Both must give valid JSON for whatever they are handed: non-finite numbers become null,
 * and bytes that are not UTF-8 become U+FFFD.
 */
#include "model/json_write.h"

#include "comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace ostra {
namespace {

// The shorter of fixed and exponent form wins, and a tie goes to fixed. 20000 and 2e+04 both take
// five characters, so fixed stays; 100000 takes six against five for 1e+05. Likewise 0.001 ties
// with 1e-03, but 0.0001 is longer than 1e-04.
TEST(JsonAppendNumber, ShortestRoundTripText) {
  struct Case {
    const char* name;
    double in;
    const char* text;
  } kCases[] = {
      {"integer", 99, "99"},
      {"fraction", 0.72, "0.72"},
      {"negative", -7, "-7"},
      {"tenth", 0.1, "0.1"},
      {"hundred", 100, "100"},
      {"small exponent", 1e-7, "1e-07"},
      {"1e-05", 1e-5, "1e-05"},
      {"thousandth fixed", 0.001, "0.001"},
      {"ten thousandth exponent", 0.0001, "1e-04"},
      {"tie keeps fixed", 20000, "20000"},
      {"exponent shorter", 100000, "1e+05"},
      {"state bytes", 200000, "2e+05"},
      {"large", 1e21, "1e+21"},
      {"negative zero", -0.0, "-0"},
      {"rate", 48000, "48000"},
      {"infinity", std::numeric_limits<double>::infinity(), "null"},
      {"overflow", 1e308 * 10, "null"},
      {"nan", std::nan(""), "null"},
  };
  for (const auto& c : kCases) {
    std::string out = "x";
    jsonAppendNumber(out, c.in);
    EXPECT_EQ(out, std::string("x") + c.text) << c.name;
  }
}

TEST(JsonAppendNumber, IgnoresProcessLocale) {
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma could be made";
  std::string out;
  jsonAppendNumber(out, 0.72);
  jsonAppendNumber(out, 1e-7);
  // Two numbers stand side by side, 0.72 and 1e-07, since the function adds no separator.
  EXPECT_EQ(out, "0.721e-07");
}

// Ill-formed input is replaced byte by byte, not once per sequence: the encoded surrogate ED A0 80
// gives three replacement characters.
TEST(JsonAppendQuoted, EscapesWhatJsonRequires) {
  struct Case {
    const char* name;
    std::string in;
    const char* text;
  } kCases[] = {
      {"plain", "abc", "\"abc\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"short forms", "\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {"other control", std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"nul in view", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"two-byte utf8 unchanged", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"four-byte utf8 unchanged", "\xF0\x9F\x8E\xB9", "\"\xF0\x9F\x8E\xB9\""},
      {"slash unchanged", "a/b", "\"a/b\""},
      {"stray continuation", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"cut sequence at end", "a\xE2\x88", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate encoded", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : kCases) {
    std::string out;
    jsonAppendQuoted(out, c.in);
    EXPECT_EQ(out, c.text) << c.name;
  }
  std::string out;
  // A null C string is written as an empty string, so a caller still gets a complete JSON value.
  jsonAppendQuoted(out, static_cast<const char*>(nullptr));
  jsonAppendQuoted(out, "a\tb");
  EXPECT_EQ(out, "\"\"\"a\\tb\"");
}

} // namespace
} // namespace ostra
