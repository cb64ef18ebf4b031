/*
 * Turns a log of runtime diagnostics into a JSON health report. The report first derives one
 * status from the stored records, then appends each record through the record writer, and repeats
 * the first error if it is still among them. Codes, severities and phases become names through
 * tables indexed by number, with a fallback past the end. The record writer appends to the
 * caller's string, so its object can stand alone or be nested.
 */
#include "model/runtime_health.h"

#include "model/json_write.h"
#include "model/utf8_text.h"

#include <algorithm>

namespace ostra {
namespace {

// The position is the code, so new names go at the end and existing ones keep their place. The
// table covers 0 to 28: code 4 is "runtime.process-failed", and 29 is the first to get the
// fallback.
constexpr const char* kCodeNames[] = {
    "runtime.unknown", // 0 is no code
    "runtime.kernel-create-failed",
    "runtime.rate-adapter-init-failed",
    "runtime.unsupported-processing-configuration",
    "runtime.process-failed",
    "runtime.suspicious-silence",
    "preset.bank-mismatch",
    "preset.processor-apply-failed",
    "state.decode-failed",
    "state.restore-failed",
    "editor.bundle-identity-mismatch",
    "editor.bridge-timeout",
    "install.artifact-stale",
    "install.duplicate-scan-candidate",
    "runtime.invalid-configuration",
    "runtime.engine-unavailable",
    "build.dependency-missing",
    "build.artifact-missing",
    "host.validator-missing",
    "runtime.realtime-violation",
    "runtime.nonfinite-audio",
    "runtime.callback-missing",
    "runtime.event-rejected",
    "runtime.host-connection-failed",
    "runtime.closed",
    "runtime.diagnostics-overflow",
    "runtime.unknown",
    "bank.missing",
    "bank.hash-mismatch",
};
// Ordered from mild to severe, since the code below compares severities as numbers. A number past
// the end is named "error", in line with counting everything above warning as an error.
constexpr const char* kSeverityNames[] = {"info", "warning", "error", "fatal"};
constexpr const char* kPhaseNames[] = {"build",     "package", "install", "scan",
                                       "load",      "configure", "activate", "process",
                                       "preset",    "state",   "editor",  "shutdown"};

void appendUnsigned(std::string& out, uint32_t v) { out += std::to_string(v); }

} // namespace

const char* runtimeDiagnosticCodeName(uint32_t code) {
  return code < std::size(kCodeNames) ? kCodeNames[code] : "runtime.unknown";
}

const char* runtimeDiagnosticSeverityName(uint8_t severity) {
  return severity < std::size(kSeverityNames) ? kSeverityNames[severity] : "error";
}

const char* runtimeDiagnosticPhaseName(uint8_t phase) {
  return phase < std::size(kPhaseNames) ? kPhaseNames[phase] : "process";
}

void appendRuntimeDiagnosticJson(std::string& text, const ostra_runtime_diagnostic& record,
                                 const char* moduleId, const char* version, double sampleRate,
                                 int32_t maxBlockFrames) {
  text += "{\"format\":\"ostra-plugin-runtime-diagnostic/v1\",\"schemaVersion\":1,\"sequence\":";
  appendUnsigned(text, record.sequence);
  text += ",\"code\":";
  jsonAppendQuoted(text, runtimeDiagnosticCodeName(record.code));
  text += ",\"severity\":";
  jsonAppendQuoted(text, runtimeDiagnosticSeverityName(record.severity));
  text += ",\"phase\":";
  jsonAppendQuoted(text, runtimeDiagnosticPhaseName(record.phase));
  text += ",\"component\":\"shell\",\"message\":";
  jsonAppendQuoted(text, fieldText(record.message));
  text += ",\"recoverable\":";
  // Derived from the severity, not stored in the record: info and warning are recoverable,
  // anything higher is not.
  jsonAppendBool(text, record.severity <= OSTRA_SEVERITY_WARNING);
  text += ",\"identity\":{\"moduleId\":";
  // A null id or version is written as "unknown", so the member stays a string.
  jsonAppendQuoted(text, moduleId ? moduleId : "unknown");
  text += ",\"version\":";
  jsonAppendQuoted(text, version ? version : "unknown");
  text += ",\"target\":\"vst3\"},\"configuration\":{\"sampleRate\":";
  jsonAppendNumber(text, sampleRate);
  text += ",\"maxBlockFrames\":";
  text += std::to_string(maxBlockFrames);
  text += "},\"occurrence\":{\"count\":1}";
  std::string_view detail = fieldText(record.detail);
  // The comma is written together with the optional member, so leaving out an empty detail keeps
  // the JSON valid.
  if (!detail.empty()) {
    text += ",\"context\":{\"detail\":";
    jsonAppendQuoted(text, detail);
    text.push_back('}');
  }
  text.push_back('}');
}

std::string writeRuntimeHealthJson(const ostra_runtime_diagnostic_ring& log, const char* moduleId,
                                   const char* version, double sampleRate,
                                   int32_t maxBlockFrames, bool configureFailed) {
  // The count is limited before it is used as a loop bound, so reads stay inside the record array.
  // The counter written below still reports the unlimited number.
  uint32_t count = std::min(log.record_count, OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY);
  bool anyError = false, anyWarning = false;
  for (uint32_t i = 0; i < count; ++i) {
    anyError |= log.records[i].severity > OSTRA_SEVERITY_WARNING;
    anyWarning |= log.records[i].severity == OSTRA_SEVERITY_WARNING;
  }
  // Failure outranks degradation. One warning gives "degraded", as does a dropped record with no
  // warning at all; a single error beside them gives "failed".
  const char* status = configureFailed || anyError                ? "failed"
                       : log.dropped_count != 0 || anyWarning ? "degraded"
                                                              : "healthy";
  std::string text;
  text += "{\"format\":\"ostra-runtime-health/v1\",\"schemaVersion\":1,\"instanceId\":\"vst3\","
          "\"lifecycle\":";
  // Depends on the configure result alone, so a configured instance with an error record reports
  // "configured" here and "failed" as its status.
  text += configureFailed ? "\"failed\"" : "\"configured\"";
  text += ",\"status\":";
  jsonAppendQuoted(text, status);
  text += ",\"counters\":{\"diagnostics\":";
  appendUnsigned(text, log.record_count);
  text += ",\"diagnostics.dropped\":";
  appendUnsigned(text, log.dropped_count);
  text += "},\"diagnostics\":[";
  const ostra_runtime_diagnostic* firstError = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) text.push_back(',');
    appendRuntimeDiagnosticJson(text, log.records[i], moduleId, version, sampleRate,
                                maxBlockFrames);
    // A sequence of 0 means no error was noted. If the noted record is not among those stored, the
    // pointer stays null and the member is left out.
    if (!firstError && log.first_error_sequence != 0 &&
        log.records[i].sequence == log.first_error_sequence)
      firstError = &log.records[i];
  }
  text.push_back(']');
  if (firstError) {
    text += ",\"firstError\":";
    appendRuntimeDiagnosticJson(text, *firstError, moduleId, version, sampleRate, maxBlockFrames);
  }
  text.push_back('}');
  return text;
}

} // namespace ostra
