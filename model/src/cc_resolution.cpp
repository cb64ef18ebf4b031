/*
 * Converts a controller value to a normalized parameter value and finds the controller value that
 * comes closest to a given one. The forward path scales 0..127 to 0..1, bends it by the curve,
 * spreads it over the plain range and normalizes by the parameter's kind. The reverse path
 * searches through the forward one, so the two agree for every curve and range.
 */
#include "model/cc_resolution.h"

#include "cc_conversion.h"
#include "param_rules.h"

#include <cmath>

namespace ostra {

namespace cc {

PlainRange plainRange(const CcBinding& binding, const ostra_param_desc& row) {
  // an infinite or NaN bound from a document would turn every result into NaN
  PlainRange r{row.min, row.max};
  // A low bound above the high one is kept and reverses the control's direction.
  if (binding.hasMin == 1 && std::isfinite(binding.min)) r.lo = binding.min;
  if (binding.hasMax == 1 && std::isfinite(binding.max)) r.hi = binding.max;
  return r;
}

double normalizeByKind(const ostra_param_desc& row, double plain) {
  switch (row.kind) {
  case OSTRA_PARAM_KIND_LIST: {
    // Fewer than two options would make the divisor below zero or wrap. With five options, plain
    // value 2 gives 2 / 4 = 0.5.
    if (row.optionCount < 2) return 0.0;
    double top = static_cast<double>(row.optionCount - 1);
    return rules::clampLowHigh(plain, 0.0, top) / top;
  }
  case OSTRA_PARAM_KIND_TOGGLE:
    return rules::clampLowHigh(plain, row.min, row.max) >= 0.5 ? 1.0 : 0.0;
  default:
    if (row.max == row.min) return 0.0;
    return rules::clampLowHigh((plain - row.min) / (row.max - row.min), 0.0, 1.0);
  }
}

int nearestControllerValue(const CcBinding& binding, const ostra_param_desc& row,
                           double normalized) {
  int best = 0;
  double bestDistance = std::fabs(ccApplyNormalized(binding, row, 0) - normalized);
  // All values are tried because clamping and toggles create flat stretches that a formula could
  // not invert.
  for (int k = 1; k <= 127; ++k) {
    double d = std::fabs(ccApplyNormalized(binding, row, k) - normalized);
    if (d < bestDistance) { // strict: the lowest value keeps a tie
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

} // namespace cc

double ccApplyNormalized(const CcBinding& binding, const ostra_param_desc& row, int value) {
  double x = static_cast<double>(value < 0 ? 0 : value > 127 ? 127 : value) / 127.0;
  double shaped;
  // At x = 0.5 the results are 0.25 for exp, about 0.71 for log and 0.5 for the S curve.
  switch (binding.curve) {
  case CC_CURVE_EXP: shaped = x * x; break;
  case CC_CURVE_LOG: shaped = std::sqrt(x); break;
  case CC_CURVE_S: shaped = x * x * (3.0 - 2.0 * x); break;
  default: shaped = x; break;
  }
  cc::PlainRange r = cc::plainRange(binding, row);
  double span = r.hi - r.lo;
  // bounds of opposite sign near the double limit overflow the span
  double plain = std::isfinite(span) ? r.lo + shaped * span
                                     : r.lo * (1.0 - shaped) + r.hi * shaped;
  return cc::normalizeByKind(row, plain);
}

} // namespace ostra
