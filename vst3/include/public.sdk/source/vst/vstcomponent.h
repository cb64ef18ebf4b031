// A component with bus lists and a controller class id.
#pragma once

#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponentbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Steinberg::Vst {

// Answers the host's bus questions from four lists, one for each pairing of audio or event with
// input or output. A subclass normally calls initialize first, then adds its buses and names its
// controller class, and terminate empties the lists again. Media type and direction select a list,
// and the index selects the bus within it.
class Component : public ComponentBase, public IComponent {
public:
    Component();

    // Set this before the host calls getControllerClassId, which is how it finds the controller to
    // create for this component.
    void setControllerClass(const FUID& cid) { controllerClass = cid; }
    void setControllerClass(const TUID& cid) { controllerClass = FUID(cid); }

    tresult removeAudioBusses();
    tresult removeEventBusses();

    tresult PLUGIN_API initialize(FUnknown* context) override;
    // Removes every bus, then the base's terminate.
    tresult PLUGIN_API terminate() override;

    tresult PLUGIN_API getControllerClassId(TUID classID) override;
    tresult PLUGIN_API setIoMode(IoMode mode) override;
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) override;
    tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult PLUGIN_API setActive(TBool state) override;
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;

    OBJ_METHODS(Component, ComponentBase)
    DEFINE_INTERFACES
    DEF_INTERFACE(IComponent)
    END_DEFINE_INTERFACES(ComponentBase)
    REFCOUNT_METHODS(ComponentBase)

protected:
    // Null for an unknown media type or direction.
    BusList* getBusList(MediaType type, BusDirection dir);
    // The pointer is borrowed from the list, so it lasts only while the bus stays there.
    Bus* getBus(MediaType type, BusDirection dir, int32 index);
    tresult removeAllBusses();

    FUID controllerClass;
    // The braces fix each list's media type and direction for good, as BusList has no setters for
    // them.
    BusList audioInputs{kAudio, kInput};
    BusList audioOutputs{kAudio, kOutput};
    BusList eventInputs{kEvent, kInput};
    BusList eventOutputs{kEvent, kOutput};
};

} // namespace Steinberg::Vst
