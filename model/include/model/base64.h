// Standard base64 (A-Z, a-z, 0-9, "+", "/"), padded, no line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostra {

void base64Append(std::string& out, const uint8_t* bytes, size_t count);

// 0..63 for a base64 character, -1 for any other byte.
int base64Digit(unsigned char c);

// Decodes a whole text; fails on a length that is not a multiple of 4, on a
// decoded size above maxBytes (before decoding anything) and on any byte out of
// place. After a failure `out` holds an unspecified prefix.
bool base64Decode(std::string_view text, std::vector<uint8_t>& out, size_t maxBytes);

} // namespace ostra
