// The controller's core: parameters, the factory voices as a program list,
// host identity, program changes and the UI echo pair, MIDI mapping, lifecycle.
#include "controller/ostra_controller.h"

#include "public.sdk/source/main/pluginfactory.h"

#include "model/factory_presets.h"
#include "model/message_ids.h"
#include "model/ostra_parameter.h"
#include "model/plugin_ids.h"
#include "model/program_row.h"
#include "model/utf8_text.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr uint32_t kLastFactoryRow = OSTRA_FACTORY_PRESET_COUNT - 1;
// The list shares its id with its program-change parameter.
constexpr ProgramListID kProgramListId = static_cast<ProgramListID>(kProgramChangeParamId);

// This module's live controllers, so that the diagnostics bridge can tell
// ours from any other edit controller without casting a foreign object.
// Hosts may make and drop controllers on several threads at once.
struct LiveControllers {
  std::mutex lock;
  std::vector<OstraController*> list;
};

LiveControllers& liveControllers() {
  static LiveControllers live;
  return live;
}

void cadenceTick(void* context) { static_cast<OstraController*>(context)->tickCadence(); }

void widenAscii(const char* text, String128 out) {
  std::memset(out, 0, sizeof(String128));
  for (size_t i = 0; text && text[i] && i < 127; ++i) out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
}

} // namespace

uint8_t validatorHostFromName(const char* name) {
  if (!name) return HOST_VALIDATOR_NONE;
  auto has = [name](const char* part) { return std::strstr(name, part) != nullptr; };
  if (has("pluginval") || has("Pluginval")) return HOST_VALIDATOR_PLUGINVAL;
  if (has("auval")) return HOST_VALIDATOR_AUVAL;
  if (has("clap-validator") || has("clap_validator")) return HOST_VALIDATOR_CLAP_VALIDATOR;
  if (has("Validator") || has("validator")) return HOST_VALIDATOR_STEINBERG;
  if (has("Ostra") || has("ostra")) return HOST_VALIDATOR_OSTRA_PROBE;
  return HOST_VALIDATOR_NONE;
}

OstraController::OstraController() : bankBridge(*this), bankControl(bankBridge) {
  LiveControllers& live = liveControllers();
  std::lock_guard<std::mutex> hold(live.lock);
  live.list.push_back(this);
}

OstraController::~OstraController() {
  // a clock or timer left running must not reach a destroyed controller
  stopCadenceClock();
  dropHostCalls();
  LiveControllers& live = liveControllers();
  std::lock_guard<std::mutex> hold(live.lock);
  live.list.erase(std::remove(live.list.begin(), live.list.end(), this), live.list.end());
}

FUnknown* OstraController::createInstance(void* /*context*/) {
  return static_cast<IEditController*>(new OstraController());
}

OstraController* OstraController::fromUnknown(FUnknown* unknown) {
  if (!unknown) return nullptr;
  IPtr<IEditController> edit = FUnknownPtr<IEditController>(unknown);
  if (!edit) return nullptr;
  LiveControllers& live = liveControllers();
  std::lock_guard<std::mutex> hold(live.lock);
  for (OstraController* c : live.list)
    if (static_cast<IEditController*>(c) == edit.get()) return c;
  return nullptr;
}

tresult PLUGIN_API OstraController::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, IMidiMapping::iid, IMidiMapping)
  QUERY_INTERFACE(iid, obj, IUnitInfo::iid, IUnitInfo)
  return EditControllerEx1::queryInterface(iid, obj);
}

tresult PLUGIN_API OstraController::initialize(FUnknown* context) {
  const tresult result = EditControllerEx1::initialize(context);
  if (result != kResultOk) return result;
  mainThread = std::this_thread::get_id();
  captureHostIdentity(context);

  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    parameters.addParameter(new OstraParameter(OSTRA_PARAMS[id]));
    hostValues[id] = getParamNormalized(id); // a host starts from the defaults it was shown
  }

  String128 name;
  widenAscii("Root", name);
  addUnit(new Unit(name, kRootUnitId, kNoParentUnitId, kProgramListId));

  widenAscii("Factory Presets", name);
  auto* list = new ProgramList(name, kProgramListId, kRootUnitId);
  for (uint32_t row = 0; row < OSTRA_FACTORY_PRESET_COUNT; ++row) {
    widenAscii(OSTRA_FACTORY_PRESETS[row].name, name);
    list->addProgram(name);
  }
  addProgramList(list);
  Parameter* programChange = list->getParameter();
  programChange->getInfo().flags &= ~ParameterInfo::kCanAutomate;
  parameters.addParameter(programChange);
  programValue.store(programChange->getNormalized(), std::memory_order_release);

  refreshPresetState();
  emitLifecycle(DiagnosticLifecycleKind::created);
  startCadenceClock();
  return kResultOk;
}

tresult PLUGIN_API OstraController::terminate() {
  emitLifecycle(DiagnosticLifecycleKind::destroyed);
  stopCadenceClock();
  dropHostCalls(); // the host is going: nothing can be told any more
  return EditControllerEx1::terminate();
}

void OstraController::startCadenceClock() {
  if (cadenceClock) return;
  // the host context may lead to the run loop, or the one the host gave the
  // module's factory (always a CPluginFactory); if not, the clock waits for a frame's
  FUnknownPtr<Linux::IRunLoop> contextLoop(hostContext);
  cadenceClock = ostra::startCadenceClock(cadenceTick, this, kDefaultCadenceSeconds, contextLoop.get());
  if (!cadenceClockRunning(cadenceClock) && gPluginFactory != nullptr)
    offerCadenceRunLoop(static_cast<CPluginFactory*>(gPluginFactory)->getHostRunLoop());
}

void OstraController::stopCadenceClock() {
  if (!cadenceClock) return;
  ostra::stopCadenceClock(cadenceClock);
  cadenceClock = nullptr;
}

void OstraController::captureHostIdentity(FUnknown* context) {
  if (!context) return;
  FUnknownPtr<IHostApplication> app(context);
  if (!app) return;
  String128 name = {};
  if (app->getName(name) != kResultOk) return;
  name[127] = 0;
  char ascii[128] = {};
  UString(name, 128).toAscii(ascii, 128);
  ascii[127] = 0;
  copyTextCut(hostFacts.hostName, sizeof hostFacts.hostName, ascii);
  hostFacts.validatorHost = validatorHostFromName(hostFacts.hostName);
}

void OstraController::refreshPresetState() {
  presetState.factoryCount = OSTRA_FACTORY_PRESET_COUNT;
  presetState.dirty = presetDirty();
  presetState.userPresetsSupported = false;
  presetState.bank = BankFacts{};
  if (compiledBankCount() != 0) describeCompiledBank(0, presetState.bank);
}

tresult PLUGIN_API OstraController::setParamNormalized(ParamID tag, ParamValue value) {
  if (tag == kProgramChangeParamId) {
    const int32_t row = programRowForValue(value);
    if (row < 0) return kResultFalse; // a NaN selects no voice
    if (!onMainThread()) {
      // a host's processing thread (a MIDI program change): nothing here may
      // wait or allocate, nor touch what the main thread uses; the main
      // thread applies the voice on its next turn
      programValue.store(std::clamp(value, 0., 1.), std::memory_order_release);
      pendingHostCalls.foreignProgram.store(row, std::memory_order_release);
      return kResultOk;
    }
    absorbForeignProgram(); // an earlier change from another thread comes first
    setProgramValue(value);
    hostBoxProgram = row; // the host's box names what the host set
    applyFactoryPreset(static_cast<uint32_t>(row));
    // a host that marks the voice's edits as the user's takes the notice after
    // them as its preset loaded clean; a host holding the voice hears nothing
    if (hostLacksValues()) queueProgramNotice(row);
    return kResultOk;
  }
  const bool main = onMainThread();
  if (main) {
    absorbForeignProgram(); // an earlier change from another thread comes first
    // the host's copy of a value from before a voice or state it has not heard of yet
    if (!admitHostValue(tag, value)) return kResultOk;
  }
  const tresult result = EditControllerEx1::setParamNormalized(tag, value);
  if (result != kResultOk) return result;
  if (static_cast<int64_t>(tag) == uiEchoId && value == uiEchoNormalized) {
    uiEchoId = -1; // the page already shows this value
    return kResultOk;
  }
  sendParamChanged(tag, value);
  return kResultOk;
}

ParamValue PLUGIN_API OstraController::getParamNormalized(ParamID tag) {
  if (tag == kProgramChangeParamId) return programValue.load(std::memory_order_acquire);
  return EditControllerEx1::getParamNormalized(tag);
}

void OstraController::setProgramValue(double normalized) {
  const double v = std::clamp(normalized, 0., 1.);
  EditControllerEx1::setParamNormalized(kProgramChangeParamId, v);
  programValue.store(v, std::memory_order_release);
}

void OstraController::applyFactoryPreset(uint32_t row) {
  if (row > kLastFactoryRow || !OSTRA_FACTORY_PRESETS[row].values) return;
  const ostra_factory_preset& voice = OSTRA_FACTORY_PRESETS[row];
  copyTextCut(presetState.currentId, sizeof presetState.currentId, voice.id);
  copyTextCut(presetState.currentName, sizeof presetState.currentName, voice.name);
  std::copy(voice.values, voice.values + OSTRA_PARAM_COUNT, presetBaseline);
  presetBaselinePresent = true;

  DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::presetLoaded);
  e.addString("id", voice.id ? voice.id : "");
  e.addString("name", voice.name ? voice.name : "");
  e.addNumber("index", row);
  e.addString("origin", "factory");
  publishLastLifecycle();

  sendJsonToProcessor(kMsgPresetLoaded, "", 0); // an empty id: a factory voice

  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    const double v = voice.values[id];
    EditControllerEx1::setParamNormalized(id, v);
    sendParamChanged(id, v);
  }
  // the host hears of them as edits on its next turn; those tell it every
  // value, so it is not asked to read them again as well
  queueVoiceEdits();
  sendPresetState();
}

bool OstraController::presetDirty() {
  if (!presetBaselinePresent) return false;
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    if (getParamNormalized(id) != presetBaseline[id]) return true;
  return false;
}

tresult PLUGIN_API OstraController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                                CtrlNumber midiControllerNumber, ParamID& id) {
  if (busIndex != 0 || midiControllerNumber < 0 || midiControllerNumber > 127) return kResultFalse;
  for (uint32_t i = 0; i < ccMap.count && i < kCcMapCapacity; ++i) {
    const CcBinding& b = ccMap.bindings[i];
    if (!b.enabled || b.cc != midiControllerNumber) continue;
    if (b.channel != 0 && static_cast<int32>(b.channel) != static_cast<int32>(channel) + 1) continue;
    if (b.paramIndex >= OSTRA_PARAM_COUNT) continue;
    id = b.paramIndex;
    return kResultTrue;
  }
  return kResultFalse;
}

IPlugView* PLUGIN_API OstraController::createView(FIDString name) {
  if (!name || std::strcmp(name, "editor") != 0 || !createWebViewEditor) return nullptr;
  return createWebViewEditor(this, nullptr);
}

DiagnosticLifecycleEvent& OstraController::recordLifecycle(DiagnosticLifecycleKind kind, int64_t frame) {
  return lifecycleLog.record(kind, frame);
}

void OstraController::emitLifecycle(DiagnosticLifecycleKind kind, int64_t frame) {
  recordLifecycle(kind, frame);
  publishLastLifecycle();
}

} // namespace ostra
