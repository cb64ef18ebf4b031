// The audio processor component: buses, processing setup and the per-block
// call, which turns ProcessData into engine calls.
#pragma once

#include <string>

#include "banks/staged_bank.h"
#include "model/cc_map.h"
#include "model/host_facts.h"
#include "model/transport_feed.h"
#include "processor/kernel_engine.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/vst/vstaudioeffect.h"

namespace ostra {

// Joins the host's VST3 calls to one KernelEngine, which holds the event queue, the parameter
// values and the diagnostic log. A block's events must be queued before the engine's processBlock
// runs, because that call takes them from the queue. Setup and bank work belong to the engine's
// main-thread side, event pushes and block processing to its audio-thread side.
class OstraProcessor : public Steinberg::Vst::AudioEffect {
 public:
  OstraProcessor();
  ~OstraProcessor() override;

  static Steinberg::FUnknown* createInstance(void* context);

  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  // A host may call with zero samples to flush parameters. Given zero frames, the engine stores
  // the values and keeps the notes for frame 0 of the next block that has samples.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

  void sendRuntimeDiagnostics(bool configureFailed);
  void refreshHostFacts();
  void captureHostFacts(HostFacts& facts) const;
  void queueParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // Points of the program-change parameter, each a factory voice.
  void queueProgramChanges(Steinberg::Vst::IParamValueQueue* queue);
  // The engine's sort looks at offsets alone and is stable, so queueing order decides ties: a
  // value pushed before a note at the same offset reaches the kernel first.
  void queueNoteEvents(Steinberg::Vst::IEventList* events);
  void drainMidiOutputEvents(Steinberg::Vst::IEventList* outputEvents);

  // Without callers in this module.
  void captureMidiIn() {}
  void captureMidiOut() {}
  void drainInjectedMidi() {}
  void captureTransportFact() {}
  void drainTransportToController() {}
  void drainSignalFeedsToController() {}
  void publishLifecycle() {}

  // Loads a bank folder and offers it to the engine (which refuses it).
  RuntimeBankOutcome loadRuntimeBankFromPath(const std::string& folder, const std::string& source,
                                             const std::string& instrument, std::string& message);

  // Read-only view. From another thread take the log with diagnosticLogCopy, since diagnosticLog
  // hands out a reference without the lock.
  const KernelEngine& kernelEngine() const { return engine; }

 private:
  // Sends `bytes` as the binary attribute "json" of a message with this id.
  void sendJsonMessage(const char* id, const void* bytes, std::size_t length);
  void answerRuntimeBankRequest(const char* bytes, std::size_t length);

  std::string bankSource;
  std::string bankLocator;
  std::string bankPin;
  std::string bankInstrument;
  std::string bankPresetId;
  // Held by value with its 2048-entry queue inline, over 100 KB, so a processor belongs on the
  // heap. The engine cannot be copied, hence neither can this class.
  KernelEngine engine;
  CcMap ccMap;
  bool ccMapPresent = false;
  HostFacts hostFacts;
  DiagnosticTransportRing transportRing;
  uint64_t transportCounter = 0;
  TransportFact lastTransport;
  bool lastTransportValid = false;
};

}  // namespace ostra
