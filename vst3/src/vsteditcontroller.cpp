/*
 * Serves the host's parameter queries from the parameter container and sends edits back to the
 * host. Calls that take an ID look up a Parameter and let it convert, format or store the value.
 * beginEdit, performEdit and endEdit go the other way, to the component handler, so
 * setComponentHandler must have run before they can reach a host. State, views and help are left
 * to derived classes.
 */
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg::Vst {

// Static, so one mode is shared by all controller instances in the module.
KnobMode EditController::hostKnobMode = kCircularMode;

EditController::EditController() = default;

tresult PLUGIN_API EditController::initialize(FUnknown* context)
{
    return ComponentBase::initialize(context);
}

tresult PLUGIN_API EditController::terminate()
{
    // Gives up the container's references, so Parameter pointers kept elsewhere without their own
    // reference become invalid.
    parameters.removeAll();
    componentHandler = nullptr;
    componentHandler2 = nullptr;
    return ComponentBase::terminate();
}

tresult PLUGIN_API EditController::setComponentState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API EditController::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API EditController::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API EditController::getParameterCount()
{
    return parameters.getParameterCount();
}

tresult PLUGIN_API EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // Takes a position in the container, not an ID; valid values run from 0 to getParameterCount()
    // - 1.
    Parameter* p = parameters.getParameterByIndex(paramIndex);
    if (!p)
        return kResultFalse;
    info = p->getInfo();
    return kResultTrue;
}

tresult EditController::getParameterInfoByTag(ParamID tag, ParameterInfo& info)
{
    Parameter* p = getParameterObject(tag);
    if (!p)
        return kResultFalse;
    info = p->getInfo();
    return kResultTrue;
}

tresult PLUGIN_API EditController::getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string)
{
    Parameter* p = getParameterObject(tag);
    if (!p || !string)
        return kResultFalse;
    p->toString(valueNormalized, string);
    return kResultTrue;
}

tresult PLUGIN_API EditController::getParamValueByString(ParamID tag, TChar* string, ParamValue& valueNormalized)
{
    Parameter* p = getParameterObject(tag);
    if (!p || !string)
        return kResultFalse;
    return p->fromString(string, valueNormalized) ? kResultTrue : kResultFalse;
}

ParamValue PLUGIN_API EditController::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized)
{
    Parameter* p = getParameterObject(tag);
    // An unknown ID passes the value through unchanged, with no sign of failure.
    return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API EditController::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
    Parameter* p = getParameterObject(tag);
    return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API EditController::getParamNormalized(ParamID tag)
{
    Parameter* p = getParameterObject(tag);
    // 0.0 can mean an unknown ID as well as a real value, so a caller that must tell them apart
    // has to look up the ID itself.
    return p ? p->getNormalized() : 0.0;
}

tresult PLUGIN_API EditController::setParamNormalized(ParamID tag, ParamValue value)
{
    Parameter* p = getParameterObject(tag);
    if (!p)
        return kResultFalse;
    // The bool result is dropped, so a known ID gives kResultTrue even if the value was already
    // set. This call does not itself report to the host; performEdit does.
    p->setNormalized(value);
    return kResultTrue;
}

tresult PLUGIN_API EditController::setComponentHandler(IComponentHandler* handler)
{
    if (handler == componentHandler.get())
        return kResultTrue;
    componentHandler = handler;
    // An optional interface: the pointer is null if the handler lacks it, and group edits, dirty
    // state and editor requests then return kNotImplemented.
    componentHandler2 = FUnknownPtr<IComponentHandler2>(handler);
    return kResultTrue;
}

IPlugView* PLUGIN_API EditController::createView(FIDString /*name*/)
{
    // Null tells the host that there is no editor view.
    return nullptr;
}

tresult PLUGIN_API EditController::setKnobMode(KnobMode mode)
{
    hostKnobMode = mode;
    return kResultTrue;
}

tresult PLUGIN_API EditController::openHelp(TBool /*onlyCheck*/)
{
    return kResultFalse;
}

tresult PLUGIN_API EditController::openAboutBox(TBool /*onlyCheck*/)
{
    return kResultFalse;
}

// Call this before a run of performEdit calls and endEdit after it, so the host can treat the run
// as one gesture.
tresult EditController::beginEdit(ParamID tag)
{
    return componentHandler ? componentHandler->beginEdit(tag) : kResultFalse;
}

tresult EditController::performEdit(ParamID tag, ParamValue valueNormalized)
{
    // Passes the value to the host without storing it in the Parameter; setParamNormalized does
    // the storing.
    return componentHandler ? componentHandler->performEdit(tag, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID tag)
{
    return componentHandler ? componentHandler->endEdit(tag) : kResultFalse;
}

tresult EditController::startGroupEdit()
{
    return componentHandler2 ? componentHandler2->startGroupEdit() : kNotImplemented;
}

tresult EditController::finishGroupEdit()
{
    return componentHandler2 ? componentHandler2->finishGroupEdit() : kNotImplemented;
}

tresult EditController::setDirty(TBool state)
{
    return componentHandler2 ? componentHandler2->setDirty(state) : kNotImplemented;
}

tresult EditController::requestOpenEditor(FIDString name)
{
    return componentHandler2 ? componentHandler2->requestOpenEditor(name) : kNotImplemented;
}

} // namespace Steinberg::Vst
