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

double kPow2(double y) {
  using namespace pow2_steps;
  const uint64_t bits = std::bit_cast<uint64_t>(y);
  const auto hy = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
  const auto ly = static_cast<uint32_t>(bits);
  const int32_t iy = hy & 0x7fffffff;
  // pow answers y = +-0, +-1, 2, 0.5, NaN, +-inf and |y| > 2^31 by branches of its own
  if ((static_cast<uint32_t>(iy) | ly) == 0 || iy > 0x41e00000 ||
      (ly == 0 && (iy == 0x3ff00000 || hy == 0x40000000 || hy == 0x3fe00000)))
    return kPow(2, y);

  // split up y into y1 + y2 and multiply by log2(2) = t1 + t2
  const double y1 = lowWordCleared(y);
  double pl = (y - y1) * kLog2T1 + y * kLog2T2;
  double ph = y1 * kLog2T1;
  double z = pl + ph;
  const int32_t j = highWord(z);
  // z >= 1024 or z <= -1075: pow's overflow and underflow tests
  if (j >= 0x40900000 || (j & 0x7fffffff) >= 0x4090cc00) return kPow(2, y);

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
  const double t1 = z - tt * (kP1 + tt * (kP2 + tt * (kP3 + tt * (kP4 + tt * kP5))));
  const double r = (z * t1) / (t1 - 2.0) - (w + z * w);
  z = 1.0 - (r - z);
  const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(highWord(z)) + (static_cast<uint32_t>(n) << 20));
  if ((scaled >> 20) <= 0) return std::scalbn(z, n);  // subnormal result
  return withHighWord(z, static_cast<uint32_t>(scaled));
}

}  // namespace ostra::kernel
