// Audio and event buses of a component, and the lists that hold them.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <string>
#include <vector>

namespace Steinberg::Vst {

// Models the buses a component offers to its host. The base holds what both kinds share, while the
// event and audio versions add a channel count or a speaker arrangement and override getInfo to
// report it. Lists own the buses through counted pointers, and a bus is known to the host by its
// position in its list.
class Bus : public FObject {
public:
    Bus(const TChar* name, BusType busType, int32 flags);

    bool isActive() const { return active; }
    void setActive(TBool state) { active = state; }
    void setName(const TChar* newName);
    const std::u16string& getName() const { return name; }
    void setBusType(BusType type) { busType = type; }
    BusType getBusType() const { return busType; }
    // Takes the unsigned form but stores int32, the type that getFlags and the constructor use.
    void setFlags(uint32 newFlags) { flags = static_cast<int32>(newFlags); }
    int32 getFlags() const { return flags; }

    // Fills name (cut to 127 units, rest zeroed), bus type and flags.
    virtual bool getInfo(BusInfo& info);

    OBJ_METHODS(Bus, FObject)

protected:
    std::u16string name;
    BusType busType;
    int32 flags;
    TBool active = false; // whatever kDefaultActive says; hosts activate buses
};

class EventBus : public Bus {
public:
    EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount);

    int32 getChannelCount() const { return channelCount; }
    bool getInfo(BusInfo& info) override;

    OBJ_METHODS(EventBus, Bus)

protected:
    int32 channelCount;
};

class AudioBus : public Bus {
public:
    AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arr);

    SpeakerArrangement getArrangement() const { return speakerArr; }
    // Replaces only the arrangement and leaves name, type and flags alone. The channel count
    // follows from the set bits: kStereo has bits 0 and 1, so 2 channels.
    void setArrangement(const SpeakerArrangement& arr) { speakerArr = arr; }
    bool getInfo(BusInfo& info) override;

    OBJ_METHODS(AudioBus, Bus)

protected:
    SpeakerArrangement speakerArr;
};

// Each entry holds a reference, so erasing it releases the bus, and a raw pointer taken earlier
// may then dangle. Inserting or removing in the middle shifts the indices of the buses behind it.
class BusList : public FObject, public std::vector<IPtr<Bus>> {
public:
    // Media type and direction describe the list as a whole; nothing here checks that an added bus
    // is of the matching kind.
    BusList(MediaType mediaType, BusDirection dir) : type(mediaType), direction(dir) {}

    MediaType getType() const { return type; }
    BusDirection getDirection() const { return direction; }

    OBJ_METHODS(BusList, FObject)

protected:
    MediaType type;
    BusDirection direction;
};

} // namespace Steinberg::Vst
