/*
 * Checks the parameter table and the two functions that convert between a plain value and its
 * normalized form from 0 to 1. The first tests look at the table itself: ids, paths, ranges,
 * defaults and the repeated operator blocks. The later ones feed both conversions with values
 * inside, at and beyond the limits. Results are compared exactly, without a tolerance, so a change
 * in the arithmetic can fail a test even if it looks equivalent.
 */
#include "model/param_table.h"

#include "test_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace ostra {
namespace {

using test::rowOf;

TEST(ParamTable, RowsAreConsistent) {
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) {
    const auto& r = OSTRA_PARAMS[i];
    SCOPED_TRACE(r.path);
    EXPECT_EQ(r.id, i);
    // If two rows shared a path, the lookup could return only one index and the other row would
    // fail here.
    EXPECT_EQ(ostraParamIndexForPath(r.path), static_cast<int>(i)); // paths are unique
    // The stored default is a precomputed copy of this result, so changing a default or a range
    // means updating both.
    EXPECT_EQ(r.defaultNormalized, ostra_param_normalize(r, r.defaultPlain));
    if (r.kind == OSTRA_PARAM_KIND_LIST) {
      EXPECT_EQ(r.min, 0);
      EXPECT_EQ(r.max, r.optionCount - 1);
      EXPECT_EQ(r.step, 0);
      ASSERT_NE(r.options, nullptr);
    } else {
      EXPECT_EQ(r.optionCount, 0);
      EXPECT_EQ(r.options, nullptr);
    }
    if (r.kind == OSTRA_PARAM_KIND_TOGGLE) {
      EXPECT_EQ(r.min, 0);
      EXPECT_EQ(r.max, 1);
      EXPECT_EQ(r.step, 0);
    }
    // the default survives the plain-value rule
    EXPECT_EQ(ostra_param_to_plain(r, r.defaultNormalized), r.defaultPlain);
  }
}

// The three characters cut from the path are the prefix, such as "op2". Entry 17 of a block is the
// output level, 99 for operator 1 and 0 for the others.
TEST(ParamTable, OperatorBlocksDifferOnlyInPathGroupAndOutputDefault) {
  for (uint32_t op = 2; op <= 6; ++op) {
    for (uint32_t k = 0; k < OSTRA_PARAM_OPERATOR_STRIDE; ++k) {
      const auto& a = OSTRA_PARAMS[ostraOperatorParamId(1, k)];
      const auto& b = OSTRA_PARAMS[ostraOperatorParamId(op, k)];
      SCOPED_TRACE(b.path);
      EXPECT_STREQ(a.name, b.name);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.min, b.min);
      EXPECT_EQ(a.max, b.max);
      EXPECT_EQ(a.step, b.step);
      EXPECT_EQ(std::string(a.path).substr(3), std::string(b.path).substr(3));
      EXPECT_EQ(std::string("Operator ") + std::to_string(op), b.group);
      if (k == 17) EXPECT_EQ(b.defaultPlain, 0);
      else EXPECT_EQ(a.defaultPlain, b.defaultPlain);
    }
  }
  EXPECT_EQ(rowOf("op1.outputLevel").defaultPlain, 99);
  EXPECT_EQ(ostraParamIndexForPath("op1.enabled"), 19);
  // Blocks of 22 rows start at 19, so operator 3 begins at 19 + 2 * 22 = 63, and entry 17 is 80.
  EXPECT_EQ(ostraParamIndexForPath("op3.outputLevel"), 80);
  EXPECT_EQ(ostraParamIndexForPath("op6.detune"), 150);
  EXPECT_EQ(ostraParamIndexForPath("master.level"), 151);
  EXPECT_EQ(ostraParamIndexForPath("tuning.master"), 163);
  EXPECT_EQ(ostraParamIndexForPath("Voice.algorithm"), -1);
  EXPECT_EQ(ostraParamIndexForPath("op7.enabled"), -1);
}

TEST(ParamTable, OptionNames) {
  EXPECT_STREQ(rowOf("lfo.waveform").options[5], "Sample & Hold");
  // This name starts with the real minus sign U+2212 and not a hyphen, so a search for "- Linear"
  // would miss it.
  EXPECT_STREQ(rowOf("op4.rightCurve").options[0], "\xE2\x88\x92 Linear");
  EXPECT_STREQ(rowOf("op6.leftCurve").options[3], "+ Linear");
  EXPECT_STREQ(rowOf("voice.mode").options[2], "Mono Legato");
  EXPECT_STREQ(rowOf("voice.notePriority").options[1], "Low");
  EXPECT_STREQ(rowOf("portamento.mode").options[2], "Legato Only");
  EXPECT_STREQ(rowOf("unison.detune").units, "cent");
  EXPECT_STREQ(rowOf("portamento.time").units, "s");
  EXPECT_STREQ(rowOf("pitchBend.range").units, "st");
}

TEST(ParamTable, DefaultNormalizedExamples) {
  EXPECT_EQ(rowOf("pitch.level1").defaultNormalized, 50.0 / 99.0);
  EXPECT_EQ(rowOf("portamento.time").defaultNormalized, 0.04);
  EXPECT_EQ(rowOf("tuning.master").defaultNormalized, 0.5);
  // The waveform list has indices 0 to 5, so a default of 0.8 stands for index 4.
  EXPECT_EQ(rowOf("lfo.waveform").defaultNormalized, 0.8);
}

// Shared by both conversion tests: in is normalized for the plain-value rule and plain for the
// normalize rule.
struct RuleCase {
  const char* name;
  const char* path;
  double in;
  double out;
};

// A list scales and then rounds: 0.5 * 5 = 2.5 becomes 3. A toggle switches on from 0.5, and NaN
// fails that comparison and gives 0. Lists and ranges let NaN through, as checked after the loop.
TEST(ParamTable, PlainValueRule) {
  const double nan = std::nan("");
  const RuleCase kCases[] = {
      {"list half", "lfo.waveform", 0.5, 3},
      {"list one", "lfo.waveform", 1.0, 5},
      {"list below range", "lfo.waveform", -2, 0},
      {"list above range", "lfo.waveform", 7, 5},
      {"toggle below half", "lfo.sync", 0.4999, 0},
      {"toggle half", "lfo.sync", 0.5, 1},
      {"toggle nan", "lfo.sync", nan, 0},
      {"range zero", "voice.algorithm", 0, 1},
      {"range one", "voice.algorithm", 1, 32},
      {"range above one", "voice.algorithm", 1.7, 32},
      {"range below zero", "voice.algorithm", -3, 1},
      {"range with fine step", "portamento.time", 0.04, 0.08},
      {"bipolar quarter", "tuning.master", 0.25, -50},
      {"continuous", "master.level", 0.3, 0.3},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ostra_param_to_plain(rowOf(c.path), c.in), c.out) << c.name;
  }
  EXPECT_TRUE(std::isnan(ostra_param_to_plain(rowOf("lfo.waveform"), nan)));
  EXPECT_TRUE(std::isnan(ostra_param_to_plain(rowOf("voice.algorithm"), nan)));
}

// Here a list value is clamped but not rounded, so 1.4 of 3 stays 1.4 / 3. A toggle is on for
// anything other than zero, which makes NaN 1, the opposite of the rule above.
TEST(ParamTable, NormalizeRule) {
  const double nan = std::nan("");
  const RuleCase kCases[] = {
      {"list unrounded", "op1.leftCurve", 1.4, 1.4 / 3},
      {"list above", "op1.leftCurve", 9, 1},
      {"list below", "op1.leftCurve", -1, 0},
      {"toggle nonzero", "voice.oscKeySync", 0.3, 1},
      {"toggle zero", "voice.oscKeySync", 0, 0},
      {"toggle nan", "voice.oscKeySync", nan, 1},
      {"range", "voice.transpose", 24, 0.5},
      {"range above", "voice.transpose", 100, 1},
      {"range below", "op1.detune", -9, 0},
      {"bipolar", "op1.detune", 0, 0.5},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ostra_param_normalize(rowOf(c.path), c.in), c.out) << c.name;
  }
  // Equal limits leave a span of zero, and a single option leaves a divisor of 1 - 1 = 0. Both
  // must give 0 instead of a division by zero. The rows are copies, so the shared table stays
  // unchanged.
  ostra_param_desc flat = OSTRA_PARAMS[0];
  flat.max = flat.min;
  EXPECT_EQ(ostra_param_normalize(flat, 5), 0);
  ostra_param_desc single = OSTRA_PARAMS[16];
  single.optionCount = 1;
  EXPECT_EQ(ostra_param_normalize(single, 0), 0);
}

} // namespace
} // namespace ostra
