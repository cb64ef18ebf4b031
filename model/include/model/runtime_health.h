// The processor's runtime diagnostic log and the runtime-health report
// ("ostra-runtime-health/v1") written from it.
#pragma once

#include <cstdint>
#include <string>

namespace ostra {

enum ostra_runtime_diagnostic_code : uint32_t {
  OSTRA_DIAG_KERNEL_CREATE_FAILED = 1,
  OSTRA_DIAG_RATE_ADAPTER_INIT_FAILED = 2,
  OSTRA_DIAG_UNSUPPORTED_PROCESSING_CONFIGURATION = 3,
  OSTRA_DIAG_PROCESS_FAILED = 4,
  OSTRA_DIAG_SUSPICIOUS_SILENCE = 5,
  OSTRA_DIAG_PRESET_BANK_MISMATCH = 6,
  OSTRA_DIAG_PRESET_PROCESSOR_APPLY_FAILED = 7,
  OSTRA_DIAG_STATE_DECODE_FAILED = 8,
  OSTRA_DIAG_STATE_RESTORE_FAILED = 9,
  OSTRA_DIAG_EDITOR_BUNDLE_IDENTITY_MISMATCH = 10,
  OSTRA_DIAG_EDITOR_BRIDGE_TIMEOUT = 11,
  OSTRA_DIAG_INSTALL_ARTIFACT_STALE = 12,
  OSTRA_DIAG_INSTALL_DUPLICATE_SCAN_CANDIDATE = 13,
  OSTRA_DIAG_INVALID_CONFIGURATION = 14,
  OSTRA_DIAG_ENGINE_UNAVAILABLE = 15,
  OSTRA_DIAG_BUILD_DEPENDENCY_MISSING = 16,
  OSTRA_DIAG_BUILD_ARTIFACT_MISSING = 17,
  OSTRA_DIAG_HOST_VALIDATOR_MISSING = 18,
  OSTRA_DIAG_REALTIME_VIOLATION = 19,
  OSTRA_DIAG_NONFINITE_AUDIO = 20,
  OSTRA_DIAG_CALLBACK_MISSING = 21,
  OSTRA_DIAG_EVENT_REJECTED = 22,
  OSTRA_DIAG_HOST_CONNECTION_FAILED = 23,
  OSTRA_DIAG_CLOSED = 24,
  OSTRA_DIAG_DIAGNOSTICS_OVERFLOW = 25,
  OSTRA_DIAG_UNKNOWN = 26,
  OSTRA_DIAG_BANK_MISSING = 27,
  OSTRA_DIAG_BANK_HASH_MISMATCH = 28,
};

enum ostra_runtime_diagnostic_severity : uint8_t {
  OSTRA_SEVERITY_INFO = 0,
  OSTRA_SEVERITY_WARNING = 1,
  OSTRA_SEVERITY_ERROR = 2,
  OSTRA_SEVERITY_FATAL = 3,
};

enum ostra_runtime_diagnostic_phase : uint8_t {
  OSTRA_PHASE_BUILD = 0,
  OSTRA_PHASE_PACKAGE = 1,
  OSTRA_PHASE_INSTALL = 2,
  OSTRA_PHASE_SCAN = 3,
  OSTRA_PHASE_LOAD = 4,
  OSTRA_PHASE_CONFIGURE = 5,
  OSTRA_PHASE_ACTIVATE = 6,
  OSTRA_PHASE_PROCESS = 7,
  OSTRA_PHASE_PRESET = 8,
  OSTRA_PHASE_STATE = 9,
  OSTRA_PHASE_EDITOR = 10,
  OSTRA_PHASE_SHUTDOWN = 11,
};

struct ostra_runtime_diagnostic {
  uint32_t sequence;
  uint32_t code;
  uint8_t severity;
  uint8_t phase;
  char message[192]; // NUL-terminated, cut with copyTextCut
  char detail[128];  // empty when there is no detail
};

inline constexpr uint32_t OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY = 32;

// Plain fixed-size log, copied by value. Once full, diagnostics only raise
// dropped_count; first_error_sequence names the first stored record of severity 2 or more.
struct ostra_runtime_diagnostic_ring {
  uint32_t version = 1;
  uint32_t next_sequence = 1;
  uint32_t dropped_count = 0;
  uint32_t first_error_sequence = 0;
  uint32_t record_count = 0;
  ostra_runtime_diagnostic records[OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY] = {};
};

// Stable names, with the fallbacks "runtime.unknown", "error" and "process".
const char* runtimeDiagnosticCodeName(uint32_t code);
const char* runtimeDiagnosticSeverityName(uint8_t severity);
const char* runtimeDiagnosticPhaseName(uint8_t phase);

// moduleId and version may be null ("unknown").
std::string writeRuntimeHealthJson(const ostra_runtime_diagnostic_ring& log, const char* moduleId,
                                   const char* version, double sampleRate,
                                   int32_t maxBlockFrames, bool configureFailed);
void appendRuntimeDiagnosticJson(std::string& text, const ostra_runtime_diagnostic& record,
                                 const char* moduleId, const char* version, double sampleRate,
                                 int32_t maxBlockFrames);

} // namespace ostra
