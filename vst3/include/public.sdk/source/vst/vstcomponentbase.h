// Base of both components: the host context and the connection to the peer.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace Steinberg::Vst {

class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint {
public:
    ComponentBase();
    ~ComponentBase() override;

    // Keeps the context; kResultFalse when one is already held.
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // `other` is the host's proxy for the peer, kept until disconnect().
    tresult PLUGIN_API connect(IConnectionPoint* other) override;
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override;
    // Handles "TextMessage" (attribute "Text") through receiveText(); kResultFalse otherwise.
    tresult PLUGIN_API notify(IMessage* message) override;

    FUnknown* getHostContext() const { return hostContext; }
    IConnectionPoint* getPeer() const { return peerConnection; }

    // A host message with one reference for the caller; null when the context
    // is no host application or it has none to give.
    IMessage* allocateMessage() const;
    tresult sendMessage(IMessage* message) const;
    // Sends "TextMessage" with the text (UTF-8, cut to 255 characters) as "Text".
    tresult sendTextMessage(const char8* text) const;
    tresult sendMessageID(const char8* messageID) const;
    virtual tresult receiveText(const char8* text);

    OBJ_METHODS(ComponentBase, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IPluginBase)
    DEF_INTERFACE(IConnectionPoint)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

protected:
    IPtr<FUnknown> hostContext;
    IPtr<IConnectionPoint> peerConnection;
};

} // namespace Steinberg::Vst
