// The engine's diagnostic log (main side) and its realtime ring (audio
// thread posts, the main side drains).
#include <cstdio>
#include <cstring>

#include "model/utf8_text.h"
#include "processor/kernel_engine.h"

namespace ostra {
namespace {


// Carries diagnostics in two stages, so that the audio thread never locks or formats text. It
// posts bare codes to a fixed ring; a drain, holding the log's lock, gives each code its text here
// and appends it to the log. The lock also keeps drains one at a time, while the ring's writing
// end has no such guard and allows a single posting thread.
const char* drainedMessage(uint32_t code) {
  if (code == OSTRA_DIAG_PROCESS_FAILED) return "audio process callback failed; output was cleared";
  if (code == OSTRA_DIAG_RATE_ADAPTER_INIT_FAILED) return "sample-rate adapter failed; output was cleared";
  return "runtime diagnostic observed on the audio callback";
}

}  // namespace

// Takes the lock itself, so code already holding it, like the drain, must call appendDiagnostic:
// std::mutex cannot be locked twice by one thread.
void KernelEngine::recordDiagnostic(unsigned code, uint8_t severity, uint8_t phase, const char* message,
                                    const char* detail) {
  std::lock_guard<std::mutex> guard(diagnosticsLock);
  appendDiagnostic(code, severity, phase, message, detail);
}

ostra_runtime_diagnostic_ring KernelEngine::diagnosticLogCopy() const {
  std::lock_guard<std::mutex> guard(diagnosticsLock);
  return diagnostics;
}

void KernelEngine::appendDiagnostic(unsigned code, uint8_t severity, uint8_t phase, const char* message,
                                    const char* detail) {
  const uint32_t sequence = diagnostics.next_sequence;
  diagnostics.next_sequence = sequence + 1;  // a dropped diagnostic uses up its number too
  // A full log keeps its oldest records and turns new ones away.
  if (diagnostics.record_count >= OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY) {
    diagnostics.dropped_count += 1;
    return;
  }
  ostra_runtime_diagnostic& r = diagnostics.records[diagnostics.record_count];
  r.sequence = sequence;
  r.code = code;
  r.severity = severity;
  r.phase = phase;
  std::memset(r.message, 0, sizeof r.message);
  std::memset(r.detail, 0, sizeof r.detail);
  copyTextCut(r.message, sizeof r.message, message);
  copyTextCut(r.detail, sizeof r.detail, detail);
  diagnostics.record_count += 1;
  // 0 means no error yet. An error dropped above never gets here, so the number belongs to a
  // stored record.
  if (severity >= 2 && diagnostics.first_error_sequence == 0) diagnostics.first_error_sequence = sequence;
}

void KernelEngine::recordRealtimeDiagnostic(unsigned code, uint8_t severity, uint8_t phase) {
  const uint32_t w = realtimeWrite.load(std::memory_order_relaxed);
  const uint32_t r = realtimeRead.load(std::memory_order_acquire);
  // The unsigned difference survives counter wrap: w = 2 and r = 4294967294 give 4 entries in use.
  if (w - r < kRealtimeRingSize) {
    realtimeRing[w % kRealtimeRingSize] = RealtimeDiagnostic{code, severity, phase, 0};
    // Release order makes the entry visible before the new count; stored the other way round, a
    // drain could read a half-written slot.
    realtimeWrite.store(w + 1, std::memory_order_release);
  } else {
    realtimeDropped.fetch_add(1, std::memory_order_relaxed);
  }
}

void KernelEngine::drainRuntimeDiagnostics() {
  std::lock_guard<std::mutex> guard(diagnosticsLock);
  uint32_t r = realtimeRead.load(std::memory_order_relaxed);
  const uint32_t w = realtimeWrite.load(std::memory_order_acquire);
  while (r != w) {
    const RealtimeDiagnostic entry = realtimeRing[r % kRealtimeRingSize];
    appendDiagnostic(entry.code, entry.severity, entry.phase, drainedMessage(entry.code), "audio callback");
    ++r;
  }
  // Frees the slots only after they are copied out; until then the writer counts them as taken.
  realtimeRead.store(r, std::memory_order_release);
  // Reads and zeroes in one step, so a drop counted meanwhile is kept for the next drain.
  const uint32_t dropped = realtimeDropped.exchange(0, std::memory_order_acq_rel);
  if (dropped != 0) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "dropped=%u; source=audio callback", dropped);
    appendDiagnostic(OSTRA_DIAG_DIAGNOSTICS_OVERFLOW, OSTRA_SEVERITY_WARNING, OSTRA_PHASE_PROCESS, "audio diagnostic queue overflowed", detail);
  }
}

}  // namespace ostra
