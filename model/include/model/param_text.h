// Display texts of parameter values: what the host shows and what it reads back.
#pragma once

#include "model/param_table.h"

#include <string>

namespace ostra {

// The display text of a normalized value, as UTF-8 (what toString hands the host).
std::string ostraParamDisplayText(const ostra_param_desc& row, double normalized);
// Reads a display text back; false (and `normalized` untouched) when nothing can be read.
bool ostraParamReadDisplayText(const ostra_param_desc& row, const std::string& text,
                               double& normalized);

} // namespace ostra
