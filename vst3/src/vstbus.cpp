/*
 * Stores a bus's name, type and flags and reports them; the audio and event buses write the
 * channel count, then hand the common fields to Bus::getInfo. Media type and direction are left to
 * the caller, Component::getBusInfo.
 */
#include "public.sdk/source/vst/vstbus.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

namespace Steinberg::Vst {

Bus::Bus(const TChar* busName, BusType type, int32 busFlags)
    : name(busName ? busName : u""), busType(type), flags(busFlags)
{
}

void Bus::setName(const TChar* newName)
{
    name = newName ? newName : u"";
}

bool Bus::getInfo(BusInfo& info)
{
    // Clear the whole buffer so no old text stays behind a shorter name.
    for (TChar& c : info.name)
        c = 0;
    UString(info.name, str16BufferSize(String128)).assign(name.c_str());
    info.busType = busType;
    info.flags = static_cast<uint32>(flags);
    return true;
}

EventBus::EventBus(const TChar* busName, BusType type, int32 busFlags, int32 channels)
    : Bus(busName, type, busFlags), channelCount(channels)
{
}

bool EventBus::getInfo(BusInfo& info)
{
    info.channelCount = channelCount;
    return Bus::getInfo(info);
}

AudioBus::AudioBus(const TChar* busName, BusType type, int32 busFlags, SpeakerArrangement arr)
    : Bus(busName, type, busFlags), speakerArr(arr)
{
}

bool AudioBus::getInfo(BusInfo& info)
{
    // Derived from the arrangement on each call, so it follows setArrangement: stereo reports 2.
    info.channelCount = SpeakerArr::getChannelCount(speakerArr);
    return Bus::getInfo(info);
}

} // namespace Steinberg::Vst
