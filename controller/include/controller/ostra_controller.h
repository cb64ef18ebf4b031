// The edit controller: the host's parameters and factory voices, MIDI
// mapping from the CC map, the controller state, the processor's messages and
// the editor page's bridge. Main thread, but for a program change: a host may
// set that parameter from its processing thread.
#pragma once

#include "banks/bank_control.h"
#include "controller/bridge_host.h"
#include "controller/cadence_clock.h"
#include "model/cc_map.h"
#include "model/diagnostic_blocks.h"
#include "model/host_facts.h"
#include "model/lifecycle_log.h"
#include "model/param_table.h"
#include "model/transport_feed.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace ostra {

struct BridgeMessage;
class HostCallTimer;

// What the controller owes the host's component handler until the host's run
// loop comes round: a host may call the controller with its own locks held
// and take them again in its handler, so nothing is reported from inside its
// call. Written from any thread, taken on the main thread.
struct PendingHostCalls {
  std::atomic<int32_t> foreignProgram{-1}; // a row set from another thread, not yet applied
  std::atomic<bool> voiceEdits{false};     // the edits of the voice applied last
  std::atomic<uint32_t> restartFlags{0};   // restartComponent flags, each delivered on its own
  std::atomic<int32_t> programNotice{-1};  // a program the host did not pick itself, for its program box
};

class OstraController : public Steinberg::Vst::EditControllerEx1,
                        public Steinberg::Vst::IMidiMapping,
                        public BridgeHost {
public:
  // The controller's side of the bank control's host interface.
  class BankBridge : public BankControlHost {
  public:
    explicit BankBridge(OstraController& owner) : controller(owner) {}
    void sendBankJson(const std::string& text) override;
    void editParam(uint32_t id, double plain) override;
    double readParam(uint32_t id) const override;
    void requestRuntimeBank(const std::string& source, const std::string& directory, const std::string& sha256,
                            const std::string& instrument) override;
    bool applyPadOverrides(const SamplerPadOverrides& pads) override;
    bool pickFolder(std::string& path, std::string& error) override;
    void notePresetSelected(const std::string& id, const std::string& name) override;

  private:
    OstraController& controller;
  };

  OstraController();
  ~OstraController() override;

  // The class factory's create function: the IEditController with one reference.
  static Steinberg::FUnknown* createInstance(void* context);
  // The controller behind `unknown` when it is one of this module's live
  // controllers; null for anything else (no reference is kept).
  static OstraController* fromUnknown(Steinberg::FUnknown* unknown);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return EditControllerEx1::addRef(); }
  Steinberg::uint32 PLUGIN_API release() override { return EditControllerEx1::release(); }
  OBJ_METHODS(OstraController, EditControllerEx1)

  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                   Steinberg::Vst::ParamValue value) override;
  // Any thread for the program change, the main thread for the rest.
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) override;

  // BridgeHost
  void handleBridgeMessage(const char* bytes, size_t length) override;
  void setBridgeSink(BridgeSink sink) override;
  void onEditorOpened() override;
  void onEditorClosed() override;
  void onEditorError(const char* reason) override;

  // Core
  void captureHostIdentity(Steinberg::FUnknown* context);
  void refreshPresetState();
  void applyFactoryPreset(uint32_t row);
  bool presetDirty();
  void startCadenceClock();
  void stopCadenceClock();
  DiagnosticLifecycleEvent& recordLifecycle(DiagnosticLifecycleKind kind, int64_t frame = -1);
  void emitLifecycle(DiagnosticLifecycleKind kind, int64_t frame = -1);

  // State and processor messages
  void adoptCcMap(const CcMap& map, bool notifyUi);
  void sendCcMapToProcessor();
  void adoptHostFacts(const HostFacts& facts);
  void adoptTransportFact(const TransportFact& fact);
  void tickCadence();
  void pollTransport();
  void drainProcessorFeeds();
  void sendResetCounters();
  double cadenceIntervalSeconds() const;
  void adoptSignalMessage(const void* /*bytes*/, size_t /*length*/) {}
  void bridgeHostTempo(const TransportFact& /*fact*/) {}
  void handleStimulus(const void* /*stimulus*/, const char* /*kind*/) {}
  void sendStimulusToProcessor(const void* /*stimulus*/) {}
  bool applyPresetStimulus(const void* /*stimulus*/) { return false; }
  void sendDiagnosticReport() {}

  // Host calls (host_calls.cpp): what the component handler is owed goes out
  // here, on the main thread from the host's run loop (a timer, the cadence
  // tick) or before a gesture of the page's, never from inside a host's call.
  void deliverHostCalls();
  bool hostCallsPending() const;
  // Whether the controller holds a value the host has not been seen to hold.
  bool hostUntold(uint32_t id);

  // Page bridge
  void sendHello();
  void sendParamChanged(uint32_t id, double normalized);
  void sendToUi(const std::string& text);
  void publishLastLifecycle();
  void replayLifecycle();
  void sendBankState(const char* reason, const char* errorCode, const char* requestedId);
  void sendPresetLoadedToProcessor(const std::string& id);
  // The preset-state block of the hello, on its own, after a voice was loaded.
  void sendPresetState();

  // Read access for the editor, the diagnostics bridge and tests.
  const HostFacts& currentHostFacts() const { return hostFacts; }
  const PresetStateFacts& currentPresetState() const { return presetState; }
  const DiagnosticLifecycleLog& lifecycle() const { return lifecycleLog; }
  const CcMap& currentCcMap() const { return ccMap; }
  bool hasCcMap() const { return ccMapPresent; }
  const std::string& runtimeReport() const { return lastRuntimeReport; }
  const BankControl& bankState() const { return bankControl; }
  uint32_t subscribedFeeds() const { return feedMask; }
  double subscribedHz() const { return feedHz; }
  bool hostFeedActive() const { return hostFeedOn; }
  bool cadenceClockActive() const { return cadenceClock != nullptr; }
  const CadenceClock* cadence() const { return cadenceClock; }

private:
  // Host calls.
  bool onMainThread() const { return std::this_thread::get_id() == mainThread; }
  void queueVoiceEdits();
  void queueRestart(uint32_t flags);
  // A timer for the next turn of the clock's run loop; with no loop yet, the
  // clock's first tick once one is offered delivers instead.
  void scheduleHostCalls();
  // Applies a program change that another thread set (main thread).
  void absorbForeignProgram();
  // Sets the program-change parameter without loading its voice (main thread).
  void setProgramValue(double normalized);
  // A restored state of a factory voice's values names that voice, and the
  // host's box hears of it when it names another.
  void nameRestoredVoice();
  void dropHostCalls();
  // A restored state's values replace a voice the host has not heard of yet:
  // the host is told of the values it lacks, if any, and of no program.
  void supersedeVoiceCalls();
  // Some value the controller holds is not the one the host was last seen to hold.
  bool hostLacksValues();
  // A host's set of a parameter (main thread): false when it only repeats the
  // value the host held before the controller changed it on its own, its copy
  // coming back in the moment before the host is told of the change.
  bool admitHostValue(Steinberg::Vst::ParamID tag, double value);
  // The host was told of this value with performEdit.
  void toldHost(uint32_t id, double value) { hostValues[id] = value; }
  // The host's program box follows a program it did not pick: the page's, or
  // one set from another thread.
  void queueProgramNotice(int32_t row);

  // Page dispatch steps.
  void handleSubscribe(const BridgeMessage& message);
  void handleLoadFactoryPreset(const std::string& id);
  void handleSetParam(const BridgeMessage& message);
  void handlePageGetState();
  void handlePageSetState(const BridgeMessage& message, size_t length);

  // Processor messages.
  // A host message with this id; null when the host gives none.
  Steinberg::Vst::IMessage* newMessage(const char* id);
  void sendJsonToProcessor(const char* id, const void* bytes, size_t length);
  bool sendTransportPoll();
  void adoptRuntimeReport(const char* bytes, size_t length);
  void adoptLifecycleName(const char* bytes, size_t length);
  void recordHostChange(DiagnosticLifecycleKind kind, const HostFacts& previous);

  // Sets the values a decoded state document holds.
  void restoreParameterValues(const double* values, const uint8_t* present);
  // The state document of the current values (page "ostra.getState").
  std::string currentStateJson() const;
  std::string controllerStateJson() const;
  double plainValue(uint32_t id) const;

  BankBridge bankBridge;
  BankControl bankControl;
  BridgeSink bridgeSink;
  int32_t uiEchoId = -1;
  double uiEchoNormalized = -1.0;
  CcMap ccMap;
  bool ccMapPresent = false;
  std::string lastRuntimeReport;
  HostFacts hostFacts;
  bool hostFeedOn = false;
  uint32_t hostChangedSequence = 0;
  PresetStateFacts presetState;
  double presetBaseline[OSTRA_PARAM_COUNT] = {};
  bool presetBaselinePresent = false;
  uint32_t feedMask = 0;
  double feedHz = 0;
  DiagnosticLifecycleLog lifecycleLog;
  TransportFact lastTransport;
  bool hasTransport = false;
  double lastTransportSendMs = -1.0;
  bool pendingTransportReset = false;
  CadenceClock* cadenceClock = nullptr;
  double previousTempo = 0;
  int32_t previousNumerator = 0;
  int32_t previousDenominator = 0;
  PendingHostCalls pendingHostCalls;
  std::thread::id mainThread = std::this_thread::get_id();
  HostCallTimer* hostCallTimer = nullptr; // one reference, while the controller lives
  bool deliveringHostCalls = false;
  bool toldNoRunLoop = false;
  // What the host was last seen to hold of each parameter (main thread).
  double hostValues[OSTRA_PARAM_COUNT] = {};
  // The program the host's box is taken to name: the one the host set on its
  // main thread, or the one the last notice named (main thread).
  int32_t hostBoxProgram = -1;
  // The program-change parameter's value, the last one set on any thread: a
  // host's processing thread sets it (MIDI) while its GUI thread reads and
  // sets it too, so it is never read from the shared parameter object.
  std::atomic<double> programValue{0};
  static_assert(std::atomic<double>::is_always_lock_free);
};

// Validator host by substring of the host's name (HostValidator values).
uint8_t validatorHostFromName(const char* name);

// The editor view (defined by the editor library); a build without it has no editor.
Steinberg::IPlugView* createWebViewEditor(OstraController* controller, const char* uiRoot) __attribute__((weak));

} // namespace ostra
