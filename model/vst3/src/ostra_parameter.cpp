/*
 * Presents one row of the parameter table to a VST3 host. The constructor copies the row's
 * description into the SDK's info record, while text and value conversions are passed on to the
 * table's own functions with the row. The row must therefore outlive the parameter.
 */
#include "model/ostra_parameter.h"

#include "model/param_text.h"
#include "public.sdk/source/vst/utility/stringconvert.h"


namespace ostra {

using Steinberg::Vst::ParamValue;
using Steinberg::Vst::ParameterInfo;

namespace {

constexpr Steinberg::uint32 kHostTextUnits = 128; // String128

// VST3 counts steps, not states: a list of 5 options has 4, and 0 means continuous. A list with
// fewer than two options reports 1 so that it is not taken for continuous.
Steinberg::int32 stepCountOf(const ostra_param_desc& row) {
  switch (row.kind) {
  case OSTRA_PARAM_KIND_LIST: return row.optionCount >= 2 ? row.optionCount - 1 : 1;
  case OSTRA_PARAM_KIND_TOGGLE: return 1;
  default: return 0; // ranges are offered as continuous, also with a step
  }
}

} // namespace

OstraParameter::OstraParameter(const ostra_param_desc& row) : row_(row) {
  info.id = row.id;
  VST3::StringConvert::convert(row.name, info.title);
  VST3::StringConvert::convert(row.name, info.shortTitle);
  // A row may have no units; the host then gets an empty text.
  VST3::StringConvert::convert(row.units ? row.units : "", info.units);
  info.stepCount = stepCountOf(row);
  info.defaultNormalizedValue = row.defaultNormalized;
  info.unitId = Steinberg::Vst::kRootUnitId;
  info.flags = ParameterInfo::kCanAutomate;
  // The default in `info` only describes the parameter, so the current value is set separately.
  setNormalized(row.defaultNormalized);
}

OstraParameter::~OstraParameter() = default;

void OstraParameter::toString(ParamValue normalized, Steinberg::Vst::String128 string) const {
  VST3::StringConvert::convert(ostraParamDisplayText(row_, normalized), string,
                               kHostTextUnits);
}

bool OstraParameter::fromString(const Steinberg::Vst::TChar* string,
                                ParamValue& normalized) const {
  if (!string) return false;
  // The limit stops the read after 128 units if the host's text has no terminator.
  return ostraParamReadDisplayText(row_, VST3::StringConvert::convert(string, kHostTextUnits),
                                   normalized);
}

ParamValue OstraParameter::toPlain(ParamValue normalized) const {
  return ostra_param_to_plain(row_, normalized);
}

ParamValue OstraParameter::toNormalized(ParamValue plainValue) const {
  return ostra_param_normalize(row_, plainValue);
}

} // namespace ostra
