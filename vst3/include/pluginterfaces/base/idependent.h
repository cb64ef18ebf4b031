// Change notification between objects inside the plug-in.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {

class IDependent : public FUnknown {
public:
    // The message is a plain int32, so an object can also send values outside ChangeMessage;
    // receivers should ignore the ones they do not know.
    virtual void PLUGIN_API update(FUnknown* changedUnknown, int32 message) = 0;

    enum ChangeMessage {
        kWillChange,
        kChanged,
        kDestroyed,
        kWillDestroy,
        // Equals 3, so private messages numbered from 4 do not clash.
        kStdChangeMessageLast = kWillDestroy
    };

    static const FUID iid;
};

DECLARE_CLASS_IID(IDependent, 0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E)

} // namespace Steinberg
