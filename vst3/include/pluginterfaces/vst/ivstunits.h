// Units, program lists and the host's unit handler.
#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

// Organizes parameters and programs into a tree of units, each of which may refer to a program
// list. The host reads units and lists by index, then uses the ids found there for names,
// selection and program data. Changes on the plug-in's side go back through IUnitHandler. Indices
// and ids are both 32-bit integers, so the compiler will not notice when they are mixed up.
static const UnitID kRootUnitId = 0;
static const UnitID kNoParentUnitId = -1;
static const ProgramListID kNoProgramListId = -1;
// Passed as programIndex to notifyProgramListChange when the whole list has changed and not one
// program.
static const int32 kAllProgramInvalid = -1;

struct UnitInfo {
    UnitID id;
    // Links the unit into the tree; the root has no parent and uses kNoParentUnitId.
    UnitID parentUnitId;
    String128 name;
    // The id of a ProgramListInfo, or kNoProgramListId when the unit has no programs.
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

// Implemented by the host (through its component handler).
class IUnitHandler : public FUnknown {
public:
    virtual tresult PLUGIN_API notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult PLUGIN_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IUnitHandler, 0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56)

class IUnitInfo : public FUnknown {
public:
    virtual int32 PLUGIN_API getUnitCount() = 0;
    // Takes a position from 0 to getUnitCount() - 1, not a UnitID; the id comes back in `info`.
    virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 PLUGIN_API getProgramListCount() = 0;
    virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    // Here listId is the id from ProgramListInfo, while programIndex runs from 0 to programCount -
    // 1.
    virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex,
                                              CString attributeId, String128 attributeValue) = 0;
    virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                   int16 midiPitch, String128 name) = 0;
    virtual UnitID PLUGIN_API getSelectedUnit() = 0;
    virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
    // Maps a bus channel to the unit it plays, so a host can find the unit behind a track's
    // channel. `unitId` is valid only on success.
    virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex,
                                            int32 channel, UnitID& unitId) = 0;
    // The first argument has two meanings: a program list id when programIndex selects a program,
    // or a unit id when programIndex is negative.
    virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                                  IBStream* data) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IUnitInfo, 0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1)

class IProgramListData : public FUnknown {
public:
    // Asked for each list, since a plug-in may support program data for some lists only.
    virtual tresult PLUGIN_API programDataSupported(ProgramListID listId) = 0;
    virtual tresult PLUGIN_API getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
    virtual tresult PLUGIN_API setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IProgramListData, 0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF)

} // namespace Steinberg::Vst
