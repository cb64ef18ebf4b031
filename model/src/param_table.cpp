/*
 * Exposes the constant rows as the run-time parameter table and converts values with each row's
 * own kind, range, step and option count, using the rules that also produced the normalized
 * defaults.
 */
#include "model/param_table.h"

#include "param_rows.h"
#include "param_rules.h"

namespace ostra {

const ostra_param_desc (&OSTRA_PARAMS)[OSTRA_PARAM_COUNT] = param_rows::kRows;

double ostra_param_normalize(const ostra_param_desc& r, double plain) {
  return rules::normalize(r.kind, r.min, r.max, r.optionCount, plain);
}

double ostra_param_to_plain(const ostra_param_desc& r, double normalized) {
  return rules::toPlain(r.kind, r.min, r.max, r.step, r.optionCount, normalized);
}

// Scans for an exact match; callers must test for -1 before indexing the table.
int ostraParamIndexForPath(std::string_view path) {
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) {
    if (path == OSTRA_PARAMS[i].path) return static_cast<int>(i);
  }
  return -1;
}

} // namespace ostra
