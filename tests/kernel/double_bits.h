// Comparing math results bit for bit, and showing them when they differ.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace ostra::kernel::fixture {

inline std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// any NaN matches any NaN; everything else must match bit for bit
inline bool sameResult(double actual, double expected) {
  if (std::isnan(expected)) return std::isnan(actual);
  return bitsOf(actual) == bitsOf(expected);
}

inline std::string hex(double v) {
  std::ostringstream s;
  s << std::hex << bitsOf(v) << " (" << std::hexfloat << v << ")";
  return s.str();
}

}  // namespace ostra::kernel::fixture
