/*
 * Checks base64 encoding and decoding against fixed pairs, then feeds encoder output back into the
 * decoder. The decoder must replace whatever its buffer held and stay within a byte limit. Bad
 * length, misplaced padding and bytes outside the alphabet must be reported as failure.
 */
#include "model/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostra {
namespace {

TEST(Base64Append, Padding) {
  struct Case {
    const char* name;
    std::vector<uint8_t> in;
    const char* text;
  } kCases[] = {
      {"empty", {}, ""},
      {"one byte", {0xFB}, "+w=="},
      {"two bytes", {0xFB, 0xFF}, "+/8="},
      {"three bytes", {'M', 'a', 'n'}, "TWFu"},
      {"four bytes", {'M', 'a', 'n', 'y'}, "TWFueQ=="},
  };
  for (const auto& c : kCases) {
    std::string out;
    base64Append(out, c.in.data(), c.in.size());
    EXPECT_EQ(out, c.text) << c.name;
  }
}

TEST(Base64Decode, Cases) {
  struct Case {
    const char* name;
    const char* text;
    size_t maxBytes;
    bool ok;
    std::vector<uint8_t> out;
  } kCases[] = {
      {"empty", "", 10, true, {}},
      {"two padding", "+w==", 10, true, {0xFB}},
      {"one padding", "+/8=", 10, true, {0xFB, 0xFF}},
      {"full group", "TWFu", 10, true, {'M', 'a', 'n'}},
      {"two groups", "TWFueQ==", 10, true, {'M', 'a', 'n', 'y'}},
      {"length three", "TWF", 10, false, {}},
      {"padding second", "T===", 10, false, {}},
      {"padding in first group", "TW==TWFu", 10, false, {}},
      {"bad byte", "TW-u", 10, false, {}},
      {"over limit", "TWFu", 2, false, {}},
      {"at limit", "TWFu", 3, true, {'M', 'a', 'n'}},
  };
  for (const auto& c : kCases) {
    // Stale bytes fill the buffer first, so a decode that appended or kept an old tail would not
    // match. The empty text must leave it empty.
    std::vector<uint8_t> out{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(base64Decode(c.text, out, c.maxBytes), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
  EXPECT_EQ(base64Digit('A'), 0);
  EXPECT_EQ(base64Digit('/'), 63);
  EXPECT_EQ(base64Digit('='), -1);
}

TEST(Base64, RoundTripAllLengths) {
  std::vector<uint8_t> bytes;
  // n is also the current length, 0 to 39. The limit passed below equals that length, so it must
  // be inclusive.
  for (int n = 0; n < 40; ++n) {
    std::string text;
    base64Append(text, bytes.data(), bytes.size());
    std::vector<uint8_t> back;
    ASSERT_TRUE(base64Decode(text, back, bytes.size())) << n;
    EXPECT_EQ(back, bytes) << n;
    // The cast wraps modulo 256: n = 7 gives 270, stored as 14.
    bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
  }
}

} // namespace
} // namespace ostra
