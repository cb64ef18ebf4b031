/*
 * Answers the host's questions about buses and drops the buses at shutdown. Queries by media type
 * and direction meet in getBusList, getBus adds the index check, and count, info and activation
 * build on these two. Activation and saved state are left to derived classes: setActive just
 * succeeds, and the state calls return kNotImplemented.
 */
#include "public.sdk/source/vst/vstcomponent.h"

namespace Steinberg::Vst {

Component::Component() = default;

tresult Component::removeAudioBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
    return kResultOk;
}

tresult Component::removeEventBusses()
{
    eventInputs.clear();
    eventOutputs.clear();
    return kResultOk;
}

tresult Component::removeAllBusses()
{
    removeAudioBusses();
    removeEventBusses();
    return kResultOk;
}

tresult PLUGIN_API Component::initialize(FUnknown* context)
{
    return ComponentBase::initialize(context);
}

tresult PLUGIN_API Component::terminate()
{
    // Buses go before the base lets go of host and peer. Bus pointers handed out earlier are
    // invalid afterwards unless their holder has its own reference.
    removeAllBusses();
    return ComponentBase::terminate();
}

tresult PLUGIN_API Component::getControllerClassId(TUID classID)
{
    // Without a valid ID there is no controller class to report, and classID is left untouched.
    if (!controllerClass.isValid())
        return kResultFalse;
    controllerClass.toTUID(classID);
    return kResultTrue;
}

tresult PLUGIN_API Component::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

BusList* Component::getBusList(MediaType type, BusDirection dir)
{
    // With other directions ruled out here, the choices below can treat anything but kInput as
    // kOutput.
    if (dir != kInput && dir != kOutput)
        return nullptr;
    if (type == kAudio)
        return dir == kInput ? &audioInputs : &audioOutputs;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : &eventOutputs;
    return nullptr;
}

// The pointer is borrowed from the list, so the caller must not release it.
Bus* Component::getBus(MediaType type, BusDirection dir, int32 index)
{
    BusList* list = getBusList(type, dir);
    if (!list || index < 0 || index >= static_cast<int32>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

int32 PLUGIN_API Component::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    Bus* bus = getBus(type, dir, index);
    if (!bus)
        return kInvalidArgument;
    // A bus does not know which list holds it, so these two fields are filled here and the rest by
    // its own getInfo.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Component::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    Bus* bus = getBus(type, dir, index);
    if (!bus)
        return kInvalidArgument;
    bus->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API Component::setActive(TBool /*state*/)
{
    return kResultOk;
}

tresult PLUGIN_API Component::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API Component::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

} // namespace Steinberg::Vst
