// kPow2's steps over N lanes: included only by the files that build them for
// one instruction set each (kmath_lanes_*.cpp). It calls no inline function
// of another header, since a copy built there could be linked in its place.
#pragma once

#include <cstdint>

#include "kmath.h"
#include "lanes.h"
#include "kpow2_steps.h"

namespace ostra::kernel {
namespace {

using pow2_steps::kLg2;
using pow2_steps::kLg2H;
using pow2_steps::kLg2L;
using pow2_steps::kLog2T1;
using pow2_steps::kLog2T2;
using pow2_steps::kP1;
using pow2_steps::kP2;
using pow2_steps::kP3;
using pow2_steps::kP4;
using pow2_steps::kP5;
using pow2_steps::kPlainHighWordLimit;

// Each lane performs the scalar steps' IEEE operations in their order, so it
// gives kPow2's bits; the word arithmetic runs on 64-bit lanes holding the
// 32-bit words, unsigned, which gives the same low 32 bits as pow's signed
// words. Lanes whose y pow treats apart, or whose result could leave the
// normal range, go to kPow2.
template <int N>
inline void pow2Block(const double* in, double* out) {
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

  // from the copy of y: `out` may be `in`
  __builtin_memcpy(out, &result, sizeof result);
  for (int l = 0; l < N; ++l)
    if (apart[l] != 0) out[l] = kPow2(y[l]);
}

}  // namespace
}  // namespace ostra::kernel
