#include "math_path.h"

#include <cstdint>
#include <initializer_list>

#include "kpow2_steps.h"

namespace ostra::kernel {
namespace {

using namespace pow2_steps;

// kPow2's steps over N lanes at once (GCC vector extensions, lowered to the
// instructions of the function it is inlined into). Each lane performs the
// scalar steps' IEEE operations in their order, so it gives kPow2's bits; the
// word arithmetic runs on 64-bit lanes holding the 32-bit words, unsigned,
// which gives the same low 32 bits as pow's signed words. Lanes whose y pow
// treats apart, or whose result could leave the normal range, go to kPow2.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  typedef double D __attribute__((vector_size(32)));
  typedef uint64_t U __attribute__((vector_size(32)));
  typedef int64_t I __attribute__((vector_size(32)));
};
template <>
struct Lanes<8> {
  typedef double D __attribute__((vector_size(64)));
  typedef uint64_t U __attribute__((vector_size(64)));
  typedef int64_t I __attribute__((vector_size(64)));
};

template <int N>
[[gnu::always_inline]] inline void pow2Block(const double* in, double* out) {
  using D = typename Lanes<N>::D;
  using U = typename Lanes<N>::U;
  using I = typename Lanes<N>::I;
  const U zero = {};

  D y;
  __builtin_memcpy(&y, in, sizeof y);
  const U bits = (U)y;
  const U hy = bits >> 32;
  const U ly = bits & 0xffffffffu;
  const U iy = hy & 0x7fffffffu;
  const I apart = ((iy | ly) == 0) | (iy >= kPlainHighWordLimit) |
                  ((ly == 0) & ((iy == 0x3ff00000u) | (hy == 0x40000000u) | (hy == 0x3fe00000u)));

  // split up y into y1 + y2 and multiply by log2(2) = t1 + t2
  const D y1 = (D)(bits & 0xffffffff00000000ull);
  const D pl = (y - y1) * kLog2T1 + y * kLog2T2;
  D ph = y1 * kLog2T1;
  const D z0 = pl + ph;
  const U zb = (U)z0;
  const U j = zb >> 32;

  // 2^(ph + pl): n = [z + 0.5] where |z| > 0.5; elsewhere n = 0 and ph stays
  const U i = j & 0x7fffffffu;
  const I big = i > 0x3fe00000u;
  const U roundShift = big ? (i >> 20) - 0x3feu : zero;  // k + 1
  const U nw = (j + ((zero + 0x00100000u) >> roundShift)) & 0xffffffffu;
  const U k = big ? ((nw & 0x7fffffffu) >> 20) - 0x3ffu : zero;
  const D t = (D)((nw & ~((zero + 0x000fffffu) >> k) & 0xffffffffu) << 32);
  const U magnitude = ((nw & 0x000fffffu) | 0x00100000u) >> (20u - k);
  const I negative = (I)zb < 0;
  const U n = big ? (negative ? -magnitude : magnitude) : zero;
  ph = big ? ph - t : ph;

  const D tl = (D)((U)(pl + ph) & 0xffffffff00000000ull);
  const D u = tl * kLg2H;
  const D v = (pl - (tl - ph)) * kLg2 + tl * kLg2L;
  D z = u + v;
  const D w = v - (z - u);
  const D tt = z * z;
  const D t1 = z - tt * (kP1 + tt * (kP2 + tt * (kP3 + tt * (kP4 + tt * kP5))));
  const D r = (z * t1) / (t1 - 2.0) - (w + z * w);
  z = 1.0 - (r - z);
  // adding n to the exponent field: the high word plus n << 20, modulo 2^32
  const D result = (D)((U)z + (n << 52));

  __builtin_memcpy(out, &result, sizeof result);
  for (int l = 0; l < N; ++l)
    if (apart[l] != 0) out[l] = kPow2(in[l]);
}

// Whole blocks in place; the tail through a padded block whose extra lanes
// hold a plain argument.
template <int N>
[[gnu::always_inline]] inline void pow2Blocks(const double* y, double* out, int count) {
  int c = 0;
  for (; c + N <= count; c += N) pow2Block<N>(y + c, out + c);
  if (c == count) return;
  double in[N], res[N];
  for (int l = 0; l < N; ++l) in[l] = c + l < count ? y[c + l] : -1.5;
  pow2Block<N>(in, res);
  for (int l = 0; c + l < count; ++l) out[c + l] = res[l];
}

void batchReference(const double* y, double* out, int count) {
  for (int c = 0; c < count; ++c) out[c] = kPow(2, y[c]);
}

void batchScalar(const double* y, double* out, int count) {
  for (int c = 0; c < count; ++c) out[c] = kPow2(y[c]);
}

__attribute__((target("avx2"))) void batchAvx2(const double* y, double* out, int count) {
  pow2Blocks<4>(y, out, count);
}

__attribute__((target("avx512f,avx512dq"))) void batchAvx512(const double* y, double* out, int count) {
  pow2Blocks<8>(y, out, count);
}

struct PathRow {
  const char* name;
  void (*batch)(const double*, double*, int);
};

// indexed by MathPath
constexpr PathRow kPaths[kMathPathCount] = {
    {"reference", batchReference},
    {"scalar", batchScalar},
    {"avx2", batchAvx2},
    {"avx512", batchAvx512},
};

const PathRow& row(MathPath path) { return kPaths[static_cast<int>(path)]; }

}  // namespace

bool mathPathSupported(MathPath path) {
  __builtin_cpu_init();
  switch (path) {
    case MathPath::Reference:
    case MathPath::Scalar: return true;
    case MathPath::Avx2: return __builtin_cpu_supports("avx2");
    case MathPath::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  }
  return false;
}

MathPath fastestMathPath() {
  for (MathPath p : {MathPath::Avx512, MathPath::Avx2})
    if (mathPathSupported(p)) return p;
  return MathPath::Scalar;
}

const char* mathPathName(MathPath path) { return row(path).name; }

void pow2Batch(MathPath path, const double* y, double* out, int count) { row(path).batch(y, out, count); }

}  // namespace ostra::kernel
