// The rows of the parameter table as constant data, for code that needs them
// at compile time (the factory voices are normalized by the table's own rule).
#pragma once

#include "model/param_table.h"
#include "param_rules.h"

namespace ostra::param_rows {

// Builds one descriptor as a constant. The caller gives the default as a plain value and the
// normalized default is derived from it, so the two cannot drift apart. For LFO Speed, 35 in 0 to
// 99 becomes 35 / 99, about 0.354; for Transpose, 24 in 0 to 48 becomes 0.5. Rows without a unit
// or options leave off the trailing arguments and get an empty unit, a count of 0 and a null
// option pointer.
constexpr ostra_param_desc row(uint32_t id, const char* path, const char* name, const char* group,
                               uint32_t kind, double min, double max, double step, double def,
                               const char* units = "", int32_t optionCount = 0,
                               const char* const* options = nullptr) {
  // The initializer is positional, so its order must follow the fields of ostra_param_desc;
  // swapping two neighbouring doubles would still compile and give a wrong table. Note that the
  // normalized default sits between the plain default and the units. The step is not passed to
  // normalize, so a default that is off its step grid would be stored as written, and would change
  // once converted back to plain.
  return ostra_param_desc{id,
                          path,
                          name,
                          group,
                          kind,
                          min,
                          max,
                          step,
                          def,
                          rules::normalize(kind, min, max, optionCount, def),
                          units,
                          optionCount,
                          options};
}

constexpr uint32_t kRange = OSTRA_PARAM_KIND_RANGE;
// A list's plain value is the option index, and its normalized value is the index divided by the
// count minus one. The conversions use the option count and ignore min, max and step, so a row's
// max has to be kept at count minus one by hand. With three options the normalized points are 0,
// 0.5 and 1, and 0.3 reads back as floor(2 * 0.3 + 0.5) = 1.
constexpr uint32_t kList = OSTRA_PARAM_KIND_LIST;
// A toggle also ignores its range and step. Any plain value other than 0 normalizes to 1, and on
// the way back 0.5 and above is on, so 0.49 gives 0.
constexpr uint32_t kToggle = OSTRA_PARAM_KIND_TOGGLE;

// Option arrays are named after the row that uses them.
inline constexpr const char* ostra_param_16_options[6] = {"Triangle", "Saw Down", "Saw Up",
                                               "Square",   "Sine",     "Sample & Hold"};
// The position is the plain value, so the order must stay as it is: reordering would give stored
// values another meaning. Adding a fourth mode also moves the normalized points, as Monophonic
// would go from 1 / 2 to 1 / 3.
inline constexpr const char* ostra_param_152_options[3] = {"Polyphonic", "Monophonic", "Mono Legato"};
// These texts are also accepted as input and compared exactly, case included: "Low" gives 1 / 2 =
// 0.5, while "low" matches no option.
inline constexpr const char* ostra_param_154_options[3] = {"Last", "Low", "High"};
// The row receives this array as a bare pointer, so nothing ties its length to the count of 3
// written in the row. Both must change together, or lookups would stop short or run past the end.
inline constexpr const char* ostra_param_155_options[3] = {"Off", "Always", "Legato Only"};

// The curve names begin with U+2212 MINUS SIGN.
#define OSTRA_CURVE_OPTIONS(ID)                                                                \
  inline constexpr const char* ostra_param_##ID##_options[4] = {"\xE2\x88\x92 Linear",                    \
                                                     "\xE2\x88\x92 Exponential",               \
                                                     "+ Exponential", "+ Linear"};
// Each number is an operator's first id plus 12 for the left curve or plus 13 for the right:
// operator 1 starts at 19 and gives 31 and 32, operator 2 starts 22 later at 41 and gives 53 and
// 54. The last operator starts at 129, gives 141 and 142, and ends at id 150, just before row 151.
// If rows are added to an operator, these numbers, the first ids in kRows and the ids after them
// must all move.
OSTRA_CURVE_OPTIONS(31)
OSTRA_CURVE_OPTIONS(32)
OSTRA_CURVE_OPTIONS(53)
OSTRA_CURVE_OPTIONS(54)
OSTRA_CURVE_OPTIONS(75)
OSTRA_CURVE_OPTIONS(76)
OSTRA_CURVE_OPTIONS(97)
OSTRA_CURVE_OPTIONS(98)
OSTRA_CURVE_OPTIONS(119)
OSTRA_CURVE_OPTIONS(120)
OSTRA_CURVE_OPTIONS(141)
OSTRA_CURVE_OPTIONS(142)
#undef OSTRA_CURVE_OPTIONS

// The 22 rows of operator N, whose first id is B; only operator 1 sounds by default.
#define OSTRA_OPERATOR_ROWS(N, B, LC, RC)                                                      \
  row(B + 0, "op" #N ".enabled", "Operator Switch", "Operator " #N, kToggle, 0, 1, 0, 1),      \
      row(B + 1, "op" #N ".rate1", "EG Rate 1", "Operator " #N, kRange, 0, 99, 1, 99),         \
      row(B + 2, "op" #N ".rate2", "EG Rate 2", "Operator " #N, kRange, 0, 99, 1, 99),         \
      row(B + 3, "op" #N ".rate3", "EG Rate 3", "Operator " #N, kRange, 0, 99, 1, 99),         \
      row(B + 4, "op" #N ".rate4", "EG Rate 4", "Operator " #N, kRange, 0, 99, 1, 99),         \
      row(B + 5, "op" #N ".level1", "EG Level 1", "Operator " #N, kRange, 0, 99, 1, 99),       \
      row(B + 6, "op" #N ".level2", "EG Level 2", "Operator " #N, kRange, 0, 99, 1, 99),       \
      row(B + 7, "op" #N ".level3", "EG Level 3", "Operator " #N, kRange, 0, 99, 1, 99),       \
      row(B + 8, "op" #N ".level4", "EG Level 4", "Operator " #N, kRange, 0, 99, 1, 0),        \
      row(B + 9, "op" #N ".breakpoint", "Level Scaling Breakpoint", "Operator " #N, kRange, 0, \
          99, 1, 39),                                                                          \
      row(B + 10, "op" #N ".leftDepth", "Level Scaling Left Depth", "Operator " #N, kRange, 0, \
          99, 1, 0),                                                                           \
      row(B + 11, "op" #N ".rightDepth", "Level Scaling Right Depth", "Operator " #N, kRange,  \
          0, 99, 1, 0),                                                                        \
      row(B + 12, "op" #N ".leftCurve", "Level Scaling Left Curve", "Operator " #N, kList, 0,  \
          3, 0, 0, "", 4, LC),                                                                 \
      row(B + 13, "op" #N ".rightCurve", "Level Scaling Right Curve", "Operator " #N, kList,   \
          0, 3, 0, 0, "", 4, RC),                                                              \
      row(B + 14, "op" #N ".rateScaling", "Keyboard Rate Scaling", "Operator " #N, kRange, 0,  \
          7, 1, 0),                                                                            \
      row(B + 15, "op" #N ".ampModSensitivity", "Amp Mod Sensitivity", "Operator " #N, kRange, \
          0, 3, 1, 0),                                                                         \
      row(B + 16, "op" #N ".keyVelocitySensitivity", "Key Velocity Sensitivity",               \
          "Operator " #N, kRange, 0, 7, 1, 0),                                                 \
      row(B + 17, "op" #N ".outputLevel", "Operator Output Level", "Operator " #N, kRange, 0,  \
          99, 1, (N) == 1 ? 99 : 0),                                                           \
      row(B + 18, "op" #N ".oscMode", "Oscillator Mode", "Operator " #N, kToggle, 0, 1, 0, 0), \
      row(B + 19, "op" #N ".coarse", "Frequency Coarse", "Operator " #N, kRange, 0, 31, 1, 1), \
      row(B + 20, "op" #N ".fine", "Frequency Fine", "Operator " #N, kRange, 0, 99, 1, 0),     \
      row(B + 21, "op" #N ".detune", "Oscillator Detune", "Operator " #N, kRange, -7, 7, 1, 0)

inline constexpr ostra_param_desc kRows[OSTRA_PARAM_COUNT] = {
    row(0, "voice.algorithm", "Algorithm", "Voice", kRange, 1, 32, 1, 1),
    row(1, "voice.feedback", "Feedback", "Voice", kRange, 0, 7, 1, 0),
    row(2, "voice.oscKeySync", "Oscillator Key Sync", "Voice", kToggle, 0, 1, 0, 1),
    row(3, "pitch.rate1", "Pitch EG Rate 1", "Pitch Envelope", kRange, 0, 99, 1, 99),
    row(4, "pitch.rate2", "Pitch EG Rate 2", "Pitch Envelope", kRange, 0, 99, 1, 99),
    row(5, "pitch.rate3", "Pitch EG Rate 3", "Pitch Envelope", kRange, 0, 99, 1, 99),
    row(6, "pitch.rate4", "Pitch EG Rate 4", "Pitch Envelope", kRange, 0, 99, 1, 99),
    row(7, "pitch.level1", "Pitch EG Level 1", "Pitch Envelope", kRange, 0, 99, 1, 50),
    row(8, "pitch.level2", "Pitch EG Level 2", "Pitch Envelope", kRange, 0, 99, 1, 50),
    row(9, "pitch.level3", "Pitch EG Level 3", "Pitch Envelope", kRange, 0, 99, 1, 50),
    row(10, "pitch.level4", "Pitch EG Level 4", "Pitch Envelope", kRange, 0, 99, 1, 50),
    row(11, "lfo.speed", "LFO Speed", "LFO", kRange, 0, 99, 1, 35),
    row(12, "lfo.delay", "LFO Delay", "LFO", kRange, 0, 99, 1, 0),
    row(13, "lfo.pitchModDepth", "LFO Pitch Mod Depth", "LFO", kRange, 0, 99, 1, 0),
    row(14, "lfo.ampModDepth", "LFO Amp Mod Depth", "LFO", kRange, 0, 99, 1, 0),
    row(15, "lfo.pitchModSensitivity", "LFO Pitch Mod Sensitivity", "LFO", kRange, 0, 7, 1, 3),
    row(16, "lfo.waveform", "LFO Waveform", "LFO", kList, 0, 5, 0, 4, "", 6,
        ostra_param_16_options),
    row(17, "lfo.sync", "LFO Key Sync", "LFO", kToggle, 0, 1, 0, 1),
    row(18, "voice.transpose", "Transpose", "Voice", kRange, 0, 48, 1, 24),
    OSTRA_OPERATOR_ROWS(1, 19, ostra_param_31_options, ostra_param_32_options),
    OSTRA_OPERATOR_ROWS(2, 41, ostra_param_53_options, ostra_param_54_options),
    OSTRA_OPERATOR_ROWS(3, 63, ostra_param_75_options, ostra_param_76_options),
    OSTRA_OPERATOR_ROWS(4, 85, ostra_param_97_options, ostra_param_98_options),
    OSTRA_OPERATOR_ROWS(5, 107, ostra_param_119_options, ostra_param_120_options),
    OSTRA_OPERATOR_ROWS(6, 129, ostra_param_141_options, ostra_param_142_options),
    row(151, "master.level", "Output", "Master", kRange, 0, 1, 0, 0.72),
    row(152, "voice.mode", "Voice Mode", "Performance", kList, 0, 2, 0, 0, "", 3,
        ostra_param_152_options),
    row(153, "voice.polyphony", "Polyphony", "Performance", kRange, 1, 12, 1, 12),
    row(154, "voice.notePriority", "Mono Note Priority", "Performance", kList, 0, 2, 0, 0, "", 3,
        ostra_param_154_options),
    row(155, "portamento.mode", "Portamento Mode", "Performance", kList, 0, 2, 0, 0, "", 3,
        ostra_param_155_options),
    row(156, "portamento.time", "Portamento Time", "Performance", kRange, 0, 2, 0.001, 0.08, "s"),
    row(157, "portamento.glissando", "Portamento Glissando", "Performance", kToggle, 0, 1, 0, 0),
    row(158, "unison.voices", "Unison Voices", "Performance", kRange, 1, 4, 1, 1),
    row(159, "unison.detune", "Unison Detune", "Performance", kRange, 0, 50, 0.1, 12, "cent"),
    row(160, "unison.spread", "Unison Spread", "Performance", kRange, 0, 1, 0.01, 0.65),
    row(161, "pitchBend.range", "Pitch Bend Range", "Performance", kRange, 0, 24, 1, 2, "st"),
    row(162, "pitchBend.value", "Virtual Pitch Bend", "Performance", kRange, -1, 1, 0.001, 0),
    row(163, "tuning.master", "Master Tune", "Performance", kRange, -100, 100, 0.1, 0, "cent"),
};
#undef OSTRA_OPERATOR_ROWS

} // namespace ostra::param_rows
