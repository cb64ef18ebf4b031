/*
 * Checks the two conversions between a normalized parameter value and its text: what is shown for
 * a value, and what value a typed text gives. Two tables pin chosen rows looked up by path, and
 * the last test sends the default of every entry in OSTRA_PARAMS out as text and back. Doubles are
 * compared exactly, so a result that is merely close fails.
 */
#include "model/param_text.h"

#include "comma_locale.h"
#include "test_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ostra {
namespace {

using test::rowOf;

// NaN is expected as empty text on the waveform list but as "nan" on the algorithm number. The
// curve names begin with the UTF-8 minus sign U+2212, while negative numbers such as "-50" use the
// ASCII hyphen.
TEST(ParamText, DisplayText) {
  struct Case {
    const char* path;
    double v;
    const char* text;
  } kCases[] = {
      {"lfo.waveform", 0.5, "Square"},
      {"lfo.waveform", 1.0, "Sample & Hold"},
      {"lfo.waveform", std::nan(""), ""},
      {"op1.leftCurve", 0, "\xE2\x88\x92 Linear"},
      {"lfo.sync", 0.4999, "off"},
      {"lfo.sync", 0.5, "on"},
      {"voice.algorithm", 0, "1"},
      {"voice.algorithm", 1, "32"},
      {"tuning.master", 0.25, "-50"},
      {"portamento.time", 0.04, "0.08"},
      {"unison.detune", 0.24, "12"},
      {"master.level", 0.72, "0.72"},
      {"op1.detune", 0, "-7"},
      {"voice.algorithm", std::nan(""), "nan"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ostraParamDisplayText(rowOf(c.path), c.v), c.text) << c.path << " " << c.v;

  // a list row without names shows its index; one with a missing name shows nothing
  ostra_param_desc unnamed = rowOf("voice.mode");
  // Only this copy of the descriptor loses its names; the parameter table keeps its own.
  unnamed.options = nullptr;
  EXPECT_EQ(ostraParamDisplayText(unnamed, 1.0), "2");
  const char* const holes[3] = {"a", nullptr, "c"};
  ostra_param_desc holed = rowOf("voice.mode");
  holed.options = holes;
  // With three options, 0.5 picks index 1, the null entry.
  EXPECT_EQ(ostraParamDisplayText(holed, 0.5), "");
}

TEST(ParamText, ReadDisplayText) {
  struct Case {
    const char* name;
    const char* path;
    std::string text;
    bool ok;
    double v;
  } kCases[] = {
      {"option name", "voice.mode", "Monophonic", true, 0.5},
      {"index as number", "voice.mode", "2", true, 1},
      {"wrong case", "voice.mode", "monophonic", false, 0},
      {"toggle true", "lfo.sync", "true", true, 1},
      {"toggle off", "lfo.sync", "off", true, 0},
      {"toggle wrong case", "lfo.sync", "True", false, 0},
      {"toggle with blank", "lfo.sync", "on ", false, 0},
      {"toggle number", "lfo.sync", "0.3", true, 1},
      {"toggle zero", "lfo.sync", "0", true, 0},
      {"number then letters", "unison.detune", "12abc", true, 12.0 / 50},
      {"leading blank", "unison.detune", "  25", true, 0.5},
      {"empty", "unison.detune", "", false, 0},
      {"nan refused", "unison.detune", "nan", false, 0},
      {"infinity clamps", "unison.detune", "inf", true, 1},
      {"plus linear", "op2.rightCurve", "+ Linear", true, 1},
      {"minus linear", "op2.rightCurve", "\xE2\x88\x92 Linear", true, 0},
      {"comma is no decimal point", "master.level", "0,5", true, 0},
  };
  for (const auto& c : kCases) {
    // No normalized value is -1, so finding it afterwards proves that a refused text left the
    // output untouched.
    double v = -1;
    EXPECT_EQ(ostraParamReadDisplayText(rowOf(c.path), c.text, v), c.ok) << c.name;
    EXPECT_EQ(v, c.ok ? c.v : -1) << c.name;
  }
}

TEST(ParamText, IgnoresProcessLocale) {
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma could be made";
  EXPECT_EQ(ostraParamDisplayText(rowOf("master.level"), 0.72), "0.72");
  double v = 0;
  // A reader bound to the process locale would stop at the point and give 0.
  ASSERT_TRUE(ostraParamReadDisplayText(rowOf("master.level"), "0.25", v));
  EXPECT_EQ(v, 0.25);
}

TEST(ParamText, EveryRowReadsBackItsDefault) {
  for (const auto& row : OSTRA_PARAMS) {
    double v = -1;
    // A default that needs more digits than its text shows would come back changed and fail here.
    ASSERT_TRUE(ostraParamReadDisplayText(row, ostraParamDisplayText(row, row.defaultNormalized), v))
        << row.path;
    EXPECT_EQ(v, row.defaultNormalized) << row.path;
  }
}

} // namespace
} // namespace ostra
