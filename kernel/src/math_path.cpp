/*
 * Sends each batch of powers of two or sines to the implementation a path selects, through a table
 * of function pointers indexed by the path's number. The batch calls do not test the CPU
 * themselves. A path must therefore come from fastestMathPath or pass mathPathSupported first, or
 * a vector path may hit an illegal instruction.
 */
#include "math_path.h"

#include <initializer_list>

#include "kmath_lanes.h"

namespace ostra::kernel {
namespace {

void batchReference(const double* y, double* out, int count) {
  for (int c = 0; c < count; ++c) out[c] = kPow(2, y[c]);
}

void batchScalar(const double* y, double* out, int count) {
  for (int c = 0; c < count; ++c) out[c] = kPow2(y[c]);
}

void sinScalar(const double* x, double* out, int count) {
  for (int c = 0; c < count; ++c) out[c] = kSin(x[c]);
}

struct PathRow {
  const char* name;
  void (*pow2)(const double*, double*, int);
  void (*sin)(const double*, double*, int);
};

// indexed by MathPath
constexpr PathRow kPaths[kMathPathCount] = {
    {"reference", batchReference, sinScalar},
    {"scalar", batchScalar, sinScalar},
    {"avx2", pow2LanesAvx2, sinLanesAvx2},
    {"avx512", pow2LanesAvx512, sinLanesAvx512},
};

// No bounds test: path must be one of the enumerators, and kPaths must keep their order.
const PathRow& row(MathPath path) { return kPaths[static_cast<int>(path)]; }

}  // namespace

bool mathPathSupported(MathPath path) {
  __builtin_cpu_init();
  switch (path) {
    case MathPath::Reference:
    case MathPath::Scalar: return true;
    case MathPath::Avx2: return __builtin_cpu_supports("avx2");
    // Both are required, since this path's code is built with both instruction sets.
    case MathPath::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  }
  return false;
}

MathPath fastestMathPath() {
  // Widest first; Reference is never returned.
  for (MathPath p : {MathPath::Avx512, MathPath::Avx2})
    if (mathPathSupported(p)) return p;
  return MathPath::Scalar;
}

const char* mathPathName(MathPath path) { return row(path).name; }

void pow2Batch(MathPath path, const double* y, double* out, int count) { row(path).pow2(y, out, count); }

void sinLanes(MathPath path, const double* x, double* out, int count) { row(path).sin(x, out, count); }

}  // namespace ostra::kernel
