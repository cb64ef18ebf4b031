// Optional on a view: the host tells it the display's scale factor.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {

class IPlugViewContentScaleSupport : public FUnknown {
public:
    using ScaleFactor = float;
    virtual tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IPlugViewContentScaleSupport, 0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F)

} // namespace Steinberg
