// The host's identity and its object factory (messages, attribute lists).
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

class IHostApplication : public FUnknown {
public:
    virtual tresult PLUGIN_API getName(String128 name) = 0;
    // A plug-in asks for a message by passing IMessage's id as both cid and iid.
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IHostApplication, 0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5)

// A new host message with one reference for the caller, or null.
inline IMessage* allocateMessage(IHostApplication* host)
{
    if (!host)
        return nullptr;
    TUID iid;
    IMessage::iid.toTUID(iid);
    void* obj = nullptr;
    if (host->createInstance(iid, iid, &obj) != kResultOk)
        return nullptr;
    return static_cast<IMessage*>(obj);
}

} // namespace Steinberg::Vst
