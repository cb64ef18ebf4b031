/*
 * Encodes bytes as padded base64 text and decodes such text back to bytes. The encoder appends to
 * the caller's string, three bytes to four digits at a time. The decoder works out the exact
 * output size from the length and trailing padding before it reads a digit, then lets that size
 * decide how many bytes the final group yields.
 */
#include "model/base64.h"

namespace ostra {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void base64Append(std::string& out, const uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  size_t rest = count - i;
  if (rest == 0) return;
  // One leftover byte gives two digits and "==", two give three digits and "=": the single byte
  // 0x4D becomes "TQ==".
  uint32_t v = uint32_t{bytes[i]} << 16;
  if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
  out.push_back(kAlphabet[(v >> 18) & 63]);
  out.push_back(kAlphabet[(v >> 12) & 63]);
  out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
  out.push_back('=');
}

int base64Digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool base64Decode(std::string_view text, std::vector<uint8_t>& out, size_t maxBytes) {
  size_t length = text.size();
  if (length % 4 != 0) return false;
  out.clear();
  if (length == 0) return true;
  // Eight characters ending in "==" give 3 * 2 - 2 = 4 bytes. The length is at least 4 here, so
  // both look-backs stay inside the text.
  size_t size = 3 * (length / 4);
  if (text[length - 1] == '=') --size;
  if (text[length - 2] == '=') --size;
  if (size > maxBytes) return false;
  out.reserve(size);
  for (size_t g = 0; g < length; g += 4) {
    bool last = g + 4 == length;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      auto c = static_cast<unsigned char>(text[g + k]);
      int d = base64Digit(c);
      if (d < 0) {
        if (!(c == '=' && k >= 2 && last)) return false;
        d = 0; // padding counts as zero bits
      }
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    // Stopping at `size` keeps the zero bits of the padding from becoming bytes.
    for (int shift = 16; shift >= 0 && out.size() < size; shift -= 8)
      out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
  }
  return out.size() == size;
}

} // namespace ostra
