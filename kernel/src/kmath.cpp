#include "kmath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kpow2_steps.h"

// lyrane_fdlibm (kernel/fdlibm): newlib's fdlibm files under their own names.
extern "C" {
double fdlibm_sin(double x);
double fdlibm_cos(double x);
double fdlibm_pow(double x, double y);
}

namespace ostra::kernel {
namespace {

constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo53 = 9007199254740992.0;

// every double at or above 2^53 is an even integer
bool isOddInteger(double y) {
  return std::fabs(y) < kTwo53 && std::fabs(std::fmod(y, 2.0)) == 1.0;
}

}  // namespace

double kSin(double x) { return fdlibm_sin(x); }

double kCos(double x) { return fdlibm_cos(x); }

double kPow(double x, double y) {
  if (y == 0.0) return 1.0;  // NaN^0 too
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(y) && std::fabs(x) == 1.0) return std::numeric_limits<double>::quiet_NaN();
  // newlib's copy drops the sign of (x<0)^odd once |y| >= 2^31
  if (x < 0.0 && std::fabs(y) >= kTwo31 && isOddInteger(y)) return -fdlibm_pow(-x, y);
  return fdlibm_pow(x, y);
}

namespace {

// pow answers y = +-0, +-1, 2, 0.5, NaN, +-inf and |y| > 2^31 by branches of its own
bool takesOwnBranch(double y) {
  const uint64_t bits = std::bit_cast<uint64_t>(y);
  const auto hy = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
  const auto ly = static_cast<uint32_t>(bits);
  const int32_t iy = hy & 0x7fffffff;
  return (static_cast<uint32_t>(iy) | ly) == 0 || iy > 0x41e00000 ||
         (ly == 0 && (iy == 0x3ff00000 || hy == 0x40000000 || hy == 0x3fe00000));
}

// pow's steps from "split up y into y1 + y2" to the end, for a positive x
// whose log2 it computed as t1 + t2
inline double powFromLog(double x, double y, double t1, double t2) {
  using namespace pow2_steps;
  if (takesOwnBranch(y)) return kPow(x, y);
  const double y1 = lowWordCleared(y);
  double pl = (y - y1) * t1 + y * t2;
  double ph = y1 * t1;
  double z = pl + ph;
  const int32_t j = highWord(z);
  // z >= 1024 or z <= -1075: pow's overflow and underflow tests
  if (j >= 0x40900000 || (j & 0x7fffffff) >= 0x4090cc00) return kPow(x, y);

  // 2^(ph + pl): n = [z + 0.5] when |z| > 0.5
  const int32_t i = j & 0x7fffffff;
  int32_t k = (i >> 20) - 0x3ff;
  int32_t n = 0;
  if (i > 0x3fe00000) {
    n = j + (0x00100000 >> (k + 1));
    k = ((n & 0x7fffffff) >> 20) - 0x3ff;
    const double t = withHighWord(0.0, static_cast<uint32_t>(n & ~(0x000fffff >> k)));
    n = ((n & 0x000fffff) | 0x00100000) >> (20 - k);
    if (j < 0) n = -n;
    ph -= t;
  }
  const double t = lowWordCleared(pl + ph);
  const double u = t * kLg2H;
  const double v = (pl - (t - ph)) * kLg2 + t * kLg2L;
  z = u + v;
  const double w = v - (z - u);
  const double tt = z * z;
  const double r1 = z - tt * (kP1 + tt * (kP2 + tt * (kP3 + tt * (kP4 + tt * kP5))));
  const double r = (z * r1) / (r1 - 2.0) - (w + z * w);
  z = 1.0 - (r - z);
  const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(highWord(z)) + (static_cast<uint32_t>(n) << 20));
  if ((scaled >> 20) <= 0) return std::scalbn(z, n);  // subnormal result
  return withHighWord(z, static_cast<uint32_t>(scaled));
}

}  // namespace

double kPow2(double y) { return powFromLog(2, y, pow2_steps::kLog2T1, pow2_steps::kLog2T2); }

PowBase kPowBase(double x) {
  using namespace pow2_steps;
  PowBase b{x, 0, 0, false};
  int32_t ix = highWord(x);
  // negative, zero, infinite or NaN bases, and 1, take pow's other branches
  if (!(x > 0) || ix >= 0x7ff00000 || x == 1) return b;
  // log2(x) in two pieces, t1 with 29 trailing zeros
  double ax = x;
  int32_t n = 0;
  if (ix < 0x00100000) {  // subnormal
    ax *= kTwo53;
    n -= 53;
    ix = highWord(ax);
  }
  n += (ix >> 20) - 0x3ff;
  const int32_t j = ix & 0x000fffff;
  ix = j | 0x3ff00000;  // normalise
  int k;
  if (j <= 0x3988E) {
    k = 0;  // |x| < sqrt(3/2)
  } else if (j < 0xBB67A) {
    k = 1;  // |x| < sqrt(3)
  } else {
    k = 0;
    n += 1;
    ix -= 0x00100000;
  }
  ax = withHighWord(ax, static_cast<uint32_t>(ix));

  // s = s_h + s_l = (x - 1) / (x + 1) or (x - 1.5) / (x + 1.5)
  double u = ax - kBp[k];
  double v = 1.0 / (ax + kBp[k]);
  const double s = u * v;
  const double sh = lowWordCleared(s);
  double th = withHighWord(0.0, static_cast<uint32_t>(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)));
  double tl = ax - (th - kBp[k]);
  const double sl = v * ((u - sh * th) - sh * tl);
  // log(ax)
  double s2 = s * s;
  double r = s2 * s2 * (kL1 + s2 * (kL2 + s2 * (kL3 + s2 * (kL4 + s2 * (kL5 + s2 * kL6)))));
  r += sl * (sh + s);
  s2 = sh * sh;
  th = lowWordCleared(3.0 + s2 + r);
  tl = r - ((th - 3.0) - s2);
  // u + v = s * (1 + ...)
  u = sh * th;
  v = sl * th + tl * s;
  // 2 / (3 log2) * (s + ...)
  const double ph = lowWordCleared(u + v);
  const double pl = v - (ph - u);
  const double zh = kCpH * ph;
  const double zl = kCpL * ph + pl * kCp + kDpL[k];
  // log2(ax) = (s + ...) * 2 / (3 log2) = n + dp_h + z_h + z_l
  const auto t = static_cast<double>(n);
  b.t1 = lowWordCleared(((zh + zl) + kDpH[k]) + t);
  b.t2 = zl - (((b.t1 - t) - kDpH[k]) - zh);
  b.plain = true;
  return b;
}

double kPowOf(const PowBase& base, double y) {
  return base.plain ? powFromLog(base.x, y, base.t1, base.t2) : kPow(base.x, y);
}

}  // namespace ostra::kernel
