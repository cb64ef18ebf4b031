// The audio processor's host for the synthesis kernel: timed host events in,
// kernel blocks of at most 128 frames, planar stereo out. No VST3 here.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "banks/staged_bank.h"
#include "model/pad_overrides.h"
#include "model/runtime_health.h"
#include "model/state_document.h"

namespace ostra {

inline constexpr int kEngineQueueCapacity = 2048;
inline constexpr int kEngineParamCount = 164;
inline constexpr int kEngineMaxBlockFrames = 16384;
inline constexpr uint32_t kRealtimeRingSize = 32;

class KernelBlockFit;

enum BankRecallOutcome : uint32_t {
  BANK_RECALL_NONE = 0,
  BANK_RECALL_NOT_CONTAINED = 2,
  BANK_RECALL_HASH_MISMATCH = 3,
};

// A queue entry of this type is a factory voice: `id` is its row.
inline constexpr int32_t kProgramEvent = 4;

struct QueuedEvent {
  int32_t type;  // 0 parameter, 1 note on, 2 note off, 3 controller, kProgramEvent
  int32_t offset;
  uint32_t id;
  double value;
  int32_t pitch;
  uint32_t route;
  uint32_t channel;
  uint64_t absoluteFrame;  // rate adapter only
  bool stamped;
};

struct RealtimeDiagnostic {
  uint32_t code;
  uint8_t severity;
  uint8_t phase;
  uint16_t reserved;
};

struct MidiOutEvent {
  int32_t offset;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

// The kernel entry points the engine calls; tests swap in their own.
struct KernelCalls {
  double (*create)(double sampleRate, uint32_t maxBlockFrames, uint32_t inputs, uint32_t outputs);
  double (*destroy)(uint32_t handle);
  void (*inputView)(uint32_t handle, float** data, uint64_t* count);
  void (*outputView)(uint32_t handle, float** data, uint64_t* count);
  double (*pushEvent)(uint32_t handle, uint32_t kind, uint32_t frame, uint32_t a, double value);
  double (*process)(uint32_t handle, uint32_t frames);
  double (*reset)(uint32_t handle);
};
KernelCalls defaultKernelCalls();

class KernelEngine {
 public:
  KernelEngine();
  explicit KernelEngine(const KernelCalls& calls);
  ~KernelEngine();
  KernelEngine(const KernelEngine&) = delete;
  KernelEngine& operator=(const KernelEngine&) = delete;

  // Main thread.
  bool setup(double sampleRate, int maxBlockFrames);
  void setParamValue(unsigned id, double plain);
  double paramValue(unsigned id) const;
  double paramNormalized(unsigned id) const;
  void setVariation(int variation);
  int variation() const { return variationIndex; }
  // The log and the ring's reading end may be used from any host thread (a
  // host may save state on one of its own); one lock guards them, never taken
  // on the audio path.
  void recordDiagnostic(unsigned code, uint8_t severity, uint8_t phase, const char* message, const char* detail);
  void drainRuntimeDiagnostics();
  const ostra_runtime_diagnostic_ring& diagnosticLog() const { return diagnostics; }
  ostra_runtime_diagnostic_ring diagnosticLogCopy() const;
  void resetParams();
  void flushParameterEvents();

  // Audio thread.
  void processBlock(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int frames);
  void processBlock(const float* const* inputs, int numInputs, const float* const* sideChains, int numSideChains,
                    float* const* outputs, int numOutputs, int frames);
  bool pushParamNormalized(unsigned id, double normalized, int offset);
  bool pushNoteOn(int pitch, double velocity, int offset, unsigned route, unsigned channel);
  bool pushNoteOff(int pitch, int offset, unsigned route, unsigned channel);
  bool pushController(unsigned controller, double value, int offset, unsigned route, unsigned channel);
  // Factory voice `row` (0..63) at `offset`: one entry whose values take effect
  // there as points of every parameter would; later points still win.
  bool pushProgram(int32_t row, int offset);
  void recordRealtimeDiagnostic(unsigned code, uint8_t severity, uint8_t phase);
  double resolveSamplerVelocity(int pitch, double velocity);

  // Sample banks and pad overrides (main thread). The engine plays no bank:
  // it refuses every staged bank, but pad-override sets are published for real.
  bool publishRuntimeBank(const std::shared_ptr<const StagedBank>& bank);
  bool publishSamplerPadOverrides(const SamplerPadOverrides& set);
  void refreshSamplerPadVelocitySensitivity(const SamplerPadOverrides* set, const StagedBank* bank, unsigned unused);
  uint32_t recallSampleBank(const StateChunk& chunk);
  void recordBankRecallFailure(BankRecallOutcome outcome, const char* bankId);
  void recordRuntimeBankFailure(RuntimeBankOutcome outcome, const char* message, const char* source);
  bool requestSampleBankIndex(unsigned /*index*/) { return false; }
  void unloadSampleBankContent() {}
  const StagedBank* heldBank() const { return stagedBank.get(); }
  const SamplerPadOverrides* currentPadOverrides() const { return padOverrides.get(); }
  uint32_t padOverridesPublication() const { return padOverridesGeneration.load(std::memory_order_relaxed); }
  std::size_t retiredPadOverrideCount() const { return retiredPadOverrides.size(); }
  // Whether the realtime ring holds entries or drops that no drain has seen.
  bool realtimeDiagnosticsPending() const;

  // Facts for the processor.
  double currentSampleRate() const { return sampleRate; }
  int currentMaxBlockFrames() const { return maxBlockFrames; }
  bool isReady() const { return ready; }
  bool lastBlockFailed() const { return blockFailed; }
  bool lastOutputSilent() const { return outputSilent; }
  bool rateFallback() const { return kernelRateFallback; }
  bool adapterFailed() const { return rateAdapterFailed; }
  // Samples of delay the rate adapter adds; 0 while the kernel runs at the host rate.
  uint32_t latencySamples() const;
  int eventInputCount() const { return 1; }
  int eventOutputCount() const { return 0; }
  unsigned eventRouteForInput(unsigned /*bus*/) const { return 0; }
  int queuedEventCount() const { return eventCount; }

  // Without callers in the module; kept so the class is complete.
  uint32_t instanceToken() const { return kernelHandle; }
  bool hasKernel() const { return true; }
  bool kernelTrapped() const;
  void resolveSustainEvents() {}
  void resetProductParameterShadow();
  void publishDirtyProductParameters(const bool touched[kEngineParamCount]);
  void sortEventsInPlace();
  void clearOutputs(float* const* outputs, int numOutputs, int frames) const;
  void renderChannel(const float* src, float* dst, int frames) const;
  void renderInstrumentBlock(float* const* outputs, int numOutputs, int frames);
  void appendEventsToHistory(int frames);

 private:
  // recordDiagnostic with the lock held
  void appendDiagnostic(unsigned code, uint8_t severity, uint8_t phase, const char* message, const char* detail);
  bool pushProductParameter(unsigned index, unsigned frame, double value, const char* source);
  // A queued point as its kernel block's share of the kernel queue allows.
  void sendPoint(const QueuedEvent& e, unsigned frame, KernelBlockFit& fit);
  // A note on or off; the kernel's status.
  double pushNote(const QueuedEvent& e, unsigned frame);
  void forgetHeldKeys();
  // Sends changed values at frame 0, at most `room` of them; the number sent.
  int republish(const bool touched[kEngineParamCount], int room);
  // A program entry: its voice becomes the current values; those the kernel
  // does not have yet go to it at `frame` in id order, at most `room` of
  // them, the rest are left to republication. The number sent.
  int applyProgram(const QueuedEvent& e, unsigned frame, int room);
  // A program entry's values, stored only (a parameter flush).
  void storeProgram(const QueuedEvent& e);
  void failBlock(float* const* outputs, int numOutputs, int frames, unsigned code, uint8_t severity);
  void recoverKernel();
  bool queueEvent(const QueuedEvent& e);
  // Notes of a flush stay queued at offset 0, behind any held-back notes.
  void keepNotesOfFlush();
  void placeCarriedNotes();
  // The held-back notes still in the queue.
  int heldBackCount() const;
  // A note-off outside the block moves to its first or last frame.
  void clampNoteOffsIntoBlock(int frames);

  // rate adapter
  bool sizeRateAdapter();
  void resetRateAdapterState();
  void trimOutput();
  bool processHandleV2RateConverted(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                    int frames);
  void processRateConverted(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                            int frames);

  KernelCalls kernel;

  double sampleRate = 48000;
  int maxBlockFrames = 0;
  bool ready = false;
  bool blockFailed = false;
  bool outputSilent = false;
  bool rateAdapterFailed = false;
  bool kernelRateFallback = false;

  ostra_runtime_diagnostic_ring diagnostics{};
  mutable std::mutex diagnosticsLock;

  RealtimeDiagnostic realtimeRing[kRealtimeRingSize];
  std::atomic<uint32_t> realtimeWrite{0};
  std::atomic<uint32_t> realtimeRead{0};
  std::atomic<uint32_t> realtimeDropped{0};

  // rate adapter: buffers sized at setup, positions in host and kernel frames
  std::vector<float> inputFifo, outputFifo, resampledInput, spareFifo;
  std::vector<float> inputFilterTable, outputFilterTable;
  uint64_t fifoCapacity = 0;
  uint64_t inputCount = 0;
  uint64_t outputCount = 0;
  uint64_t rateNumerator = 48000;
  uint64_t rateDenominator = 1;
  uint64_t kernelInputPosition = 0;
  uint64_t inputBase = 0;
  uint64_t outputBase = 0;
  uint64_t hostOutputPosition = 0;
  uint64_t hostInputPosition = 0;
  uint64_t kernelRendered = 0;

  QueuedEvent events[kEngineQueueCapacity];
  bool eventSent[kEngineQueueCapacity] = {};  // rate adapter: sent during the current call
  int eventCount = 0;
  int heldBackNotes = 0;  // notes a full kernel queue left over, at the front
  int carriedNotes = 0;   // notes kept from a flush, right behind those
  bool keyHeld[128] = {};  // keys whose last note the kernel took was a note-on
  MidiOutEvent midiOut[kEngineQueueCapacity];
  int midiOutCount = 0;

  std::atomic<double> paramValues[kEngineParamCount];
  std::atomic<bool> paramsDirty{true};
  int variationIndex = 16;

  std::vector<uint8_t> eventHistory;
  uint32_t historyFrame = 0;

  uint32_t kernelHandle = 0;
  double publishedValues[kEngineParamCount];
  float* inputViewData = nullptr;
  uint64_t inputViewCount = 0;
  float* outputViewData = nullptr;
  uint64_t outputViewCount = 0;

  std::shared_ptr<const StagedBank> stagedBank;  // never set: no bank sounds
  std::shared_ptr<const StagedBank> secondaryBank;
  std::atomic<const SamplerPadOverrides*> publishedPadOverrides{nullptr};
  std::atomic<const SamplerPadOverrides*> padOverridesInUse{nullptr};
  std::atomic<uint32_t> padOverridesGeneration{0};
  std::shared_ptr<const SamplerPadOverrides> padOverrides;
  std::vector<std::shared_ptr<const SamplerPadOverrides>> retiredPadOverrides;
  int velocityModeParam = -1;
  int velocityFixedParam = -1;
  int velocityVariationParam = -1;
  float padVelocitySensitivity[128];
  std::atomic<uint32_t> velocityRandomState{0x6D2B79F5u};
};

}  // namespace ostra
