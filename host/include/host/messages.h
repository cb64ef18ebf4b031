// Host-created messages and their attribute lists, handed to plug-ins
// through IHostApplication::createInstance.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <map>
#include <string>
#include <vector>

namespace ostra::host {

// A typed key-value store: setters and getters for four kinds of value share one map, and each
// message holds one such list for its payload.
class HostAttributeList : public RefCounted<Steinberg::Vst::IAttributeList> {
public:
    Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) override;
    // Cut to the buffer (sizeInBytes / 2 - 1 units) and always terminated.
    Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                            Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    // Hands out a pointer instead of filling a caller's buffer, so no size has to be agreed
    // beforehand, unlike getString, where 8 bytes hold 3 units and the terminator.
    Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

private:
    enum class Kind { Int, Float, String, Binary };
    // The kind tells which of the four fields counts; the others keep their defaults.
    struct Value {
        Kind kind = Kind::Int;
        Steinberg::int64 integer = 0;
        double number = 0;
        std::u16string text;
        std::vector<unsigned char> bytes;
    };
    const Value* find(AttrID id, Kind kind) const;
    Steinberg::tresult store(AttrID id, Value value);

    // Keyed by the id's text alone, not by kind, so an id has room for one value: an integer and a
    // float cannot stand under the same id.
    std::map<std::string, Value> values;
};

class HostMessage : public RefCounted<Steinberg::Vst::IMessage> {
public:
    HostMessage();

    Steinberg::FIDString PLUGIN_API getMessageID() override;
    void PLUGIN_API setMessageID(Steinberg::FIDString id) override;
    // Lends the list without adding a reference: the caller must not release it, and needs its own
    // reference to keep it beyond the message.
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

private:
    std::string id;
    // Tells a message with no id from one whose id is an empty string.
    bool hasId = false;
    Steinberg::IPtr<HostAttributeList> attributes;
};

} // namespace ostra::host
