/*
 * Turns a normalized value into display text and reads such text back. Toggles use words, lists
 * use option names where the row has them, and the rest is shown as a plain number. Reading tries
 * the words and names first and then a number, so a list index is accepted too.
 */
#include "model/param_text.h"

#include "model/number_text.h"

#include <cmath>

namespace ostra {
namespace {

bool hasOptionArray(const ostra_param_desc& row) {
  return row.kind == OSTRA_PARAM_KIND_LIST && row.options != nullptr;
}

} // namespace

std::string ostraParamDisplayText(const ostra_param_desc& row, double v) {
  if (row.kind == OSTRA_PARAM_KIND_TOGGLE) return v >= 0.5 ? "on" : "off";
  double plain = ostra_param_to_plain(row, v);
  if (row.kind == OSTRA_PARAM_KIND_LIST) {
    // a NaN has no index: the empty text, as for an index out of range
    if (!std::isfinite(plain)) return {};
    double index = std::trunc(plain);
    if (hasOptionArray(row)) {
      if (index < 0 || index >= row.optionCount) return {};
      const char* name = row.options[static_cast<int32_t>(index)];
      return name ? name : "";
    }
    plain = index;
  }
  std::string text;
  appendShortestDecimal(text, plain);
  return text;
}

bool ostraParamReadDisplayText(const ostra_param_desc& row, const std::string& text,
                               double& normalized) {
  if (row.kind == OSTRA_PARAM_KIND_TOGGLE) {
    if (text == "on" || text == "true") {
      normalized = 1;
      return true;
    }
    if (text == "off" || text == "false") {
      normalized = 0;
      return true;
    }
  }
  if (hasOptionArray(row)) {
    for (int32_t i = 0; i < row.optionCount; ++i) {
      if (row.options[i] && text == row.options[i]) {
        // The third of three options gives 2 / 2 = 1; a single option would divide by zero, so it
        // gives 0.
        normalized = row.optionCount == 1 ? 0.0 : static_cast<double>(i) / (row.optionCount - 1);
        return true;
      }
    }
  }
  double plain;
  // The result is compared only with 0, so text after the number does not reject it.
  if (readDecimalPrefix(text.c_str(), plain) == 0) return false;
  if (std::isnan(plain)) return false; // "nan" names no value
  normalized = ostra_param_normalize(row, plain);
  return true;
}

} // namespace ostra
