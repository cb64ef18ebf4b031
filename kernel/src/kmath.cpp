#include "kmath.h"

#include <cmath>
#include <limits>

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

}  // namespace ostra::kernel
