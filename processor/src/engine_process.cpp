// The audio-thread side of the kernel engine: queueing host events, cutting
// host blocks into kernel blocks, republication and copying the output out.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "event_sort.h"
#include "kernel_block_fit.h"
#include "kernel_trace.h"
#include "model/param_table.h"
#include "processor/kernel_engine.h"

namespace ostra {
namespace {

constexpr int kKernelBlock = 128;

// The kernel carries values as single-precision floats: beyond that range a
// value would arrive infinite and be refused for good.
double singlePrecisionFinite(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return v;
}

bool isZeroChannel(const float* channel, int frames) {
  for (int i = 0; i < frames; ++i)
    if (!(channel[i] == 0.0f)) return false;
  return true;
}

}  // namespace

bool KernelEngine::queueEvent(const QueuedEvent& e) {
  if (eventCount >= kEngineQueueCapacity) return false;
  events[eventCount++] = e;
  return true;
}

bool KernelEngine::pushParamNormalized(unsigned id, double normalized, int offset) {
  // the plain-value rule would turn some non-finite points into a bound
  if (id >= static_cast<unsigned>(kEngineParamCount) || !std::isfinite(normalized)) return false;
  const double plain = ostra_param_to_plain(OSTRA_PARAMS[id], normalized);
  if (!std::isfinite(plain)) return false;
  return queueEvent(QueuedEvent{0, offset, id, plain, 0, 0, 0, 0, false});
}

bool KernelEngine::pushNoteOn(int pitch, double velocity, int offset, unsigned route, unsigned channel) {
  return queueEvent(QueuedEvent{1, offset, 0, resolveSamplerVelocity(pitch, velocity), pitch, route, channel & 15u, 0,
                                false});
}

bool KernelEngine::pushNoteOff(int pitch, int offset, unsigned route, unsigned channel) {
  return queueEvent(QueuedEvent{2, offset, 0, 0.0, pitch, route, channel & 15u, 0, false});
}

bool KernelEngine::pushController(unsigned controller, double value, int offset, unsigned route, unsigned channel) {
  if (controller >= 128 || !(value < 128)) return false;
  return queueEvent(QueuedEvent{3, offset, controller, value, 0, route, channel & 15u, 0, false});
}

bool KernelEngine::pushProductParameter(unsigned index, unsigned frame, double value, const char* source) {
  const double sent = singlePrecisionFinite(value);
  const double status = kernel.pushEvent(kernelHandle, 1, frame, index, sent);
  if (FILE* trace = kernelTraceFile()) {
    std::fprintf(trace, "E this=%p blk=%llu frame=%u kind=1 a=%u value=%.17g src=%s status=%g\n",
                 static_cast<const void*>(this), static_cast<unsigned long long>(currentTraceBlock()), frame, index,
                 value, source, status);
  }
  if (status == 0) {
    publishedValues[index] = value;
    return true;
  }
  paramsDirty.store(true, std::memory_order_release);
  return false;
}

int KernelEngine::republish(const bool touched[kEngineParamCount], int room) {
  if (!paramsDirty.exchange(false, std::memory_order_acq_rel)) return 0;
  int sent = 0;
  for (int id = 0; id < kEngineParamCount; ++id) {
    if (touched[id]) continue;
    const double value = paramValues[id].load(std::memory_order_relaxed);
    if (value == publishedValues[id]) continue;
    // leave room for the block's own events; the rest go in the next kernel block
    if (room <= 0) {
      paramsDirty.store(true, std::memory_order_release);
      return sent;
    }
    pushProductParameter(static_cast<unsigned>(id), 0, value, "republish");
    --room;
    ++sent;
  }
  return sent;
}

void KernelEngine::publishDirtyProductParameters(const bool touched[kEngineParamCount]) {
  republish(touched, kKernelQueueSlots);
}

void KernelEngine::sendPoint(const QueuedEvent& e, unsigned frame, KernelBlockFit& fit) {
  if (e.id >= static_cast<unsigned>(kEngineParamCount)) return;
  paramValues[e.id].store(e.value, std::memory_order_relaxed);
  const bool kernelHasIt = e.value == publishedValues[e.id];
  if (fit.takesValue(kernelHasIt))
    pushProductParameter(e.id, frame, e.value, "queue");
  else if (!kernelHasIt)
    paramsDirty.store(true, std::memory_order_release);
}

double KernelEngine::pushNote(const QueuedEvent& e, unsigned frame) {
  const bool on = e.type == 1;
  const double status =
      kernel.pushEvent(kernelHandle, on ? 2 : 3, frame, static_cast<uint32_t>(e.pitch), on ? e.value : 0.0);
  if (status == 0 && e.pitch >= 0 && e.pitch < kKeyCount) keyHeld[e.pitch] = on;
  return status;
}

void KernelEngine::forgetHeldKeys() {
  for (bool& k : keyHeld) k = false;
}

int KernelEngine::heldBackCount() const { return heldBackNotes < eventCount ? heldBackNotes : eventCount; }

void KernelEngine::sortEventsInPlace() {
  // notes a full kernel queue held back are older than anything queued since: they stay in front
  const int held = heldBackCount();
  stableSortEvents(events + held, eventCount - held, [](const QueuedEvent& e) { return e.offset; });
}

void KernelEngine::placeCarriedNotes() {
  const int held = heldBackCount();
  const int carried = carriedNotes < eventCount - held ? carriedNotes : eventCount - held;
  carriedNotes = 0;
  if (carried <= 0) return;
  // the changes queued after them (the flush's own, then the block's) go first,
  // as changes and notes of one call do
  int end = held + carried;
  while (end < eventCount && (events[end].type == 0 || events[end].type == kProgramEvent)) ++end;
  std::rotate(events + held, events + held + carried, events + end);
}

void KernelEngine::keepNotesOfFlush() {
  int kept = 0;
  for (int e = 0; e < eventCount; ++e) {
    QueuedEvent& ev = events[e];
    if (ev.type != 1 && ev.type != 2) continue;
    if (!ev.stamped) ev.offset = 0;  // a stamped event already has its place on the timeline
    events[kept++] = ev;
  }
  eventCount = kept;
  carriedNotes = kept - heldBackCount();
}

void KernelEngine::clampNoteOffsIntoBlock(int frames) {
  bool moved = false;
  for (int e = 0; e < eventCount; ++e) {
    QueuedEvent& ev = events[e];
    if (ev.type != 2 || (ev.offset >= 0 && ev.offset < frames)) continue;
    ev.offset = ev.offset < 0 ? 0 : frames - 1;
    moved = true;
  }
  if (moved) sortEventsInPlace();
}

void KernelEngine::clearOutputs(float* const* outputs, int numOutputs, int frames) const {
  if (outputs == nullptr || numOutputs < 1 || frames < 1) return;
  for (int c = 0; c < numOutputs; ++c)
    if (outputs[c] != nullptr)
      for (int i = 0; i < frames; ++i) outputs[c][i] = 0.0f;
}

void KernelEngine::renderChannel(const float* src, float* dst, int frames) const {
  if (src == dst) return;
  for (int i = 0; i < frames; ++i) dst[i] = src[i];
}

void KernelEngine::failBlock(float* const* outputs, int numOutputs, int frames, unsigned code, uint8_t severity) {
  clearOutputs(outputs, numOutputs, frames);
  eventCount = 0;
  heldBackNotes = 0;
  blockFailed = true;
  outputSilent = true;
  recordRealtimeDiagnostic(code, severity, OSTRA_PHASE_PROCESS);
}

void KernelEngine::recoverKernel() {
  // the kernel keeps a refused queue; start its instance afresh and resend everything
  kernel.reset(kernelHandle);
  forgetHeldKeys();
  resetProductParameterShadow();
  paramsDirty.store(true, std::memory_order_release);
}

void KernelEngine::processBlock(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                int frames) {
  processBlock(inputs, numInputs, nullptr, 0, outputs, numOutputs, frames);
}

void KernelEngine::processBlock(const float* const* inputs, int numInputs, const float* const* /*sideChains*/,
                                int /*numSideChains*/, float* const* outputs, int numOutputs, int frames) {
  placeCarriedNotes();
  if (!ready) {
    failBlock(outputs, numOutputs, frames, OSTRA_DIAG_PROCESS_FAILED, OSTRA_SEVERITY_FATAL);
    return;
  }
  blockFailed = false;
  outputSilent = false;

  if (frames <= 0) {
    // a parameter flush: values only, nothing reaches the kernel; its notes
    // wait for frame 0 of the next block with samples, or they would stick
    sortEventsInPlace();
    for (int e = 0; e < eventCount; ++e) {
      if (events[e].type == kProgramEvent) storeProgram(events[e]);
      if (events[e].type == 0 && events[e].id < static_cast<unsigned>(kEngineParamCount))
        paramValues[events[e].id].store(events[e].value, std::memory_order_relaxed);
    }
    keepNotesOfFlush();
    return;
  }
  if (numOutputs < 1 || outputs == nullptr || frames > maxBlockFrames || kernelHandle == 0 ||
      outputViewData == nullptr) {
    failBlock(outputs, numOutputs, frames, OSTRA_DIAG_PROCESS_FAILED, OSTRA_SEVERITY_ERROR);
    return;
  }
  if (kernelRateFallback && sampleRate != 48000.0) {
    processRateConverted(inputs, numInputs, outputs, numOutputs, frames);
    return;
  }

  sortEventsInPlace();
  // after the sort, so that a late note-off still follows what came before it
  clampNoteOffsIntoBlock(frames);
  // the held-back notes open the first kernel block, behind only what lies before the call and is dropped
  const int held = heldBackCount();
  heldBackNotes = 0;
  int before = held;
  while (before < eventCount && events[before].offset < 0) ++before;
  std::rotate(events, events + held, events + before);
  bool touched[kEngineParamCount] = {};
  for (int e = 0; e < eventCount; ++e) {
    if (events[e].type == kProgramEvent && events[e].offset == 0)
      for (bool& t : touched) t = true;  // a voice at 0 sets every parameter there
    if (events[e].type == 0 && events[e].offset == 0 && events[e].id < static_cast<unsigned>(kEngineParamCount))
      touched[events[e].id] = true;
  }

  FILE* trace = kernelTraceFile();
  // the queue is sorted: kernel blocks take its entries in turn
  int next = before;
  int waiting = held;  // notes the kernel queue had no room for, just before `next`
  for (int off = 0; off < frames; off += kKernelBlock) {
    const int n = frames - off < kKernelBlock ? frames - off : kKernelBlock;
    if (trace != nullptr) {
      const uint64_t blk = off == 0 ? nextTraceBlock() : currentTraceBlock();
      std::fprintf(trace, "B this=%p blk=%llu off=%d chunk=%d frames=%d events=%d\n", static_cast<const void*>(this),
                   static_cast<unsigned long long>(blk), off, n, frames, eventCount);
    }
    const int begin = next - waiting;
    for (int w = begin; w < next; ++w) events[w].offset = off;  // first, at frame 0
    int end = next;
    while (end < eventCount && events[end].offset < off + n) ++end;
    KernelBlockFit fit(keyHeld);
    for (int e = begin; e < end; ++e) fit.count(events[e]);
    fit.settle();

    int kept = begin;
    for (int i = begin; i < end; ++i) {
      // the waiting notes are older than any value republication owes the kernel: they go first
      if (i == next) fit.republished(republish(touched, fit.republicationRoom()));
      const QueuedEvent& e = events[i];
      const unsigned frame = static_cast<unsigned>(e.offset - off);
      double status = -1;
      if (e.type == 0) {
        sendPoint(e, frame, fit);
        continue;
      }
      if (e.type == kProgramEvent) {
        fit.programSent(applyProgram(e, frame, fit.programRoom()));
        continue;
      }
      if (e.type == 1 || e.type == 2) {
        const KernelBlockFit::Note take = fit.takeNote(e);
        if (take == KernelBlockFit::Note::Drop) continue;
        if (take == KernelBlockFit::Note::Wait) {
          events[kept++] = e;
          continue;
        }
        status = pushNote(e, frame);
      }
      if (trace != nullptr) {
        const int kind = e.type == 1 ? 2 : e.type == 2 ? 3 : 0;
        std::fprintf(trace, "E this=%p blk=%llu frame=%u kind=%d a=%u value=%.17g src=queue status=%g\n",
                     static_cast<const void*>(this), static_cast<unsigned long long>(currentTraceBlock()), frame, kind,
                     static_cast<unsigned>(e.pitch), e.value, status);
      }
      if (status != 0 && status != -1) recordRealtimeDiagnostic(OSTRA_DIAG_EVENT_REJECTED, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_PROCESS);
    }
    if (end == next) fit.republished(republish(touched, fit.republicationRoom()));
    waiting = kept - begin;
    if (kept < end) std::move_backward(events + begin, events + kept, events + end);
    next = end;
    if (trace != nullptr) std::fflush(trace);
    // the offset-0 points are sent: one the kernel refused must be republished from now on
    if (off == 0)
      for (bool& t : touched) t = false;

    const double status = kernel.process(kernelHandle, static_cast<uint32_t>(n));
    if (status == 0) {
      const float* left = outputViewData;
      const float* right = outputViewData + kKernelBlock;
      for (int c = 0; c < numOutputs; ++c) {
        if (outputs[c] == nullptr) continue;
        renderChannel(c == 1 ? right : left, outputs[c] + off, n);
      }
    } else {
      blockFailed = true;
      recordRealtimeDiagnostic(OSTRA_DIAG_PROCESS_FAILED, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_PROCESS);
      for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
          for (int i = 0; i < n; ++i) outputs[c][off + i] = 0.0f;
      recoverKernel();
    }
  }
  // notes still waiting open the next call, at its frame 0; the rest is done or dropped
  if (next > waiting) std::move(events + next - waiting, events + next, events);
  for (int w = 0; w < waiting; ++w) events[w].offset = 0;
  eventCount = waiting;
  heldBackNotes = waiting;

  bool silent = true;
  for (int c = 0; c < numOutputs && silent; ++c)
    if (outputs[c] != nullptr) silent = isZeroChannel(outputs[c], frames);
  outputSilent = silent;
}

void KernelEngine::flushParameterEvents() {
  bool any = false;
  for (int e = 0; e < eventCount; ++e) {
    if (events[e].type == kProgramEvent) {
      storeProgram(events[e]);
      any = true;
    }
    if (events[e].type == 0 && events[e].id < static_cast<unsigned>(kEngineParamCount)) {
      paramValues[events[e].id].store(events[e].value, std::memory_order_relaxed);
      any = true;
    }
  }
  if (any) paramsDirty.store(true, std::memory_order_release);
  eventCount = 0;
  heldBackNotes = 0;
  carriedNotes = 0;
}

}  // namespace ostra
