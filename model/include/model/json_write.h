// Writers of JSON text: every document is built by appending to a byte string
// in a fixed member order, without white space.
#pragma once

#include <string>
#include <string_view>

namespace ostra {

// Shortest decimal text that reads back as the same double, fixed or exponent
// form whichever is shorter (fixed on a tie): "99", "0.72", "1e-05", "-0";
// "null" for infinities and NaN. Independent of the process locale.
void jsonAppendNumber(std::string& out, double x);

// A JSON string: quote and backslash escaped, control characters as \n, \t, \r,
// \b, \f or \u00XX, and bytes that are not well-formed UTF-8 as U+FFFD, so that
// the text is always valid JSON. A null text is written as "".
void jsonAppendQuoted(std::string& out, const char* text);
void jsonAppendQuoted(std::string& out, std::string_view text);

// `"key":` with the key quoted.
void jsonAppendKey(std::string& out, std::string_view key);

void jsonAppendBool(std::string& out, bool value);

} // namespace ostra
