// What happens to the plug-in, as numbered, time-stamped events with a few
// named details; the controller keeps the last 256 and sends "ostra.lifecycle".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostra {

// Numeric values are internal; only the names are written.
enum class DiagnosticLifecycleKind : uint8_t {
  created,
  configured,
  activated,
  deactivated,
  reset,
  destroyed,
  editorOpened,
  editorClosed,
  editorError,
  stateSaved,
  stateRestored,
  presetLoaded,
  presetSaved,
  latencyChanged,
  tailChanged,
  tempoChanged,
  timeSignatureChanged,
  sampleRateChanged,
  blockSizeChanged,
  busLayoutChanged,
  processModeChanged,
  bypassChanged,
  ccMapChanged,
  stimulus,
  runtimeDiagnostic,
};

inline constexpr size_t kLifecycleDetailCapacity = 6;
inline constexpr size_t kLifecycleLogCapacity = 256;

enum LifecycleDetailType : uint8_t {
  LIFECYCLE_DETAIL_NULL = 0,
  LIFECYCLE_DETAIL_NUMBER = 1,
  LIFECYCLE_DETAIL_STRING = 2,
  LIFECYCLE_DETAIL_BOOLEAN = 3,
};

struct LifecycleDetail {
  char name[24] = {};
  uint8_t valueType = LIFECYCLE_DETAIL_NULL;
  double number = 0;
  uint8_t boolean = 0;
  char text[64] = {};
};

struct DiagnosticLifecycleEvent {
  uint32_t seq = 0;
  double timeMs = 0;
  int64_t atFrame = -1;
  DiagnosticLifecycleKind kind = DiagnosticLifecycleKind::created;
  LifecycleDetail details[kLifecycleDetailCapacity];
  uint32_t detailCount = 0;

  // A seventh detail is ignored; names are cut to 23 bytes, texts to 63.
  void addNumber(const char* name, double value);
  void addString(const char* name, const char* text);
  void addBool(const char* name, bool flag);
  void addNull(const char* name);
};

class DiagnosticLifecycleLog {
public:
  DiagnosticLifecycleLog(); // reads the monotonic clock: the time base of every event

  // Appends a new event (dropping the oldest when full) and returns it for its details.
  DiagnosticLifecycleEvent& record(DiagnosticLifecycleKind kind, int64_t atFrame);
  double nowMs() const;
  // Counted from the oldest; a position at or beyond the number held gives the oldest.
  const DiagnosticLifecycleEvent& at(uint32_t position) const;

  uint32_t storedEvents() const { return storedEvents_; }
  uint32_t droppedEvents() const { return droppedEvents_; }
  uint32_t lastSequence() const { return lastSequence_; }

private:
  DiagnosticLifecycleEvent eventSlots_[kLifecycleLogCapacity];
  uint8_t head_ = 0; // wraps at 256
  uint32_t storedEvents_ = 0;
  uint32_t droppedEvents_ = 0;
  uint32_t lastSequence_ = 0;
  int64_t startNanoseconds_ = 0;
};

// The kind's name, or null for a value outside the enumeration.
const char* diagnosticLifecycleKindName(DiagnosticLifecycleKind kind);
bool diagnosticLifecycleKindFromName(const char* name, DiagnosticLifecycleKind& kind);

void writeDiagnosticLifecycleEventJson(std::string& text, const DiagnosticLifecycleEvent& event);
// One "ostra.lifecycle" message of the first min(count, 256) events; false and
// nothing written when events is null or count is 0.
bool writeDiagnosticLifecycleJson(std::string& text, const DiagnosticLifecycleEvent* events,
                                  size_t count, uint32_t dropped);
// Every held event, oldest first; false and nothing written when the log is empty.
bool writeDiagnosticLifecycleReplayJson(std::string& text, const DiagnosticLifecycleLog& log);

} // namespace ostra
