// Host-created messages and the connection points that carry them.
#pragma once

#include "pluginterfaces/vst/ivstattributes.h"

namespace Steinberg::Vst {

// Carries a string id and an attribute list from one half of a plug-in to the other. The sender
// obtains a message from the host, sets its id, fills the list from getAttributes() and passes it
// to the peer's notify(), which chooses its handling by the id.
class IMessage : public FUnknown {
public:
    virtual FIDString PLUGIN_API getMessageID() = 0;
    virtual void PLUGIN_API setMessageID(FIDString id) = 0;
    // Not add-ref'ed for the caller.
    virtual IAttributeList* PLUGIN_API getAttributes() = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IMessage, 0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613)

class IConnectionPoint : public FUnknown {
public:
    virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API notify(IMessage* message) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IConnectionPoint, 0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1)

} // namespace Steinberg::Vst
