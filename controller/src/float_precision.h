// Hosts that keep parameter values as 32-bit floats hold ours to that
// precision, and write them back so.
#pragma once

namespace ostra {

inline bool sameAtFloatPrecision(double a, double b) {
  return a == b || static_cast<float>(a) == static_cast<float>(b);
}

} // namespace ostra
