/*
 * Records what a plug-in reports to its host, so that whoever owns the handler can look at it
 * afterwards. Performed edits, restarts and program list changes are also passed on to the
 * listener, if one is set, on the calling thread. Edits, restarts and program list changes first
 * go through admit, which refuses them when they come from the thread stored in holder; the
 * remaining callbacks skip that check.
 */
#include "host/component_handler.h"

namespace ostra::host {

using namespace Steinberg;

bool ComponentHandler::admit(const char* callback)
{
    // Another thread passes even while holder is set; just the holder's own call is noted by name
    // and refused, before anything else is recorded.
    if (holder.load() != std::this_thread::get_id())
        return true;
    callbacksUnderLock.emplace_back(callback);
    return false;
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id)
{
    if (!admit("beginEdit"))
        return kResultFalse;
    edits.push_back({EditRecord::Kind::Begin, id, 0.});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    if (!admit("performEdit"))
        return kResultFalse;
    // Stored before the listener runs, so a listener that looks at the edits already finds this
    // one.
    edits.push_back({EditRecord::Kind::Perform, id, valueNormalized});
    if (listener)
        listener->edited(id, valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id)
{
    if (!admit("endEdit"))
        return kResultFalse;
    edits.push_back({EditRecord::Kind::End, id, 0.});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    if (!admit("restartComponent"))
        return kResultFalse;
    restarts.push_back(flags);
    if (listener)
        listener->restarted(flags);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state)
{
    dirty = state != 0;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString name)
{
    editorRequests.emplace_back(name ? name : "");
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::startGroupEdit()
{
    ++openGroups;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::finishGroupEdit()
{
    // A finish without a start is refused, which keeps the count from dropping below zero.
    if (openGroups == 0)
        return kResultFalse;
    --openGroups;
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyUnitSelection(Vst::UnitID /*unitId*/)
{
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyProgramListChange(Vst::ProgramListID listId, int32 programIndex)
{
    if (!admit("notifyProgramListChange"))
        return kResultFalse;
    // Both lists grow together: the same index in each describes one change.
    programListChanges.push_back(listId);
    changedPrograms.push_back(programIndex);
    if (listener)
        listener->programListChanged(listId, programIndex);
    return kResultOk;
}

} // namespace ostra::host
