// UTF-8 helpers for texts that are cut to fixed-size fields or written as JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostra {

// Length (1..4) of the well-formed UTF-8 sequence that starts at p, or 0 when
// the bytes there are not one (stray continuation, overlong, surrogate, above U+10FFFF,
// or cut off by `end`). `cp` receives the code point when not null.
size_t utf8SequenceLength(const char* p, const char* end, uint32_t* cp = nullptr);

// The longest prefix of `text` of at most `maxBytes` bytes that does not end
// inside a UTF-8 sequence.
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

// Copies `src` (null: empty) into a NUL-terminated field of `capacity` bytes,
// cut at a code-point boundary when it does not fit.
void copyTextCut(char* dst, size_t capacity, std::string_view src);
void copyTextCut(char* dst, size_t capacity, const char* src);

// Length of a NUL-terminated text held in a field of `capacity` bytes, never
// looking past the field (a field from another process may lack its NUL).
size_t fieldLength(const char* field, size_t capacity);

template <size_t N> std::string_view fieldText(const char (&field)[N]) {
  return std::string_view(field, fieldLength(field, N));
}

void appendUtf8(std::string& out, uint32_t codePoint);

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

} // namespace ostra
