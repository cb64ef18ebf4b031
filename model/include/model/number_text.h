// Decimal text of numbers, independent of the process locale (hosts often run
// with a decimal comma).
#pragma once

#include <string>

namespace ostra {

// Shortest text that reads back as the same double, fixed or exponent form
// whichever is shorter (fixed on a tie): "12", "0.08", "1e-07", "-0", "nan", "inf".
void appendShortestDecimal(std::string& out, double x);

// strtod in the "C" locale over a NUL-terminated text: leading white space,
// sign, fraction, exponent, hex forms, inf and nan. Returns the number of bytes
// taken (0 when no number could be read).
size_t readDecimalPrefix(const char* text, double& value);

} // namespace ostra
