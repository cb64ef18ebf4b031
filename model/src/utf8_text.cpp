/*
 * Decodes, cuts and encodes UTF-8 text. utf8SequenceLength is the strict decoder; the cutting
 * functions use it so that a text shortened to fit a buffer does not end inside a character. The
 * copies go through utf8PrefixLength and add a terminating NUL.
 */
#include "model/utf8_text.h"

#include <cstring>

namespace ostra {

// Returns 0 for empty, malformed or truncated input, and then leaves `cp` unwritten.
size_t utf8SequenceLength(const char* p, const char* end, uint32_t* cp) {
  if (p >= end) return 0;
  auto b0 = static_cast<unsigned char>(*p);
  if (b0 < 0x80) {
    if (cp) *cp = b0;
    return 1;
  }
  size_t len;
  uint32_t value;
  unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
  // C0 and C1 could start overlong forms only, so two-byte sequences begin at C2. A continuation
  // byte in first place falls through to the final 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    value = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    value = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;      // overlong
    else if (b0 == 0xED) hi = 0x9F; // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    value = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;      // overlong
    else if (b0 == 0xF4) hi = 0x8F; // above U+10FFFF
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - p) < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(p[i]);
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
    value = (value << 6) | (b & 0x3Fu);
  }
  if (cp) *cp = value;
  return len;
}

size_t utf8PrefixLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // A cut inside a sequence backs up to the sequence's first byte (at most 3 back).
  for (size_t k = 1; k <= 3 && k <= maxBytes; ++k) {
    auto b = static_cast<unsigned char>(text[maxBytes - k]);
    if ((b & 0xC0) == 0x80) continue;
    // Decodes up to the end of the text, not the cut, to learn how long the whole sequence is. For
    // 61 E2 82 AC cut at 3, the lead byte is found at k = 2 with length 3, so the result is 1. A
    // malformed sequence gives 0 and the cut stays where it is.
    size_t len = utf8SequenceLength(text.data() + maxBytes - k, text.data() + text.size());
    if (len > k) return maxBytes - k;
    break;
  }
  return maxBytes;
}

void copyTextCut(char* dst, size_t capacity, std::string_view src) {
  if (capacity == 0) return;
  // One byte is kept for the NUL.
  size_t n = utf8PrefixLength(src, capacity - 1);
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (n > 0) std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

void copyTextCut(char* dst, size_t capacity, const char* src) {
  copyTextCut(dst, capacity, src ? std::string_view(src) : std::string_view());
}

// A field filled to the last byte has no NUL; its length is then the capacity.
size_t fieldLength(const char* field, size_t capacity) {
  const void* nul = std::memchr(field, 0, capacity);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : capacity;
}

void appendUtf8(std::string& out, uint32_t c) {
  // Surrogates and values above the Unicode range have no UTF-8 form, so they are replaced before
  // a length is chosen.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

} // namespace ostra
