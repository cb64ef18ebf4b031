// Whole-number and comparison rules shared by the whole kernel. Every value is a
// double; integer fields follow 32-bit conversion, and the order of operations
// is part of the result, so these helpers spell out each rule exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace ostra::kernel {

// halves round toward +inf; NaN, infinities and zeros pass unchanged
inline double kRound(double x) {
  if (!std::isfinite(x) || x == 0.0) return x;
  double f = std::floor(x);
  double r = (x - f >= 0.5) ? f + 1.0 : f;
  return (r == 0.0 && x < 0.0) ? -0.0 : r;
}

// NaN wins; -0 counts as less than +0
inline double kMin(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  if (a == 0.0 && b == 0.0) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

inline double kMax(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  if (a == 0.0 && b == 0.0) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

inline double kClamp(double x, double lo, double hi) { return kMax(lo, kMin(hi, x)); }

// a non-finite reading becomes the fallback before any clamp sees it
inline double finiteOr(double x, double fallback) { return std::isfinite(x) ? x : fallback; }

// truncate toward zero, wrap modulo 2^32 into the signed range; NaN and inf give 0
inline int32_t toI32(double x) {
  if (!std::isfinite(x)) return 0;
  double t = std::trunc(x);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

inline int32_t kShr(double x, double count) { return toI32(x) >> (static_cast<uint32_t>(toI32(count)) & 31u); }

inline int32_t kShl(double x, double count) {
  return static_cast<int32_t>(static_cast<uint32_t>(toI32(x)) << (static_cast<uint32_t>(toI32(count)) & 31u));
}

inline int32_t kAnd(double a, double b) { return toI32(a) & toI32(b); }

}  // namespace ostra::kernel
