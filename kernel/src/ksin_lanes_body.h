// fdlibm's sin over N lanes: included only by the files that build it for one
// instruction set each (kmath_lanes_*.cpp). It calls no inline function of
// another header, since a copy built there could be linked in its place.
#pragma once

#include <cstdint>

#include "kmath.h"
#include "lanes.h"

namespace ostra::kernel {
namespace {

// __kernel_sin
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
// __kernel_cos
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;
// __ieee754_rem_pio2
constexpr double kInvPio2 = 6.36619772367581382433e-01;
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_1t = 6.07710050650619224932e-11;
// high words of n * pi/2, n = 1 .. 32: where the one-round reduction may cancel
constexpr uint32_t kNPio2Hw[32] = {
    0x3FF921FB, 0x400921FB, 0x4012D97C, 0x401921FB, 0x401F6A7A, 0x4022D97C, 0x4025FDBB, 0x402921FB,
    0x402C463A, 0x402F6A7A, 0x4031475C, 0x4032D97C, 0x40346B9C, 0x4035FDBB, 0x40378FDB, 0x403921FB,
    0x403AB41B, 0x403C463A, 0x403DD85A, 0x403F6A7A, 0x40407E4C, 0x4041475C, 0x4042106C, 0x4042D97C,
    0x4043A28C, 0x40446B9C, 0x404534AC, 0x4045FDBB, 0x4046C6CB, 0x40478FDB, 0x404858EB, 0x404921FB,
};

// sin's steps for |x| < 48: |x| <= pi/4 straight to __kernel_sin(x, 0, 0);
// below 3pi/4 the reduction by one pi/2; above it rem_pio2's one-round
// reduction, with n < 32. Each lane performs the scalar IEEE operations in
// their order, every branch computed and the lane's own chosen, so it gives
// fdlibm's bits. Lanes the scalar code would take elsewhere (|x| >= 48, NaN,
// inf, near pi/2 in the small case, a reduction that may cancel) go to kSin.
template <int N>
inline void sinBlock(const double* in, double* out) {
  using D = typename Lanes<N>::D;
  using U = typename Lanes<N>::U;
  using I = typename Lanes<N>::I;
  using W = typename Lanes<N>::W;
  const D dzero = {};

  D x;
  __builtin_memcpy(&x, in, sizeof x);
  const U bits = (U)x;
  const U ix = (bits >> 32) & 0x7fffffffu;
  const I negative = (I)bits < 0;
  const I small = ix <= 0x3fe921fbu;                            // |x| ~<= pi/4
  const I nearOne = (ix > 0x3fe921fbu) & (ix < 0x4002d97cu);    // |x| < 3pi/4, n = +-1
  const I medium = (ix >= 0x4002d97cu) & (ix < 0x40480000u);    // |x| < 48
  I apart = ~(small | nearOne | medium) | (nearOne & (ix == 0x3ff921fbu));

  // |x| < 3pi/4: z = x -+ pio2_1, with pi to 33 + 53 bits
  const D c1 = negative ? dzero + kPio2_1 : dzero - kPio2_1;
  const D c1t = negative ? dzero + kPio2_1t : dzero - kPio2_1t;
  const D zb = x + c1;
  const D yb0 = zb + c1t;
  const D yb1 = (zb - yb0) + c1t;

  // medium: n = (int)(|x| * 2/pi + 1/2), one round of pi/2 good to 85 bits
  const D t = (D)(bits & 0x7fffffffffffffffull);
  const D tm = medium ? t : dzero;
  const W n32 = __builtin_convertvector(tm * kInvPio2 + 0.5, W);
  const D fn = __builtin_convertvector(n32, D);
  const I nm = __builtin_convertvector(n32, I);
  const D r = t - fn * kPio2_1;
  const D w = fn * kPio2_1t;
  const D ym0 = r - w;
  const D ym1 = (r - ym0) - w;
  for (int l = 0; l < N; ++l)
    if (medium[l] != 0 && ix[l] == kNPio2Hw[nm[l] - 1]) apart[l] = -1;

  // the reduced argument y0 + y1 and its quadrant n
  const D y0 = small ? x : nearOne ? yb0 : negative ? -ym0 : ym0;
  const D y1 = small ? dzero : nearOne ? yb1 : negative ? -ym1 : ym1;
  const I izero = {};
  const I n = small ? izero : nearOne ? (negative ? izero - 1 : izero + 1) : negative ? -nm : nm;

  // __kernel_sin(y0, y1, iy) and __kernel_cos(y0, y1)
  const U iy0 = ((U)y0 >> 32) & 0x7fffffffu;
  const I tiny = iy0 < 0x3e400000u;  // |y0| < 2^-27: (int)y0 == 0
  const D z = y0 * y0;
  const D v = z * y0;
  const D rs = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
  const D sinOfX = y0 + v * (kS1 + z * rs);
  const D sinOfY = y0 - ((z * (0.5 * y1 - v * rs) - y1) - v * kS1);
  const D sine = tiny ? y0 : small ? sinOfX : sinOfY;
  const D rc = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
  const D qx = iy0 > 0x3fe90000u ? dzero + 0.28125 : (D)((iy0 - 0x00200000u) << 32);
  const D cosNear = 1.0 - (0.5 * z - (z * rc - y0 * y1));
  const D cosFar = (1.0 - qx) - ((0.5 * z - qx) - (z * rc - y0 * y1));
  const D cosine = tiny ? dzero + 1.0 : iy0 < 0x3fd33333u ? cosNear : cosFar;

  const I quadrant = n & 3;
  const D result = quadrant == 0 ? sine : quadrant == 1 ? cosine : quadrant == 2 ? -sine : -cosine;

  // from the copy of x: `out` may be `in`
  __builtin_memcpy(out, &result, sizeof result);
  for (int l = 0; l < N; ++l)
    if (apart[l] != 0) out[l] = kSin(x[l]);
}

}  // namespace
}  // namespace ostra::kernel
