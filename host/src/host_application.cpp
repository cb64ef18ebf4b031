/*
 * Answers a plug-in's questions about its host: the name, which interfaces the host knows, and new
 * message or attribute list objects on request. When it was given a run loop, it also leads
 * interface queries for IRunLoop to that loop.
 */
#include "host/host_application.h"

#include "host/messages.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <utility>

namespace ostra::host {

using namespace Steinberg;

HostApplication::HostApplication(std::u16string hostName, RunLoop* loop) : name(std::move(hostName)), runLoop(loop) {}

tresult PLUGIN_API HostApplication::getName(Vst::String128 out)
{
    if (!out)
        return kInvalidArgument;
    // 128 counts UTF-16 units, the length of a String128, not bytes.
    UString(out, 128).assign(name.c_str());
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID cid, TUID _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // The result is already null here, so a caller that ignores the return code finds no stale
    // pointer.
    if (!cid || !_iid)
        return kInvalidArgument;
    // Class and interface must both name IMessage; asking for a message through another interface
    // is refused. The caller takes over the reference the object is created with.
    if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid) && FUnknownPrivate::iidEqual(_iid, Vst::IMessage::iid)) {
        *obj = static_cast<Vst::IMessage*>(new HostMessage());
        ++messagesCreated;
        return kResultTrue;
    }
    if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid) &&
        FUnknownPrivate::iidEqual(_iid, Vst::IAttributeList::iid)) {
        *obj = static_cast<Vst::IAttributeList*>(new HostAttributeList());
        return kResultTrue;
    }
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::isPlugInterfaceSupported(const TUID _iid)
{
    // A fixed list, to be extended by hand when the host starts using another interface.
    const FUID* const supported[] = {
        &Vst::IComponent::iid,       &Vst::IAudioProcessor::iid, &Vst::IEditController::iid,
        &Vst::IEditController2::iid, &Vst::IConnectionPoint::iid, &Vst::IUnitInfo::iid,
        &Vst::IMidiMapping::iid,     &Vst::IProcessContextRequirements::iid,
    };
    for (const FUID* id : supported) {
        if (FUnknownPrivate::iidEqual(_iid, id->toTUID()))
            return kResultTrue;
    }
    return kResultFalse;
}

tresult HostApplication::queryExtra(const TUID _iid, void** obj)
{
    // The loop answers for itself, so the pointer given out is the loop's and not this object's.
    // Without a loop the interface is simply not offered.
    if (runLoop && FUnknownPrivate::iidEqual(_iid, Linux::IRunLoop::iid))
        return runLoop->queryInterface(_iid, obj);
    return kNoInterface;
}

} // namespace ostra::host
