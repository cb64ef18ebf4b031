// The edit controller, its parameter info and the host's component handler.
#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg {
// Sets out the calls between a plug-in's edit controller and its host. The host walks the
// parameters by index through getParameterCount and getParameterInfo, then addresses them by
// ParamID. Values pass normalized to 0..1, and the controller converts them to plain units and
// text. Edits made in the plug-in's view travel the other way, through the handler the host gives
// to setComponentHandler. The remaining interfaces are separate from the two main ones, so either
// side has to query for them before use.
class IPlugView;

namespace Vst {

static const char8* const kVstComponentControllerClass = "Component Controller Class";

struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // For n steps, a state is min(n, floor(normalized * (n + 1))) and goes back as state / n: with
    // n = 3, 0.5 gives state 2, which goes back as 0.667.
    int32 stepCount; // 0 continuous, 1 toggle, n: n + 1 discrete states
    // On the 0..1 scale like every ParamValue marked normalized, so a default known in plain units
    // has to be converted first.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;

    enum ParameterFlags {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16
    };
};

enum KnobModes { kCircularMode = 0, kRelativCircularMode, kLinearMode };

// Separate bits, so one restartComponent call can report several changes: kLatencyChanged |
// kParamTitlesChanged is 8 | 16 = 24.
enum RestartFlags {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
    kKeyswitchChanged = 1 << 10,
    kParamIDMappingChanged = 1 << 11
};

// Implemented by the host; called on the main thread.
class IComponentHandler : public FUnknown {
public:
    // Opens a gesture on one parameter. performEdit may then follow any number of times, and
    // endEdit with the same id must close it, because hosts use the pair to know when a control is
    // held during automation recording.
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IComponentHandler, 0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6)

class IComponentHandler2 : public FUnknown {
public:
    virtual tresult PLUGIN_API setDirty(TBool state) = 0;
    virtual tresult PLUGIN_API requestOpenEditor(FIDString name = "editor") = 0;
    // Brackets the edits of several parameters so that the host can treat them as one change;
    // finishGroupEdit must follow.
    virtual tresult PLUGIN_API startGroupEdit() = 0;
    virtual tresult PLUGIN_API finishGroupEdit() = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IComponentHandler2, 0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC)

class IEditController : public IPluginBase {
public:
    // Receives the state written by the processing component, so the controller can bring its
    // parameters in line with it. setState and getState deal with the controller's own data
    // instead.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                     ParamValue& valueNormalized) = 0;
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
    // Changes the controller's copy of the value, for example when the host plays automation. It
    // must not answer with performEdit, which would send the host's own change back as a user
    // edit.
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives the view with one reference and has to release it. ViewType::kEditor is
    // the name to ask for.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IEditController, 0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E)

class IEditController2 : public FUnknown {
public:
    virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
    virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
    virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IEditController2, 0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038)

class IEditControllerHostEditing : public FUnknown {
public:
    virtual tresult PLUGIN_API beginEditFromHost(ParamID paramID) = 0;
    virtual tresult PLUGIN_API endEditFromHost(ParamID paramID) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IEditControllerHostEditing, 0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E)

class IMidiMapping : public FUnknown {
public:
    // `id` is an output and means something only when the call succeeds. A controller whose
    // mapping changes later reports kMidiCCAssignmentChanged.
    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IMidiMapping, 0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5)

namespace ViewType {
static const CString kEditor = "editor";
}

} // namespace Vst
} // namespace Steinberg
