// The exported entry points: each runs the entry bookkeeping, checks its
// arguments in the documented order and forwards to the processor.
#include <cmath>
#include <mutex>

#include "instance_table.h"
#include "lyrane_kernel.h"
#include "trap.h"

namespace ostra::kernel {
namespace {

constexpr double kStatusOk = 0;
// Also answers a frame or block length beyond what the instance was created for.
constexpr double kStatusBadHandle = 1;
constexpr double kStatusRefused = 2;
// Also answers a parameter value that isn't finite.
constexpr double kStatusFull = 3;
constexpr double kStatusOutOfOrder = 4;
// what a refused call on a failed or unstarted library returns
constexpr double kStatusLibraryFailed = 5;

// create, destroy and runtime_init change which slots exist; they run on main
// threads and never on the audio path, which reads the table without locking
std::mutex& lifetimeMutex() {
  static std::mutex m;
  return m;
}

// The panic sink's site value: which allocation failed.
constexpr uint64_t kSiteCreateState = 1;
constexpr uint64_t kSitePrepareState = 2;

// Advances a slot's generation so that the handle still fits in 32 bits and is never 0.
uint32_t nextGeneration(uint32_t slot, uint32_t generation) {
  // Solves handleFor() for the largest handle, 0xFFFFFFFF: slot 30 may reach generation 134217728,
  // which gives exactly that handle, while slot 31 must stop one generation earlier.
  const uint32_t maxGeneration = (0xFFFFFFFFu - 1u - slot) / MAX_INSTANCES + 1u;
  // After the last generation it wraps to 1, not 0, since handleFor() subtracts 1.
  return (generation >= maxGeneration) ? 1u : generation + 1u;
}

bool applyDefaults(ProcessorState& state) {
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i)
    if (!applyParameter(state, i, parameterDefault(i))) return false;
  return true;
}

void zeroOutput(uint32_t slot) {
  float* out = instanceTable().output + slot * kSlotOutputFloats;
  for (uint32_t i = 0; i < kSlotOutputFloats; ++i) out[i] = 0;
}

bool render(ProcessorState& state, AudioBlock& block, uint32_t from, uint32_t to) {
  // Describes the piece [from, to) of the block; lyrane_kernel_process passes adjacent pieces that
  // together cover the block.
  block.frameOffset = from;
  block.frameCount = to - from;
  return process(state, block);
}

}  // namespace
}  // namespace ostra::kernel

using namespace ostra::kernel;

extern "C" {

void lyrane_kernel_runtime_init(void) {
  std::lock_guard<std::mutex> lock(lifetimeMutex());
  // The result is ignored because the library is not yet started on the first call; only a failed
  // library ends it.
  ostra::kernel::enterEntry("lyrane_kernel_runtime_init");
  if (libraryFailed()) return;
  // The table is emptied before the library counts as started, so the first create finds 32 free
  // slots. A repeated call destroys live instances.
  rebuildInstanceTable();
  markStarted();
}

void lyrane_kernel_set_panic_sink(lyrane_kernel_panic_sink sink, void* context) { setPanicSink(sink, context); }

void lyrane_kernel_collect(void) { enterEntry("lyrane_kernel_collect"); }

double lyrane_kernel_abi_version(void) {
  if (!enterEntry("lyrane_kernel_abi_version")) return 0;
  return 2.0;
}

double lyrane_kernel_create(double sampleRate, uint32_t maxBlockFrames, uint32_t inputChannels,
                            uint32_t outputChannels) {
  std::lock_guard<std::mutex> lock(lifetimeMutex());
  if (!enterEntry("lyrane_kernel_create")) return 0;
  // Written as !(x > 0) so that NaN is refused too; isfinite then refuses infinity.
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return 0;
  if (maxBlockFrames < 1 || maxBlockFrames > MAX_FRAMES || inputChannels != 0 || outputChannels != OUT_CHANNELS)
    return 0;

  InstanceTable& t = instanceTable();
  // The lock keeps two creates from picking the same free slot. With 32 live instances the search
  // runs off the end and create returns 0.
  uint32_t slot = 0;
  while (slot < MAX_INSTANCES && t.active[slot].load(std::memory_order_acquire) != 0) ++slot;
  if (slot == MAX_INSTANCES) return 0;

  // advanced before anything can fail: a failed create leaves the slot free at the new generation
  uint32_t generation = nextGeneration(slot, t.generations[slot].load(std::memory_order_relaxed));
  t.generations[slot].store(generation, std::memory_order_relaxed);

  destroyState(t.states[slot]);  // whatever an earlier destroy or failed create left
  t.states[slot] = nullptr;
  ProcessorState* state = createState();
  if (state == nullptr) {
    raiseFault("tessel: out of memory\n", kSiteCreateState);
    return 0;
  }
  // Stored before prepare, so that after a failure the table still owns the state; the next create
  // in this slot or a rebuild destroys it.
  t.states[slot] = state;
  PrepareConfig config{0, static_cast<double>(maxBlockFrames), 2,
                       static_cast<double>(static_cast<float>(sampleRate))};
  bool outOfMemory = false;
  if (!prepare(*state, config, &outOfMemory)) {
    if (outOfMemory) raiseFault("tessel: out of memory\n", kSiteCreateState);
    return 0;
  }
  t.maximumBlockSizes[slot] = maxBlockFrames;
  t.eventCounts[slot] = 0;
  t.blocks[slot] = AudioBlock{MAX_FRAMES, 0, 0, emptyView(), 0,
                              FloatView{t.output + slot * kSlotOutputFloats, kSlotOutputFloats}, 2};
  if (!applyDefaults(*state)) {
    t.maximumBlockSizes[slot] = 0;
    return 0;
  }
  zeroOutput(slot);
  // Last, as a release store: a thread that sees 1 in slotFor() also sees the state, block and
  // generation written above.
  t.active[slot].store(1, std::memory_order_release);
  return handleFor(slot, generation);
}

void lyrane_kernel_input_view(uint32_t /*handle*/, float** data, uint64_t* count) {
  enterEntry("lyrane_kernel_input_view");
  FloatView v = emptyView();
  if (data != nullptr) *data = v.data;
  if (count != nullptr) *count = 0;
}

void lyrane_kernel_output_view(uint32_t handle, float** data, uint64_t* count) {
  // Starts as the empty view, so a bad handle yields a non-null pointer with count 0.
  FloatView v = emptyView();
  if (enterEntry("lyrane_kernel_output_view")) {
    int slot = slotFor(handle);
    if (slot >= 0) v = instanceTable().blocks[slot].outputView;
  }
  if (data != nullptr) *data = v.data;
  if (count != nullptr) *count = v.count;
}

double lyrane_kernel_push_event(uint32_t handle, uint32_t kind, uint32_t frame, uint32_t a, double value) {
  if (!enterEntry("lyrane_kernel_push_event")) return kStatusLibraryFailed;
  int slot = slotFor(handle);
  if (slot < 0) return kStatusBadHandle;
  InstanceTable& t = instanceTable();
  if (frame >= t.maximumBlockSizes[slot]) return kStatusBadHandle;

  bool allowed = false;
  switch (kind) {
    case EVENT_PARAMETER: allowed = a < PARAMETER_COUNT; break;
    case EVENT_NOTE_ON:
    case EVENT_CONTROL_CHANGE: allowed = a <= 127 && value >= 0 && value <= 1; break;
    case EVENT_NOTE_OFF: allowed = a <= 127 && value == 0; break;
    default: break;
  }
  if (!allowed) return kStatusRefused;
  // Only parameter values get here without being finite: the range tests for notes and controllers
  // already refuse NaN and infinity.
  if (!std::isfinite(value)) return kStatusFull;

  uint32_t count = t.eventCounts[slot];
  if (count >= MAX_EVENTS) return kStatusFull;
  uint32_t base = static_cast<uint32_t>(slot) * MAX_EVENTS;
  // Frames may repeat but not fall: after 64, another 64 is queued and 63 refused.
  // lyrane_kernel_process relies on this to find the events of one frame side by side.
  if (count > 0 && t.eventFrames[base + count - 1] > frame) return kStatusOutOfOrder;

  uint32_t at = base + count;
  t.eventFrames[at] = frame;
  t.eventKinds[at] = kind;
  t.eventParameters[at] = kind == EVENT_PARAMETER ? a : 0;
  t.eventA[at] = kind == EVENT_PARAMETER ? 0 : static_cast<int32_t>(a);
  t.eventValues[at] = static_cast<float>(value);
  t.eventCounts[slot] = count + 1;
  return kStatusOk;
}

double lyrane_kernel_process(uint32_t handle, uint32_t frames) {
  if (!enterEntry("lyrane_kernel_process")) return kStatusLibraryFailed;
  int slot = slotFor(handle);
  if (slot < 0) return kStatusBadHandle;
  InstanceTable& t = instanceTable();
  if (frames > t.maximumBlockSizes[slot]) return kStatusBadHandle;

  ProcessorState& state = *t.states[slot];
  AudioBlock& block = t.blocks[slot];
  const uint32_t base = static_cast<uint32_t>(slot) * MAX_EVENTS;
  const uint32_t count = t.eventCounts[slot];
  uint32_t rendered = 0;
  // With 128 frames and events at 0, 0 and 64, the first round applies both events at 0, the
  // second is skipped, the third renders 0 to 63 and applies the one at 64, and the call after the
  // loop renders 64 to 127.
  for (uint32_t e = 0; e < count; ++e) {
    uint32_t f = t.eventFrames[base + e];
    if (f >= frames) break;
    // Sound up to f is rendered first, with the old settings, so the events take effect exactly at
    // f.
    if (rendered < f) {
      if (!render(state, block, rendered, f)) return kStatusRefused;
      rendered = f;
    }
    // The first event of a frame has handled the whole group; without this, notes would be
    // triggered again.
    if (e > 0 && t.eventFrames[base + e - 1] == f) continue;
    // every parameter of a frame before any note of that frame
    for (uint32_t p = e; p < count && t.eventFrames[base + p] == f; ++p) {
      if (t.eventKinds[base + p] != EVENT_PARAMETER) continue;
      if (!applyParameter(state, t.eventParameters[base + p], t.eventValues[base + p])) return kStatusRefused;
    }
    for (uint32_t p = e; p < count && t.eventFrames[base + p] == f; ++p) {
      if (t.eventKinds[base + p] == EVENT_PARAMETER) continue;
      if (!handleEvent(state, t.eventKinds[base + p], t.eventA[base + p], t.eventValues[base + p]))
        return kStatusRefused;
    }
  }
  if (rendered < frames && !render(state, block, rendered, frames)) return kStatusRefused;
  // Clears the whole queue: events at or past frames are dropped, not carried over.
  t.eventCounts[slot] = 0;
  return kStatusOk;
}

double lyrane_kernel_reset(uint32_t handle) {
  if (!enterEntry("lyrane_kernel_reset")) return kStatusLibraryFailed;
  int slot = slotFor(handle);
  if (slot < 0) return kStatusBadHandle;
  InstanceTable& t = instanceTable();
  ProcessorState& state = *t.states[slot];
  reset(state);
  // As in create, so that a reset instance has the parameters of a new one.
  if (!applyDefaults(state)) return kStatusRefused;
  t.eventCounts[slot] = 0;
  zeroOutput(static_cast<uint32_t>(slot));
  return kStatusOk;
}

double lyrane_kernel_destroy(uint32_t handle) {
  std::lock_guard<std::mutex> lock(lifetimeMutex());
  if (!enterEntry("lyrane_kernel_destroy")) return kStatusLibraryFailed;
  int slot = slotFor(handle);
  if (slot < 0) return kStatusBadHandle;
  InstanceTable& t = instanceTable();
  // Closed first, so slotFor() refuses the handle before the state is freed. The generation stays;
  // the next create advances it, and the old handle then fails the generation check.
  t.active[slot].store(0, std::memory_order_release);
  t.maximumBlockSizes[slot] = 0;
  t.eventCounts[slot] = 0;
  destroyState(t.states[slot]);
  t.states[slot] = nullptr;
  return kStatusOk;
}

}  // extern "C"
