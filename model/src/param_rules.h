// The two value conversions as constexpr functions, so that the table's default
// normalized values and the factory voices are computed by the very rule used at run time.
#pragma once

#include <cstdint>

namespace ostra::rules {

// Comparisons written out so that a NaN passes through, lower bound first.
constexpr double clampLowHigh(double x, double lo, double hi) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

constexpr double floorOf(double x) {
  // exact for every double: large values are already whole
  if (!(x > -4503599627370496.0 && x < 4503599627370496.0)) return x;
  auto t = static_cast<double>(static_cast<int64_t>(x));
  return t > x ? t - 1.0 : t;
}

constexpr double normalize(uint32_t kind, double min, double max, int32_t optionCount, double x) {
  switch (kind) {
  case 1: {
    if (optionCount < 2) return 0.0;
    double top = static_cast<double>(optionCount - 1);
    return clampLowHigh(x, 0.0, top) / top;
  }
  case 2:
    return x != 0.0 ? 1.0 : 0.0; // NaN counts as not zero
  default:
    if (max == min) return 0.0;
    return clampLowHigh((x - min) / (max - min), 0.0, 1.0);
  }
}

constexpr double toPlain(uint32_t kind, double min, double max, double step, int32_t optionCount,
                         double v) {
  switch (kind) {
  case 1: {
    double top = static_cast<double>(optionCount - 1);
    return clampLowHigh(floorOf(top * v + 0.5), 0.0, top);
  }
  case 2:
    return v >= 0.5 ? 1.0 : 0.0;
  default: {
    double x = min + clampLowHigh(v, 0.0, 1.0) * (max - min);
    if (step != 0.0) x = step * floorOf(x / step + 0.5);
    return x; // no clamp after the step rounding
  }
  }
}

} // namespace ostra::rules
