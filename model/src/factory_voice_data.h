// Factory voices are authored as plain values and normalized by the table's own
// rule at compile time, so every stored value is an exact image of a plain value.
#pragma once

#include "model/factory_presets.h"
#include "model/param_table.h"
#include "param_rows.h"

#include <array>
#include <cstdint>

namespace ostra {
namespace factory {

// These values map one to one onto parameter rows 0 to 18, so position in the list is the row
// number.
inline constexpr uint32_t kGlobalRows = 19;   // "voice.algorithm" .. "voice.transpose"
// With the enabled row at offset 0 an operator takes 22 rows, and 19 + 6 * 22 = 151, which is
// exactly where the rows left at their defaults begin.
inline constexpr uint32_t kOperatorFields = 21; // operator offsets 1..21 ("enabled" is always on)

// Plain values as a person would read them, before any scaling. Both arrays are positional: a
// value left out of a braced list shifts the later ones down and silently fills the end with 0,
// while one too many fails to compile. Signed bytes allow negative detune, and a constant above
// 127 is rejected as narrowing.
struct VoicePlain {
  int8_t global[kGlobalRows];
  int8_t op[6][kOperatorFields];
};

using NormalizedVoice = std::array<double, OSTRA_PARAM_COUNT>;

// Taking kind, range and option count from the row itself keeps voices in step with the parameter
// table: if a row's range changes, the stored values are recomputed at the next build.
constexpr double normalizedRow(uint32_t id, double plain) {
  // During constant evaluation an id outside the row table is a compile error, not a stray read.
  const ostra_param_desc& r = param_rows::kRows[id];
  return rules::normalize(r.kind, r.min, r.max, r.optionCount, plain);
}

// Rows 151-163 keep their defaults: the voices differ only in rows 0-150.
constexpr NormalizedVoice normalizeVoice(const VoicePlain& v) {
  // Zero-filled first because a constexpr result may not contain unset elements; the three steps
  // below then write the global, operator and performance rows.
  NormalizedVoice out{};
  for (uint32_t i = 0; i < kGlobalRows; ++i) out[i] = normalizedRow(i, v.global[i]);
  // Operators are numbered from 1 for ostraOperatorParamId, hence the op - 1 when reading the
  // voice.
  for (uint32_t op = 1; op <= 6; ++op) {
    uint32_t base = ostraOperatorParamId(op, 0);
    // The plain value 1 switches the operator on. VoicePlain has no slot for it, so a factory
    // voice silences an operator through its output level instead.
    out[base] = normalizedRow(base, 1);
    // Offset k reads field k - 1, because offset 0 is the enabled row. For op 2, k = 17 takes
    // v.op[1][16], the output level.
    for (uint32_t k = 1; k <= kOperatorFields; ++k)
      out[base + k] = normalizedRow(base + k, v.op[op - 1][k - 1]);
  }
  // Copied directly, as the table already stores these defaults in normalized form; passing them
  // through normalizedRow would scale them twice.
  for (uint32_t i = OSTRA_PARAM_PERFORMANCE_BASE; i < OSTRA_PARAM_COUNT; ++i)
    out[i] = param_rows::kRows[i].defaultNormalized;
  return out;
}

} // namespace factory

// A const object at namespace scope is local to its source file unless first declared extern, so
// these declarations are what let the preset table link to the arrays. Each number needs exactly
// one definition, and its element count is fixed by OSTRA_PARAM_COUNT.
extern const factory::NormalizedVoice ostra_factory_preset_0_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_1_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_2_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_3_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_4_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_5_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_6_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_7_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_8_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_9_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_10_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_11_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_12_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_13_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_14_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_15_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_16_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_17_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_18_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_19_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_20_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_21_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_22_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_23_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_24_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_25_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_26_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_27_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_28_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_29_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_30_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_31_normalized_values;
// Numbers from 32 up belong to the rom1b ids in the preset table, with 32 paired to
// mark-i-rom1b-01.
extern const factory::NormalizedVoice ostra_factory_preset_32_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_33_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_34_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_35_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_36_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_37_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_38_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_39_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_40_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_41_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_42_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_43_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_44_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_45_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_46_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_47_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_48_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_49_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_50_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_51_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_52_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_53_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_54_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_55_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_56_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_57_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_58_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_59_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_60_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_61_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_62_normalized_values;
extern const factory::NormalizedVoice ostra_factory_preset_63_normalized_values;

} // namespace ostra
