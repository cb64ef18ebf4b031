// The controller's state: the processor's document mirrored into the
// parameters, the controller's own small document, and CC map adoption.
#include "controller/ostra_controller.h"

#include "float_precision.h"
#include "model/factory_presets.h"
#include "model/message_ids.h"
#include "model/plugin_ids.h"
#include "model/program_row.h"
#include "model/state_document.h"
#include "model/utf8_text.h"
#include "processor/state_stream.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The parameters hold this factory voice's values, as a host that keeps floats
// would have saved them too.
bool holdsVoice(OstraController& c, int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(OSTRA_FACTORY_PRESET_COUNT)) return false;
  const double* voice = OSTRA_FACTORY_PRESETS[row].values;
  if (!voice) return false;
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    if (!sameAtFloatPrecision(c.getParamNormalized(id), voice[id])) return false;
  return true;
}

} // namespace

void OstraController::nameRestoredVoice() {
  // voices may share values: the program the host set is tried first
  const int32_t set = programRowForValue(getParamNormalized(kProgramChangeParamId));
  int32_t row = holdsVoice(*this, set) ? set : -1;
  for (int32_t r = 0; row < 0 && r < static_cast<int32_t>(OSTRA_FACTORY_PRESET_COUNT); ++r)
    if (holdsVoice(*this, r)) row = r;
  if (row < 0) return; // an edited voice keeps the name the host set
  const ostra_factory_preset& voice = OSTRA_FACTORY_PRESETS[row];
  if (row != set) setProgramValue(programValueForRow(static_cast<uint32_t>(row)));
  copyTextCut(presetState.currentId, sizeof presetState.currentId, voice.id);
  copyTextCut(presetState.currentName, sizeof presetState.currentName, voice.name);
  // the voice as it was saved is the voice unedited
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) presetBaseline[id] = getParamNormalized(id);
  presetBaselinePresent = true;
  sendPresetState();
  // the host's box names the program it set, or none yet: it reads the new one back
  const int32_t box = hostBoxProgram >= 0 ? hostBoxProgram : set;
  if (row != box) queueProgramNotice(row);
}

void OstraController::restoreParameterValues(const double* values, const uint8_t* present) {
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    if (!present[id]) continue;
    const double n = ostra_param_normalize(OSTRA_PARAMS[id], values[id]);
    EditControllerEx1::setParamNormalized(id, n);
    if (static_cast<int64_t>(id) == uiEchoId && n == uiEchoNormalized)
      uiEchoId = -1;
    else
      sendParamChanged(id, n);
  }
}

tresult PLUGIN_API OstraController::setComponentState(IBStream* state) {
  if (!state) return kResultFalse;
  absorbForeignProgram(); // a program change that came before the state
  std::string text;
  if (!readWholeStream(state, text)) return kResultFalse;
  StateChunk chunk;
  if (!parseStateJson(text.data(), text.size(), chunk)) return kResultFalse;

  presetState.lastStateBytes = static_cast<int64_t>(text.size());
  restoreParameterValues(chunk.values, chunk.present);
  // hosts set their program again before they restore a session: what that
  // voice owed the host is no news now, and a host keeping its own copy reads
  // the restored values again only where it holds others, or puts its own back
  supersedeVoiceCalls();
  nameRestoredVoice();
  if (chunk.ccMapPresent) adoptCcMap(chunk.ccMap, true);
  bankControl.adoptRestoredPadOverrides(chunk.padsPresent ? chunk.pads : SamplerPadOverrides{});
  bankControl.sendBankState("restore", nullptr, nullptr);

  DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::stateRestored);
  e.addNumber("stateBytes", static_cast<double>(text.size()));
  e.addString("source", "component");
  publishLastLifecycle();
  return kResultOk;
}

tresult PLUGIN_API OstraController::setState(IBStream* state) {
  if (!state) return kResultFalse;
  absorbForeignProgram();
  std::string text;
  if (!readWholeStream(state, text)) return kResultFalse;
  if (text.empty()) return kResultOk;
  StateChunk chunk;
  if (!parseStateJson(text.data(), text.size(), chunk)) return kResultFalse;
  if (chunk.ccMapPresent) adoptCcMap(chunk.ccMap, true);
  bankControl.adoptRestoredPadOverrides(chunk.padsPresent ? chunk.pads : SamplerPadOverrides{});
  bankControl.sendBankState("restore", nullptr, nullptr);
  return kResultOk;
}

std::string OstraController::controllerStateJson() const {
  std::string out = "{";
  if (ccMapPresent) {
    out += "\"ccMap\":";
    writeCcMapJson(out, ccMap);
  }
  const SamplerPadOverrides& pads = bankControl.pads();
  if (!pads.entries.empty()) {
    if (ccMapPresent) out += ',';
    out += "\"sampler\":{\"v\":1,\"pads\":";
    writeSamplerPadOverridesJson(out, pads);
    out += '}';
  }
  out += '}';
  return out;
}

tresult PLUGIN_API OstraController::getState(IBStream* state) {
  if (!state) return kResultFalse;
  return writeWholeStream(state, controllerStateJson()) ? kResultOk : kResultFalse;
}

void OstraController::adoptCcMap(const CcMap& map, bool notifyUi) {
  ccMap = map;
  ccMapPresent = true;
  queueRestart(kMidiCCAssignmentChanged);
  sendCcMapToProcessor();
  recordLifecycle(DiagnosticLifecycleKind::ccMapChanged).addNumber("bindings", ccMap.count);
  publishLastLifecycle();
  if (notifyUi && bridgeSink) {
    std::string text;
    writeCcMapChangedJson(text, ccMap);
    sendToUi(text);
  }
}

void OstraController::sendCcMapToProcessor() {
  std::string text;
  writeCcMapJson(text, ccMap);
  sendJsonToProcessor(kMsgCcMap, text.data(), text.size());
}

} // namespace ostra
