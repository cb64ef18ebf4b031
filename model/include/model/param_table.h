// The synthesizer's 164 parameters: one row per parameter, the row index being
// the parameter id, the host parameter tag and the kernel's parameter index.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostra {

inline constexpr uint32_t OSTRA_PARAM_COUNT = 164;
inline constexpr uint32_t OSTRA_PARAM_OPERATOR_BASE = 19;   // "op1.enabled"
inline constexpr uint32_t OSTRA_PARAM_OPERATOR_STRIDE = 22; // rows per operator
inline constexpr uint32_t OSTRA_PARAM_PERFORMANCE_BASE = 151; // "master.level"

enum ostra_param_kind : uint32_t {
  OSTRA_PARAM_KIND_RANGE = 0,
  OSTRA_PARAM_KIND_LIST = 1,
  OSTRA_PARAM_KIND_TOGGLE = 2,
};

struct ostra_param_desc {
  uint32_t id;
  const char* path;
  const char* name;
  const char* group;
  uint32_t kind; // any value but list and toggle behaves as a range
  double min;
  double max;
  double step; // 0: continuous
  double defaultPlain;
  double defaultNormalized;
  const char* units;
  int32_t optionCount;
  const char* const* options;
};

extern const ostra_param_desc (&OSTRA_PARAMS)[OSTRA_PARAM_COUNT];

// Plain value (what the kernel, the documents and the page use) to normalized (0..1).
double ostra_param_normalize(const ostra_param_desc& row, double plain);
// Normalized value to plain value; OstraParameter::toPlain, the kernel engine and
// the controller all go through this one rule.
double ostra_param_to_plain(const ostra_param_desc& row, double normalized);

// Row index of an exact, case-sensitive path; -1 when no row has it.
int ostraParamIndexForPath(std::string_view path);

// Row id of field `offset` (0..21) of operator `op` (1..6).
constexpr uint32_t ostraOperatorParamId(uint32_t op, uint32_t offset) {
  return OSTRA_PARAM_OPERATOR_BASE + OSTRA_PARAM_OPERATOR_STRIDE * (op - 1) + offset;
}

} // namespace ostra
