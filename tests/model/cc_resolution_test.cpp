/*
 * Table-driven checks of the two directions between a controller value of 0 to 127 and a
 * parameter's normalized value. ccApplyNormalized goes forward through curve, range and row, and
 * cc::nearestControllerValue searches back for the controller value that comes closest. Each case
 * names its row by path, and binding() turns the case's curve and Range into the CcBinding under
 * test. Nothing is shared between cases, so their order is free.
 */
#include "model/cc_resolution.h"

#include "cc_conversion.h"
#include "test_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostra {
namespace {

using test::rowOf;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Brace order is hasMin, min, hasMax, max, so {true, 10, true, 20} binds 10 to 20 in plain units.
// The default {} sets neither bound and leaves the row's own ends in force.
struct Range {
  bool hasMin = false;
  double min = 0;
  bool hasMax = false;
  double max = 0;
};

// The parameter index stays at its default because the functions tested here take the row as a
// separate argument.
CcBinding binding(uint8_t curve, Range r = {}) {
  CcBinding b;
  b.curve = curve;
  b.hasMin = r.hasMin ? 1 : 0;
  b.min = r.min;
  b.hasMax = r.hasMax ? 1 : 0;
  b.max = r.max;
  return b;
}

TEST(CcApplyNormalized, CurvesRangesAndKinds) {
  // 64 / 127 is about 0.5039, just over half, while 63 / 127 is about 0.4961. No controller value
  // gives exactly 0.5.
  const double mid = 64.0 / 127.0;
  struct Case {
    const char* name;
    const char* path;
    uint8_t curve;
    Range range;
    int value;
    // Normalized over the whole row, not over the binding's range: plain 10 on lfo.speed is 10 /
    // 99, and option 1 of lfo.waveform is 1 / 5 = 0.2.
    double expected;
  } kCases[] = {
      // master.level is 0..1, so the result is the shaped value itself
      {"linear 0", "master.level", CC_CURVE_LINEAR, {}, 0, 0.0},
      {"linear 64", "master.level", CC_CURVE_LINEAR, {}, 64, mid},
      {"linear 127", "master.level", CC_CURVE_LINEAR, {}, 127, 1.0},
      {"exp 0", "master.level", CC_CURVE_EXP, {}, 0, 0.0},
      {"exp 64", "master.level", CC_CURVE_EXP, {}, 64, 0.2539525079050158},
      {"exp 127", "master.level", CC_CURVE_EXP, {}, 127, 1.0},
      {"log 0", "master.level", CC_CURVE_LOG, {}, 0, 0.0},
      {"log 64", "master.level", CC_CURVE_LOG, {}, 64, 0.709885207532891},
      {"log 127", "master.level", CC_CURVE_LOG, {}, 127, 1.0},
      {"s-curve 0", "master.level", CC_CURVE_S, {}, 0, 0.0},
      {"s-curve 64", "master.level", CC_CURVE_S, {}, 64, 0.5059053897635354},
      {"s-curve 127", "master.level", CC_CURVE_S, {}, 127, 1.0},
      {"unknown curve is linear", "master.level", 9, {}, 64, mid},
      {"200 as 127", "master.level", CC_CURVE_EXP, {}, 200, 1.0},
      {"-5 as 0", "master.level", CC_CURVE_LOG, {}, -5, 0.0},
      // a toggle turns on at plain 0.5, i.e. between 63 and 64
      {"toggle 63", "voice.oscKeySync", CC_CURVE_LINEAR, {}, 63, 0.0},
      {"toggle 64", "voice.oscKeySync", CC_CURVE_LINEAR, {}, 64, 1.0},
      {"own range 0", "lfo.speed", CC_CURVE_LINEAR, {true, 10, true, 20}, 0, 10.0 / 99.0},
      {"own range 127", "lfo.speed", CC_CURVE_LINEAR, {true, 10, true, 20}, 127, 20.0 / 99.0},
      {"reversed 0", "lfo.speed", CC_CURVE_LINEAR, {true, 20, true, 10}, 0, 20.0 / 99.0},
      {"reversed 127", "lfo.speed", CC_CURVE_LINEAR, {true, 20, true, 10}, 127, 10.0 / 99.0},
      {"only min", "lfo.speed", CC_CURVE_LINEAR, {true, 99, false, 0}, 127, 1.0},
      {"list 0", "lfo.waveform", CC_CURVE_LINEAR, {true, 1, true, 4}, 0, 0.2},
      {"list 127", "lfo.waveform", CC_CURVE_LINEAR, {true, 1, true, 4}, 127, 0.8},
      {"list clamped low", "lfo.waveform", CC_CURVE_LINEAR, {true, -3, true, 9}, 0, 0.0},
      {"list clamped high", "lfo.waveform", CC_CURVE_LINEAR, {true, -3, true, 9}, 127, 1.0},
      // a bound that is not finite falls back to the row's own
      {"infinite min", "lfo.speed", CC_CURVE_LINEAR, {true, kInf, true, 99}, 0, 0.0},
      {"infinite min 64", "lfo.speed", CC_CURVE_LINEAR, {true, -kInf, false, 0}, 64, mid},
      {"NaN max", "lfo.speed", CC_CURVE_LINEAR, {true, 0, true, kNaN}, 127, 1.0},
      {"NaN max on a list", "lfo.waveform", CC_CURVE_LINEAR, {false, 0, true, kNaN}, 127, 1.0},
      {"NaN min on a toggle", "voice.oscKeySync", CC_CURVE_LINEAR, {true, kNaN, false, 0}, 0, 0.0},
      // opposite bounds near the double limit: the span overflows
      {"huge span 0", "lfo.speed", CC_CURVE_LINEAR, {true, -1.7e308, true, 1.7e308}, 0, 0.0},
      {"huge span 127", "lfo.speed", CC_CURVE_LINEAR, {true, -1.7e308, true, 1.7e308}, 127, 1.0},
      {"huge span 64", "lfo.speed", CC_CURVE_LINEAR, {true, -1.7e308, true, 1.7e308}, 64, 1.0},
  };
  for (const auto& c : kCases) {
    double got = ccApplyNormalized(binding(c.curve, c.range), rowOf(c.path), c.value);
    // A NaN result fails here too, since no comparison with NaN holds.
    EXPECT_NEAR(got, c.expected, 1e-15) << c.name;
  }
}

// Tries all 36 pairs of bounds on every row. Infinity minus infinity and zero times infinity are
// both NaN, so a bound that slipped through unchecked would show here. Only NaN is ruled out; the
// values themselves are checked in the table above.
TEST(CcApplyNormalized, NoBoundEverGivesNaN) {
  const double bounds[] = {kNaN, kInf, -kInf, -1.7e308, 1.7e308, 0.0};
  for (double lo : bounds)
    for (double hi : bounds)
      for (uint32_t row = 0; row < OSTRA_PARAM_COUNT; ++row)
        for (int v : {0, 1, 63, 64, 127}) {
          CcBinding b = binding(CC_CURVE_S, {true, lo, true, hi});
          // ASSERT ends the test at the first NaN, so the message names a single combination.
          ASSERT_FALSE(std::isnan(ccApplyNormalized(b, OSTRA_PARAMS[row], v)))
              << "row " << row << " lo " << lo << " hi " << hi << " value " << v;
        }
}

// Equal distances go to the lowest controller value: 0.5 on a toggle is as far from off as from on
// and gives 0, and a list whose range is one option gives 0. A toggle that is on gives 64, the
// first value that switches it. A list goes by position instead: for 0.4 the answer is 51, as 51 /
// 127 = 0.4016 is closer than 50 / 127 = 0.3937.
TEST(CcNearestControllerValue, ListsTogglesAndTies) {
  struct Case {
    const char* name;
    const char* path;
    Range range;
    // May lie outside what the binding can reach: 1.0 against a range of 10 to 20 settles on the
    // end nearest to it, 127.
    double normalized;
    int expected;
  } kCases[] = {
      {"toggle off", "voice.oscKeySync", {}, 0.0, 0},
      {"toggle on: lowest on step", "voice.oscKeySync", {}, 1.0, 64},
      {"toggle halfway: tie goes to 0", "voice.oscKeySync", {}, 0.5, 0},
      {"toggle nearer on", "voice.oscKeySync", {}, 0.7, 64},
      {"list option 2 of 6", "lfo.waveform", {}, 0.4, 51},
      {"list top", "lfo.waveform", {}, 1.0, 127},
      {"flat list: every value ties", "lfo.waveform", {true, 2, true, 2}, 0.9, 0},
      {"range beyond the binding", "lfo.speed", {true, 10, true, 20}, 1.0, 127},
      {"reversed range low end", "lfo.speed", {true, 20, true, 10}, 20.0 / 99.0, 0},
      {"reversed range high end", "lfo.speed", {true, 20, true, 10}, 10.0 / 99.0, 127},
  };
  for (const auto& c : kCases) {
    int got = cc::nearestControllerValue(binding(CC_CURVE_LINEAR, c.range), rowOf(c.path),
                                         c.normalized);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

} // namespace
} // namespace ostra
