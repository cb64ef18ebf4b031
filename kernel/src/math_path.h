// Which code computes the kernel's powers and operator sines. Every path gives
// the same bits; they differ only in speed and in the instructions they need,
// so the fastest one this CPU runs is chosen when an instance's state is made.
#pragma once

#include <cstdint>

#include "kmath.h"

namespace ostra::kernel {

enum class MathPath : int32_t {
  Reference = 0,  // fdlibm's pow and sin for each, kept as the yardstick
  Scalar = 1,     // kPow2 and kPowOf, fdlibm's sin
  Avx2 = 2,       // ... with kPow2's and sin's steps in 4 lanes
  Avx512 = 3,     // ... and in 8
};
inline constexpr int kMathPathCount = 4;

bool mathPathSupported(MathPath path);
MathPath fastestMathPath();
const char* mathPathName(MathPath path);

// A single power of two, as the path computes it.
inline double pow2On(MathPath path, double y) { return path == MathPath::Reference ? kPow(2, y) : kPow2(y); }

// A prepared base raised to y, as the path computes it.
inline double powOn(MathPath path, const PowBase& base, double y) {
  return path == MathPath::Reference ? kPow(base.x, y) : kPowOf(base, y);
}

// out[c] = pow2On(path, y[c]) for c < count, the vector paths a lane each.
// The path must be supported; y and out may be the same array.
void pow2Batch(MathPath path, const double* y, double* out, int count);

// out[c] = kSin(x[c]) for c < count, likewise.
void sinLanes(MathPath path, const double* x, double* out, int count);
inline void sinBatch(MathPath path, const double* x, double* out, int count) {
  // up to four independent sines overlap in the scalar code for less than a
  // vector block's latency (a single slot's wave)
  if (count <= 4) {
    for (int c = 0; c < count; ++c) out[c] = kSin(x[c]);
    return;
  }
  sinLanes(path, x, out, count);
}

}  // namespace ostra::kernel
