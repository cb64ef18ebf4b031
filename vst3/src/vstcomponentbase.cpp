/*
 * Links one half of a plug-in to the host and to its peer half, and carries messages between the
 * halves. initialize stores the host context, from which allocateMessage creates messages, and
 * connect stores the peer that sendMessage delivers to. Sending therefore needs both calls first,
 * and stops working after terminate. Text travels as a UTF-16 attribute and reaches receiveText as
 * UTF-8.
 */
#include "public.sdk/source/vst/vstcomponentbase.h"

#include "public.sdk/source/vst/utility/stringconvert.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <cstring>

namespace Steinberg::Vst {

namespace {
constexpr const char* kTextMessageId = "TextMessage";
constexpr const char* kTextAttribute = "Text";
// Counts UTF-16 units with the terminator, so 255 are left for text; sender and receiver both rely
// on it.
constexpr uint32 kTextUnits = 256;
} // namespace

ComponentBase::ComponentBase() = default;

ComponentBase::~ComponentBase() = default;

tresult PLUGIN_API ComponentBase::initialize(FUnknown* context)
{
    // Once a context is stored, a second call is refused until terminate clears it.
    if (hostContext)
        return kResultFalse;
    hostContext = context;
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::terminate()
{
    hostContext = nullptr;
    if (peerConnection) {
        // The local pointer keeps the peer alive during the call. The member is cleared first so
        // that a disconnect coming back from the peer finds nothing to undo.
        IPtr<IConnectionPoint> peer = peerConnection;
        peerConnection = nullptr;
        peer->disconnect(this);
    }
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::connect(IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    if (peerConnection)
        return kResultFalse;
    peerConnection = other;
    return kResultOk;
}

tresult PLUGIN_API ComponentBase::disconnect(IConnectionPoint* other)
{
    if (peerConnection && other == peerConnection.get()) {
        peerConnection = nullptr;
        return kResultOk;
    }
    return kResultFalse;
}

tresult PLUGIN_API ComponentBase::notify(IMessage* message)
{
    if (!message)
        return kInvalidArgument;
    const FIDString id = message->getMessageID();
    if (id && std::strcmp(id, kTextMessageId) == 0) {
        IAttributeList* attributes = message->getAttributes();
        TChar text[kTextUnits] = {};
        // The size is in bytes: 512 for 256 units of two bytes.
        if (attributes && attributes->getString(kTextAttribute, text, sizeof(text)) == kResultOk) {
            text[kTextUnits - 1] = 0;
            const std::string utf8 = VST3::StringConvert::convert(text);
            return receiveText(utf8.c_str());
        }
    }
    return kResultFalse;
}

IMessage* ComponentBase::allocateMessage() const
{
    FUnknownPtr<IHostApplication> host(hostContext);
    return Vst::allocateMessage(host);
}

tresult ComponentBase::sendMessage(IMessage* message) const
{
    if (message && peerConnection)
        return peerConnection->notify(message);
    return kResultFalse;
}

tresult ComponentBase::sendTextMessage(const char8* text) const
{
    // owned takes over the reference from allocateMessage, so the message is released on every
    // return path.
    IPtr<IMessage> message = owned(allocateMessage());
    if (!message)
        return kResultFalse;
    message->setMessageID(kTextMessageId);
    std::u16string wide = VST3::StringConvert::convert(std::string(text ? text : ""));
    // Cut to what the receiver's buffer holds: 300 units arrive as 255.
    if (wide.size() > kTextUnits - 1)
        wide.resize(kTextUnits - 1);
    if (IAttributeList* attributes = message->getAttributes())
        attributes->setString(kTextAttribute, wide.c_str());
    return sendMessage(message);
}

tresult ComponentBase::sendMessageID(const char8* messageID) const
{
    IPtr<IMessage> message = owned(allocateMessage());
    if (!message)
        return kResultFalse;
    message->setMessageID(messageID);
    return sendMessage(message);
}

tresult ComponentBase::receiveText(const char8* /*text*/)
{
    return kResultOk;
}

} // namespace Steinberg::Vst
