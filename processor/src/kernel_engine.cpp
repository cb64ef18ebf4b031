// Construction, setup and the main-thread side of the kernel engine.
#include "processor/kernel_engine.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel_trace.h"
#include "lyrane_kernel.h"
#include "model/param_table.h"

namespace ostra {
namespace {

// Both setup() and resetParams() restart the velocity variation from this seed, so the same notes
// in the same order draw the same random numbers again.
constexpr uint32_t kVelocitySeed = 0x6D2B79F5u;

// Shared by the whole process: a trap in one kernel instance makes kernelTrapped() true for every
// engine, and nothing sets it back.
std::atomic<bool> gKernelTrapped{false};

// The record is printed by its length, so it needs no terminating zero.
void panicSink(void* /*context*/, const uint8_t* record, uint64_t length, uint64_t /*site*/) {
  gKernelTrapped.store(true, std::memory_order_release);
  std::fprintf(stderr, "ostra-plugin-shell: tessel trap: %.*s\n", static_cast<int>(length),
               reinterpret_cast<const char*>(record));
}

// The sink is installed before the runtime starts, so a trap during the start is already reported.
// Later engines find the work done.
void startKernelOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    lyrane_kernel_set_panic_sink(&panicSink, nullptr);
    lyrane_kernel_runtime_init();
  });
}

uint64_t gcd64(uint64_t a, uint64_t b) {
  while (b != 0) {
    uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

}  // namespace

// The braces fill KernelCalls by position, so this order must follow the order of its members.
KernelCalls defaultKernelCalls() {
  return KernelCalls{&lyrane_kernel_create,     &lyrane_kernel_destroy,      &lyrane_kernel_input_view,
                     &lyrane_kernel_output_view, &lyrane_kernel_push_event, &lyrane_kernel_process,
                     &lyrane_kernel_reset};
}

KernelEngine::KernelEngine() : KernelEngine(defaultKernelCalls()) {}

KernelEngine::KernelEngine(const KernelCalls& calls) : kernel(calls) {
  diagnostics.version = 1;
  diagnostics.next_sequence = 1;
  for (RealtimeDiagnostic& slot : realtimeRing) slot = RealtimeDiagnostic{OSTRA_DIAG_UNKNOWN, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_PROCESS, 0};
  for (QueuedEvent& e : events) e = QueuedEvent{};
  for (int i = 0; i < kEngineParamCount; ++i) {
    const ostra_param_desc& row = OSTRA_PARAMS[i];
    paramValues[i].store(row.defaultPlain, std::memory_order_relaxed);
    // publishedValues mirrors what the kernel holds, and applyProgram sends only values that
    // differ from it. It must change together with the kernel's own state.
    publishedValues[i] = row.defaultPlain;
    // The velocity rows are found by path, so the table may be reordered freely. If any of the
    // three indices is negative, resolveSamplerVelocity returns the velocity as it came.
    if (std::strcmp(row.path, "velocity.mode") == 0) velocityModeParam = i;
    if (std::strcmp(row.path, "velocity.fixed") == 0) velocityFixedParam = i;
    if (std::strcmp(row.path, "velocity.variation") == 0) velocityVariationParam = i;
  }
  for (float& s : padVelocitySensitivity) s = 1.0f;
}

KernelEngine::~KernelEngine() {
  if (kernelHandle != 0) kernel.destroy(kernelHandle);
}

// Builds the engine's running state anew on each call; parameter values set earlier are kept.
// `ready` stays false until both kernel views have been checked, so each early return leaves the
// engine not ready.
bool KernelEngine::setup(double rate, int blockFrames) {
  ready = false;
  blockFailed = false;
  outputSilent = true;

  // 1. the format; the rate is kept to a millionth of a hertz
  bool valid = std::isfinite(rate) && rate >= 1e-6 && rate <= 4e6 && blockFrames >= 1 &&
               blockFrames <= kEngineMaxBlockFrames;
  double micro = valid ? std::round(rate * 1e6) : 0;
  valid = valid && micro >= 1;  // at most 4e12: always fits 64 bits
  if (!valid) {
    recordDiagnostic(OSTRA_DIAG_INVALID_CONFIGURATION, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_CONFIGURE,
                     "host processing configuration is invalid", nullptr);
    std::fprintf(stderr, "ostra-plugin-shell: rejected host format (sampleRate=%.9g, maxBlockFrames=%d)\n", rate,
                 blockFrames);
    if (blockFrames > kEngineMaxBlockFrames)
      std::fprintf(stderr,
                   "ostra-plugin-shell: maxBlockFrames exceeds the %d-frame ceiling; render long fixtures as a LOOP "
                   "of <=%d-frame blocks rather than declaring the whole fixture as one block\n",
                   kEngineMaxBlockFrames, kEngineMaxBlockFrames);
    return false;
  }
  const uint64_t m = static_cast<uint64_t>(micro);
  // The rate becomes a reduced fraction. For 44100.5 Hz, m is 44100500000 and g is 500000, giving
  // 88201/2; for 44100 Hz it is 44100/1. sampleRate is then computed back from the fraction so
  // that both agree.
  const uint64_t g = gcd64(m, 1000000);
  rateNumerator = m / g;
  rateDenominator = 1000000 / g;
  sampleRate = static_cast<double>(rateNumerator) / static_cast<double>(rateDenominator);
  maxBlockFrames = blockFrames;

  // 2. the rate adapter's buffers
  if (!sizeRateAdapter()) {
    recordDiagnostic(OSTRA_DIAG_INVALID_CONFIGURATION, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_CONFIGURE,
                     "host rate requires unsupported SRC FIFO capacity", nullptr);
    return false;
  }

  eventCount = 0;
  heldBackNotes = 0;
  carriedNotes = 0;
  midiOutCount = 0;
  eventHistory.clear();
  eventHistory.reserve(4096 * 13);
  historyFrame = 0;
  // The new kernel starts from defaults, so the stored values have to be marked for sending again.
  paramsDirty.store(true, std::memory_order_release);
  velocityRandomState.store(kVelocitySeed, std::memory_order_relaxed);

  startKernelOnce();
  if (kernelHandle != 0) kernel.destroy(kernelHandle);
  kernelHandle = static_cast<uint32_t>(kernel.create(sampleRate, 128, 0, 2));
  double kernelRate = sampleRate;
  // When the kernel refuses the host's rate, it is tried once more at 48 kHz. The fallback flag is
  // set only if that works and the host's rate is a different one; latencySamples() depends on it.
  if (kernelHandle == 0) {
    kernelRate = 48000.0;
    kernelHandle = static_cast<uint32_t>(kernel.create(48000.0, 128, 0, 2));
    kernelRateFallback = kernelHandle != 0 && sampleRate != 48000.0;
  }
  if (FILE* trace = kernelTraceFile()) {
    std::fprintf(trace, "S this=%p rate=%.17g kernelRate=%.17g handle=%u\n", static_cast<const void*>(this),
                 sampleRate, kernelRate, kernelHandle);
    std::fflush(trace);
  }
  if (kernelHandle == 0) {
    recordDiagnostic(OSTRA_DIAG_KERNEL_CREATE_FAILED, OSTRA_SEVERITY_FATAL, OSTRA_PHASE_CONFIGURE,
                     "product kernel instance creation failed", nullptr);
  } else {
    // The shadow must match a fresh instance. Left at the old values, it would make a stored value
    // look already sent, and the kernel would stay at its default.
    for (int i = 0; i < kEngineParamCount; ++i) publishedValues[i] = OSTRA_PARAMS[i].defaultPlain;
    forgetHeldKeys();
    kernel.inputView(kernelHandle, &inputViewData, &inputViewCount);
    kernel.outputView(kernelHandle, &outputViewData, &outputViewCount);
    // Handle and views are not enough: the output view must also hold at least 256 entries before
    // the engine counts as ready.
    ready = inputViewData != nullptr && outputViewData != nullptr && outputViewCount > 255;
    if (ready) return true;
  }
  // A failed create and unusable views both end here, so a failed create leaves two diagnostics:
  // its own and this general one.
  ready = false;
  recordDiagnostic(OSTRA_DIAG_ENGINE_UNAVAILABLE, OSTRA_SEVERITY_FATAL, OSTRA_PHASE_CONFIGURE, "kernel runtime is unavailable after setup",
                   nullptr);
  std::fprintf(stderr, "ostra-plugin-shell: kernel setup failed at %.9g Hz\n", sampleRate);
  return false;
}

// The value is stored before the flag is released, so a thread that sees the flag with acquire
// order also sees the value.
void KernelEngine::setParamValue(unsigned id, double plain) {
  // a value that cannot be played is not stored: it would stay dirty for ever
  if (id >= static_cast<unsigned>(kEngineParamCount) || !std::isfinite(plain)) return;
  paramValues[id].store(plain, std::memory_order_relaxed);
  paramsDirty.store(true, std::memory_order_release);
}

double KernelEngine::paramValue(unsigned id) const {
  return id < static_cast<unsigned>(kEngineParamCount) ? paramValues[id].load(std::memory_order_relaxed) : 0.0;
}

double KernelEngine::paramNormalized(unsigned id) const {
  if (id >= static_cast<unsigned>(kEngineParamCount)) return 0;
  return ostra_param_normalize(OSTRA_PARAMS[id], paramValues[id].load(std::memory_order_relaxed));
}

// Out-of-range variations are clamped, not refused: -3 becomes 0 and 25 becomes 19.
void KernelEngine::setVariation(int variation) { variationIndex = variation < 0 ? 0 : variation > 19 ? 19 : variation; }

// Zero unless the kernel runs at the fallback rate. The added 0.999999 turns truncation into
// rounding up: at 44100 Hz, 18.375 + 16 gives 35, while at 96000 Hz, 40 + 16 stays 56.
uint32_t KernelEngine::latencySamples() const {
  if (!kernelRateFallback || sampleRate == 48000.0) return 0;
  return static_cast<uint32_t>(std::trunc(sampleRate * 20 / 48000 + 16 + 0.999999));
}

bool KernelEngine::kernelTrapped() const { return gKernelTrapped.load(std::memory_order_acquire); }

void KernelEngine::resetProductParameterShadow() {
  for (int i = 0; i < kEngineParamCount; ++i) publishedValues[i] = OSTRA_PARAMS[i].defaultPlain;
}

// Returns to defaults without creating a new kernel instance or touching `ready`. Held keys and
// the shadow describe the kernel's state, so they are cleared along with its reset.
void KernelEngine::resetParams() {
  for (int i = 0; i < kEngineParamCount; ++i)
    paramValues[i].store(OSTRA_PARAMS[i].defaultPlain, std::memory_order_relaxed);
  variationIndex = 16;
  eventCount = 0;
  heldBackNotes = 0;
  carriedNotes = 0;
  midiOutCount = 0;
  eventHistory.clear();
  historyFrame = 0;
  paramsDirty.store(true, std::memory_order_release);
  velocityRandomState.store(kVelocitySeed, std::memory_order_relaxed);
  resetRateAdapterState();
  if (kernelHandle != 0) kernel.reset(kernelHandle);
  forgetHeldKeys();
  resetProductParameterShadow();
}

}  // namespace ostra
