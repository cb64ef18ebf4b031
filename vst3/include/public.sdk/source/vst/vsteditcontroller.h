// The usual bases of an edit controller: parameters, the component handler,
// units and program lists.
#pragma once

#include "public.sdk/source/vst/vstcomponentbase.h"
#include "public.sdk/source/vst/vstparameters.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <map>
#include <string>
#include <vector>

namespace Steinberg::Vst {

class EditController : public ComponentBase, public IEditController, public IEditController2 {
public:
    EditController();

    tresult PLUGIN_API initialize(FUnknown* context) override;
    // Empties the parameters and drops both handlers, then the base's terminate.
    tresult PLUGIN_API terminate() override;

    tresult PLUGIN_API setComponentState(IBStream* state) override;
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;
    int32 PLUGIN_API getParameterCount() override;
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string) override;
    tresult PLUGIN_API getParamValueByString(ParamID tag, TChar* string, ParamValue& valueNormalized) override;
    // An unknown id gives the value back unchanged.
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) override;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) override;
    ParamValue PLUGIN_API getParamNormalized(ParamID tag) override;
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) override;
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
    IPlugView* PLUGIN_API createView(FIDString name) override;

    tresult PLUGIN_API setKnobMode(KnobMode mode) override;
    tresult PLUGIN_API openHelp(TBool onlyCheck) override;
    tresult PLUGIN_API openAboutBox(TBool onlyCheck) override;

    // Edits reported to the host; kResultFalse without a component handler.
    virtual tresult beginEdit(ParamID tag);
    virtual tresult performEdit(ParamID tag, ParamValue valueNormalized);
    virtual tresult endEdit(ParamID tag);
    // These need the host's IComponentHandler2; kNotImplemented without.
    virtual tresult startGroupEdit();
    virtual tresult finishGroupEdit();
    tresult setDirty(TBool state);
    tresult requestOpenEditor(FIDString name = ViewType::kEditor);

    virtual Parameter* getParameterObject(ParamID tag) { return parameters.getParameter(tag); }
    virtual tresult getParameterInfoByTag(ParamID tag, ParameterInfo& info);

    IComponentHandler* getComponentHandler() const { return componentHandler; }
    static KnobMode getHostKnobMode() { return hostKnobMode; }

    OBJ_METHODS(EditController, ComponentBase)
    DEFINE_INTERFACES
    DEF_INTERFACE(IEditController)
    DEF_INTERFACE(IEditController2)
    END_DEFINE_INTERFACES(ComponentBase)
    REFCOUNT_METHODS(ComponentBase)

protected:
    IPtr<IComponentHandler> componentHandler;
    IPtr<IComponentHandler2> componentHandler2;
    ParameterContainer parameters;

    static KnobMode hostKnobMode; // one for the process, as hosts set it per session
};

// A plain holder of one unit's info.
class Unit : public FObject {
public:
    Unit(const String128 name, UnitID unitId, UnitID parentUnitId = kRootUnitId,
         ProgramListID programListId = kNoProgramListId);
    explicit Unit(const UnitInfo& unit);

    virtual const UnitInfo& getInfo() const { return info; }
    UnitID getID() const { return info.id; }
    void setID(UnitID newID) { info.id = newID; }
    const TChar* getName() const { return info.name; }
    void setName(const String128 newName);
    ProgramListID getProgramListID() const { return info.programListId; }
    void setProgramListID(ProgramListID newID) { info.programListId = newID; }

    OBJ_METHODS(Unit, FObject)

protected:
    UnitInfo info;
};

// Named programs of one list, with per-program attributes, and the list
// parameter through which a host selects a program.
class ProgramList : public FObject {
public:
    ProgramList(const String128 name, ProgramListID listId, UnitID unitId);
    ~ProgramList() override;
    ProgramList(const ProgramList&) = delete;
    ProgramList& operator=(const ProgramList&) = delete;

    const ProgramListInfo& getInfo() const { return info; }
    ProgramListID getID() const { return info.id; }
    const TChar* getName() const { return info.name; }
    int32 getCount() const { return info.programCount; }

    virtual tresult getProgramName(int32 programIndex, String128 name);
    virtual tresult setProgramName(int32 programIndex, const String128 name);
    virtual tresult getProgramInfo(int32 programIndex, CString attributeId, String128 value);
    virtual tresult hasPitchNames(int32 /*programIndex*/) { return kResultFalse; }
    virtual tresult getPitchName(int32 /*programIndex*/, int16 /*midiPitch*/, String128 /*name*/)
    {
        return kResultFalse;
    }

    // Appends a program (also to the list parameter, if made); its index.
    virtual int32 addProgram(const String128 name);
    virtual bool setProgramInfo(int32 programIndex, CString attributeId, const String128 value);

    // The program-change parameter (tag = list id), made on the first call.
    // That call's pointer carries one reference for the parameter container it
    // is meant for; the list keeps one of its own.
    virtual Parameter* getParameter();

    OBJ_METHODS(ProgramList, FObject)

protected:
    ProgramListInfo info;
    UnitID unitId;
    std::vector<std::u16string> programNames;
    std::vector<std::map<std::string, std::u16string>> programInfos;
    IPtr<StringListParameter> parameter;
};

class EditControllerEx1 : public EditController, public IUnitInfo {
public:
    EditControllerEx1();
    ~EditControllerEx1() override;

    // Clears units and program lists, then EditController's terminate.
    tresult PLUGIN_API terminate() override;

    // Both take over the caller's reference.
    bool addUnit(Unit* unit);
    bool addProgramList(ProgramList* list);
    ProgramList* getProgramList(ProgramListID listId) const;

    // Tell the host through its IUnitHandler; kResultFalse when it has none.
    tresult notifyProgramListChange(ProgramListID listId, int32 programIndex = kAllProgramInvalid);
    tresult notifyUnitSelection();

    virtual tresult setProgramName(ProgramListID listId, int32 programIndex, const String128 name);

    int32 PLUGIN_API getUnitCount() override { return static_cast<int32>(units.size()); }
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 PLUGIN_API getProgramListCount() override { return static_cast<int32>(programLists.size()); }
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) override;
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                           String128 name) override;
    UnitID PLUGIN_API getSelectedUnit() override { return selectedUnit; }
    tresult PLUGIN_API selectUnit(UnitID unitId) override;
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) override;
    tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

    // A program list that reports a change is passed on to the host.
    void PLUGIN_API update(FUnknown* changedUnknown, int32 message) override;

    OBJ_METHODS(EditControllerEx1, EditController)
    DEFINE_INTERFACES
    DEF_INTERFACE(IUnitInfo)
    END_DEFINE_INTERFACES(EditController)
    REFCOUNT_METHODS(EditController)

protected:
    void dropProgramLists();

    std::vector<IPtr<Unit>> units;
    std::vector<IPtr<ProgramList>> programLists;
    std::map<ProgramListID, size_t> programIndexMap;
    UnitID selectedUnit = kRootUnitId;
};

} // namespace Steinberg::Vst
