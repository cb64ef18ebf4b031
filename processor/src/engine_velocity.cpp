// Note-on velocity shaping. It applies only when the parameter table has the
// three velocity rows; with this module's table every velocity passes unchanged.
#include <cmath>

#include "processor/kernel_engine.h"

namespace ostra {
namespace {

double clampTo(double v, double lo, double hi, double nonFinite) {
  if (!std::isfinite(v)) return nonFinite;
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

double KernelEngine::resolveSamplerVelocity(int pitch, double velocity) {
  if (velocityModeParam < 0 || velocityFixedParam < 0 || velocityVariationParam < 0) return velocity;
  auto param = [&](int id) {
    return id <= 163 ? paramValues[id].load(std::memory_order_relaxed) : 0.0;
  };
  double v = clampTo(velocity, 0, 1, 0);
  const double mode = param(velocityModeParam) + 0.5;
  if (std::floor(mode) == 1) v = clampTo(param(velocityFixedParam), 0.01, 1, 0.01);
  const double s = (pitch >= 0 && pitch < 128) ? clampTo(padVelocitySensitivity[pitch], 0, 1, 0) : 1.0;
  if (s != 1) v = (1 - s) + v * s;
  const double h = clampTo(param(velocityVariationParam), 0, 0.25, 0);
  if (h > 0) {
    uint32_t x = velocityRandomState.fetch_add(0x9E3779B9u, std::memory_order_relaxed);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    const double r = static_cast<double>((x ^ (x >> 16)) >> 8) / 16777216.0;
    v = v * (1 + h * (2 * r - 1));
  }
  return clampTo(v, 0.01, 1, 0.01);
}

}  // namespace ostra
