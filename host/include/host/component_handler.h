// The host's component handler: records what the controller reports.
#pragma once

#include "host/ref_counted.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <string>
#include <vector>

namespace ostra::host {

struct EditRecord {
    enum class Kind { Begin, Perform, End };
    Kind kind;
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value; // Perform only
};

class ComponentHandler
    : public RefCounted<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler2,
                        Steinberg::Vst::IUnitHandler> {
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;

    std::vector<EditRecord> edits;
    std::vector<Steinberg::int32> restarts;
    std::vector<std::string> editorRequests;
    std::vector<Steinberg::Vst::ProgramListID> programListChanges;
    bool dirty = false;
    int openGroups = 0;
};

} // namespace ostra::host
