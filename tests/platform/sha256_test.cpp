/*
 * Checks sha256 against known digests, which hex() turns into text so that a mismatch prints
 * readably.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace ostra {
namespace {

// Writes the high half of each byte first, so 0xe3 becomes "e3", the order in which digests are
// usually written.
std::string hex(const Sha256Digest& d) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d.bytes) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

// The 56-byte input needs a second 64-byte block, because the padding byte and the 8-byte length
// bring it to 65.
TEST(Sha256, KnownVectors) {
  struct Case {
    const char* name;
    std::string input;
    const char* digest;
  } kCases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"zero bytes", std::string(3, '\0'), "709e80c88487a2411e1ee4dfb9f22a861492d20c4765150c0c794abd70f8147c"},
  };
  for (const Case& c : kCases) {
    Sha256Digest d;
    ASSERT_TRUE(sha256(c.input.data(), c.input.size(), d)) << c.name;
    EXPECT_EQ(hex(d), c.digest) << c.name;
  }
}

// The empty string above still passes a non-null pointer, so null needs its own test.
TEST(Sha256, NullPointerWithZeroSizeIsTheEmptyDigest) {
  Sha256Digest d;
  ASSERT_TRUE(sha256(nullptr, 0, d));
  EXPECT_EQ(hex(d), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
} // namespace ostra
