// The copy of every parameter that some hosts keep for themselves (for their
// own controls, automation and saved sessions). Such a host learns of the
// controller's changes only through performEdit and
// restartComponent(kParamValuesChanged), and passes what it learns on to the
// processor as points of its next block; on its GUI thread's turns it writes
// its values back into the controller wherever the controller holds another.
// So a change the controller makes without telling is undone.
#pragma once

#include "host/process_buffers.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace ostra::host {

class HostParameterCopy {
public:
    using Value = std::pair<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>;

    // Reads every parameter but the program change, as the controller holds it
    // now; with `floats`, each value is kept (and written back) as a 32-bit float.
    void attach(Steinberg::Vst::IEditController* controller, bool floats = false);

    // performEdit: the value is the host's, and the processor's in the next block.
    void edited(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    // restartComponent(kParamValuesChanged): every value read again; the changed
    // ones go to the processor. The number changed.
    int reread();
    // The host's own change (its controls, its saved session): the processor
    // gets it in the next block, the controller on the next GUI turn.
    void set(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    // The GUI turn: each value the controller holds otherwise is written back
    // with setParamNormalized; the number written.
    int writeBack();

    // The points gathered for the next process call, moved into `into` at offset 0.
    void takePoints(ParameterChanges& into);
    bool hasPoints() const;

    std::vector<Value> values() const;
    Steinberg::Vst::ParamValue value(Steinberg::Vst::ParamID id) const;

private:
    void queuePoint(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    Steinberg::Vst::ParamValue kept(Steinberg::Vst::ParamValue value) const;

    // the host's GUI thread writes, its processing thread takes the points
    mutable std::mutex lock;
    Steinberg::Vst::IEditController* controller = nullptr;
    bool asFloats = false;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> copy;
    std::vector<Value> points;
};

} // namespace ostra::host
