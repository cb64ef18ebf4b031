// The host parameter over one row of the parameter table.
#pragma once

#include "model/param_table.h"
#include "model/param_text.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace ostra {

class OstraParameter : public Steinberg::Vst::Parameter {
public:
  // The row is not owned; table rows live for the whole process.
  explicit OstraParameter(const ostra_param_desc& row);
  ~OstraParameter() override;

  void toString(Steinberg::Vst::ParamValue normalized,
                Steinberg::Vst::String128 string) const override;
  bool fromString(const Steinberg::Vst::TChar* string,
                  Steinberg::Vst::ParamValue& normalized) const override;
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const override;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

  const ostra_param_desc& row() const { return row_; }

private:
  const ostra_param_desc& row_;
};

} // namespace ostra
