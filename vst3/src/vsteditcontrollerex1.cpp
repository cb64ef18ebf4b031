/*
 * Adds units and program lists to the edit controller. Lists are kept in order for access by
 * index, with a map from list ID to index beside them, and the program queries resolve the ID and
 * pass the call to the list. The controller also registers as a dependent of each list, so a
 * change in a list arrives in update and goes on to the host's unit handler. The list vector, the
 * map and these registrations must change together.
 */
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg::Vst {

EditControllerEx1::EditControllerEx1() = default;

EditControllerEx1::~EditControllerEx1()
{
    // Covers a controller destroyed without terminate; after terminate the lists are already gone
    // and this does nothing.
    dropProgramLists();
}

void EditControllerEx1::dropProgramLists()
{
    // A list can outlive this controller if others hold it, so it must forget the controller
    // before the reference goes. Otherwise a later change would call update on a dead object.
    for (auto& list : programLists)
        list->removeDependent(this);
    programLists.clear();
    programIndexMap.clear();
}

tresult PLUGIN_API EditControllerEx1::terminate()
{
    units.clear();
    dropProgramLists();
    return EditController::terminate();
}

bool EditControllerEx1::addUnit(Unit* unit)
{
    if (!unit)
        return false;
    // Takes over the caller's reference, so the caller must not release the unit.
    units.emplace_back(owned(unit));
    return true;
}

bool EditControllerEx1::addProgramList(ProgramList* list)
{
    if (!list)
        return false;
    // Before the append, size() is the index the new list will get: 0 for the first. If an ID is
    // added twice, lookups by ID give the newer list, while both stay reachable by index.
    programIndexMap[list->getID()] = programLists.size();
    programLists.emplace_back(owned(list));
    list->addDependent(this);
    return true;
}

// Returns a borrowed pointer, or null for an unknown ID, which the program methods turn into
// kResultFalse.
ProgramList* EditControllerEx1::getProgramList(ProgramListID listId) const
{
    const auto it = programIndexMap.find(listId);
    if (it == programIndexMap.end() || it->second >= programLists.size())
        return nullptr;
    return programLists[it->second];
}

tresult EditControllerEx1::notifyProgramListChange(ProgramListID listId, int32 programIndex)
{
    // Unit support is optional in a host, so the interface is queried from the current handler on
    // each call. A missing handler ends in kResultFalse too.
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    if (!unitHandler)
        return kResultFalse;
    return unitHandler->notifyProgramListChange(listId, programIndex);
}

tresult EditControllerEx1::notifyUnitSelection()
{
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    if (!unitHandler)
        return kResultFalse;
    return unitHandler->notifyUnitSelection(selectedUnit);
}

tresult EditControllerEx1::setProgramName(ProgramListID listId, int32 programIndex, const String128 name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->setProgramName(programIndex, name) : kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex < 0 || unitIndex >= getUnitCount())
        return kResultFalse;
    info = units[static_cast<size_t>(unitIndex)]->getInfo();
    return kResultTrue;
}

tresult PLUGIN_API EditControllerEx1::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    // Takes a position in the vector, unlike the program calls below, which take a list ID.
    if (listIndex < 0 || listIndex >= getProgramListCount())
        return kResultFalse;
    info = programLists[static_cast<size_t>(listIndex)]->getInfo();
    return kResultTrue;
}

tresult PLUGIN_API EditControllerEx1::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getProgramName(programIndex, name) : kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                                     String128 attributeValue)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getProgramInfo(programIndex, attributeId, attributeValue) : kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->hasPitchNames(programIndex) : kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                          int16 midiPitch, String128 name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getPitchName(programIndex, midiPitch, name) : kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::selectUnit(UnitID unitId)
{
    // Stored without a lookup in units and without telling the host; notifyUnitSelection sends the
    // stored value.
    selectedUnit = unitId;
    return kResultTrue;
}

tresult PLUGIN_API EditControllerEx1::getUnitByBus(MediaType /*type*/, BusDirection /*dir*/, int32 /*busIndex*/,
                                                   int32 /*channel*/, UnitID& /*unitId*/)
{
    return kResultFalse;
}

tresult PLUGIN_API EditControllerEx1::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/,
                                                         IBStream* /*data*/)
{
    return kResultFalse;
}

void PLUGIN_API EditControllerEx1::update(FUnknown* changedUnknown, int32 message)
{
    if (message != IDependent::kChanged || !changedUnknown)
        return;
    for (auto& list : programLists) {
        // The sender arrives as a plain FUnknown, so each list is compared through its own
        // FUnknown pointer.
        if (list->unknownCast() == changedUnknown) {
            // The message does not say which program changed, so the host is told that the whole
            // list did.
            notifyProgramListChange(list->getID(), kAllProgramInvalid);
            return;
        }
    }
}

} // namespace Steinberg::Vst
