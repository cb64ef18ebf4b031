// The factory voice a value of the program-change parameter selects. The
// controller and the processor both read the parameter with this one rule.
#pragma once

#include <cstdint>

namespace ostra {

// Row 0..63 for a normalized value: value × 63, halves away from zero, taken
// as unsigned and limited to 63 (so a negative value gives 63); NaN gives -1
// (no voice).
int32_t programRowForValue(double value);

// The normalized value that selects row 0..63: row / 63.
double programValueForRow(uint32_t row);

} // namespace ostra
