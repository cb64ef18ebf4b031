/*
 * Provides the message a plug-in sends between its components and the attribute list that carries
 * the contents. Each setter builds a value marked with its kind and hands it to store; each getter
 * goes through find, which wants both the id and the kind to match. Strings and binary data are
 * copied in, so the caller may free its own afterwards.
 */
#include "host/messages.h"

#include <algorithm>
#include <cstring>

namespace ostra::host {

using namespace Steinberg;

// An attribute of another kind counts as absent: getFloat does not convert what setInt stored. The
// pointer leads into the map, so use it before the list changes.
const HostAttributeList::Value* HostAttributeList::find(AttrID id, Kind kind) const
{
    if (!id)
        return nullptr;
    const auto it = values.find(id);
    if (it == values.end() || it->second.kind != kind)
        return nullptr;
    return &it->second;
}

tresult HostAttributeList::store(AttrID id, Value value)
{
    if (!id)
        return kInvalidArgument;
    // Replaces the whole value, kind included. After setInt and then setFloat on one id, getInt
    // fails.
    values[id] = std::move(value);
    return kResultTrue;
}

tresult PLUGIN_API HostAttributeList::setInt(AttrID id, int64 value)
{
    Value v;
    v.kind = Kind::Int;
    v.integer = value;
    return store(id, std::move(v));
}

tresult PLUGIN_API HostAttributeList::getInt(AttrID id, int64& value)
{
    const Value* v = find(id, Kind::Int);
    if (!v)
        return kResultFalse;
    value = v->integer;
    return kResultTrue;
}

tresult PLUGIN_API HostAttributeList::setFloat(AttrID id, double value)
{
    Value v;
    v.kind = Kind::Float;
    v.number = value;
    return store(id, std::move(v));
}

tresult PLUGIN_API HostAttributeList::getFloat(AttrID id, double& value)
{
    const Value* v = find(id, Kind::Float);
    if (!v)
        return kResultFalse;
    value = v->number;
    return kResultTrue;
}

tresult PLUGIN_API HostAttributeList::setString(AttrID id, const Vst::TChar* string)
{
    if (!string)
        return kInvalidArgument;
    Value v;
    v.kind = Kind::String;
    v.text = string;
    return store(id, std::move(v));
}

tresult PLUGIN_API HostAttributeList::getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const Value* v = find(id, Kind::String);
    // The size is in bytes, the text in 16-bit units: 10 bytes hold 5 units, that is 4 characters
    // and the final zero.
    const size_t capacity = sizeInBytes / sizeof(Vst::TChar);
    if (!v || !string || capacity == 0)
        return kResultFalse;
    // Longer text is cut to fit and still reported as a success.
    const size_t n = std::min(v->text.size(), capacity - 1);
    std::memcpy(string, v->text.data(), n * sizeof(Vst::TChar));
    string[n] = 0;
    return kResultTrue;
}

tresult PLUGIN_API HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null is fine with a size of 0 and stores an empty payload.
    if (!data && sizeInBytes > 0)
        return kInvalidArgument;
    Value v;
    v.kind = Kind::Binary;
    const auto* bytes = static_cast<const unsigned char*>(data);
    v.bytes.assign(bytes, bytes + sizeInBytes);
    return store(id, std::move(v));
}

tresult PLUGIN_API HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Value* v = find(id, Kind::Binary);
    if (!v)
        return kResultFalse;
    // an empty payload still answers with a valid pointer
    static const unsigned char kEmpty = 0;
    // No copy is made: the pointer leads into the stored value and must not be used once the
    // attribute is set again or the list is gone.
    data = v->bytes.empty() ? &kEmpty : v->bytes.data();
    sizeInBytes = static_cast<uint32>(v->bytes.size());
    return kResultTrue;
}

// owned takes over the new list's first reference without adding one, so the list is released with
// the message unless someone else holds it.
HostMessage::HostMessage() : attributes(owned(new HostAttributeList())) {}

FIDString PLUGIN_API HostMessage::getMessageID()
{
    // hasId tells an id that was never given, or was reset with null, from an empty one. The
    // returned text belongs to the message and lasts until the next setMessageID.
    return hasId ? id.c_str() : nullptr;
}

void PLUGIN_API HostMessage::setMessageID(FIDString newId)
{
    hasId = newId != nullptr;
    id = newId ? newId : "";
}

} // namespace ostra::host
