// What the resolver needs of one binding beyond ccApplyNormalized: its plain
// range, the images of its ends, and the controller value nearest a parameter value.
#pragma once

#include "model/cc_map.h"
#include "model/param_table.h"

namespace ostra::cc {

struct PlainRange {
  double lo; // plain value at controller value 0
  double hi; // plain value at controller value 127
};

// The binding's own bounds where it has finite ones, else the row's.
PlainRange plainRange(const CcBinding& binding, const ostra_param_desc& row);

// A plain value normalized by the row's kind (a toggle turns on from 0.5).
double normalizeByKind(const ostra_param_desc& row, double plain);

// The controller value 0..127 whose result lies closest to `normalized`; the
// lowest one on equal distances.
int nearestControllerValue(const CcBinding& binding, const ostra_param_desc& row,
                           double normalized);

} // namespace ostra::cc
