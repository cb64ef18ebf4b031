/*
 * Keeps the latest lifecycle events in a fixed ring and writes them as JSON. record claims a slot,
 * stamps it with a sequence number and a time, and returns it so that the caller can attach
 * details with the add methods. When the ring is full the oldest event gives way and a drop
 * counter grows. The message writers take events from a plain array or from the log, oldest first
 * in the latter case, and share one template for the output.
 */
#include "model/lifecycle_log.h"

#include "model/json_write.h"
#include "model/utf8_text.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace ostra {
namespace {

// The position of a name is the numeric value of its kind, and both lookups below rely on that.
// Inserting or reordering names without the same change in the enum would mislabel events.
constexpr const char* kKindNames[] = {
    "created",          "configured",        "activated",          "deactivated",
    "reset",            "destroyed",         "editorOpened",       "editorClosed",
    "editorError",      "stateSaved",        "stateRestored",      "presetLoaded",
    "presetSaved",      "latencyChanged",    "tailChanged",        "tempoChanged",
    "timeSignatureChanged", "sampleRateChanged", "blockSizeChanged", "busLayoutChanged",
    "processModeChanged", "bypassChanged",   "ccMapChanged",       "stimulus",
    "runtimeDiagnostic",
};

// 0 when the clock cannot be read.
int64_t monotonicNanoseconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  // Widened before multiplying, since the product would overflow 32 bits after about two seconds.
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Claims the next free detail slot and clears it, or returns null when the event is full. The add
// methods then drop the detail silently.
LifecycleDetail* nextDetail(DiagnosticLifecycleEvent& e, const char* name, uint8_t type) {
  if (e.detailCount >= kLifecycleDetailCapacity) return nullptr;
  LifecycleDetail& d = e.details[e.detailCount++];
  d = LifecycleDetail{};
  copyTextCut(d.name, sizeof d.name, name);
  d.valueType = type;
  return &d;
}

} // namespace

void DiagnosticLifecycleEvent::addNumber(const char* name, double value) {
  if (auto* d = nextDetail(*this, name, LIFECYCLE_DETAIL_NUMBER)) d->number = value;
}

void DiagnosticLifecycleEvent::addString(const char* name, const char* value) {
  if (auto* d = nextDetail(*this, name, LIFECYCLE_DETAIL_STRING))
    copyTextCut(d->text, sizeof d->text, value);
}

void DiagnosticLifecycleEvent::addBool(const char* name, bool flag) {
  if (auto* d = nextDetail(*this, name, LIFECYCLE_DETAIL_BOOLEAN)) d->boolean = flag ? 1 : 0;
}

void DiagnosticLifecycleEvent::addNull(const char* name) {
  // The type alone carries the value, so there is nothing more to store.
  nextDetail(*this, name, LIFECYCLE_DETAIL_NULL);
}

DiagnosticLifecycleLog::DiagnosticLifecycleLog() : startNanoseconds_(monotonicNanoseconds()) {}

double DiagnosticLifecycleLog::nowMs() const {
  int64_t now = monotonicNanoseconds();
  // Covers a failed clock read, which yields 0, and keeps the result from going negative.
  if (now <= startNanoseconds_) return 0;
  return static_cast<double>(now - startNanoseconds_) / 1000000.0;
}

// The returned reference points into the ring. Its contents last until kLifecycleLogCapacity
// further events have been recorded, when the slot is used again.
DiagnosticLifecycleEvent& DiagnosticLifecycleLog::record(DiagnosticLifecycleKind kind,
                                                         int64_t atFrame) {
  if (storedEvents_ >= kLifecycleLogCapacity) {
    ++head_; // drops the oldest
    // One less than full, so the new event takes the last position and the increment below
    // restores the full count.
    storedEvents_ = kLifecycleLogCapacity - 1;
    ++droppedEvents_;
  }
  // The cast wraps the index at 256: head_ 250 with 10 stored events gives 260, which becomes slot
  // 4. The ring therefore needs 256 slots, and a change of its size must change this cast and the
  // one in at().
  DiagnosticLifecycleEvent& e = eventSlots_[static_cast<uint8_t>(head_ + storedEvents_)];
  e = DiagnosticLifecycleEvent{};
  // Numbering continues across drops, so a reader can see a gap where events were lost.
  e.seq = ++lastSequence_;
  e.timeMs = nowMs();
  e.atFrame = atFrame;
  e.kind = kind;
  ++storedEvents_;
  return e;
}

// Position 0 is the oldest event. A position out of range falls back to 0, so callers should check
// storedEvents() first, as an empty log still returns a slot.
const DiagnosticLifecycleEvent& DiagnosticLifecycleLog::at(uint32_t position) const {
  if (position >= storedEvents_) position = 0;
  return eventSlots_[static_cast<uint8_t>(head_ + position)];
}

const char* diagnosticLifecycleKindName(DiagnosticLifecycleKind kind) {
  auto i = static_cast<size_t>(kind);
  // Null for a value outside the table; the JSON writer substitutes a name for it.
  return i < std::size(kKindNames) ? kKindNames[i] : nullptr;
}

// Matches the exact spelling, case included, and leaves kind unchanged when it returns false.
bool diagnosticLifecycleKindFromName(const char* name, DiagnosticLifecycleKind& kind) {
  if (!name) return false;
  for (size_t i = 0; i < std::size(kKindNames); ++i) {
    if (std::strcmp(name, kKindNames[i]) == 0) {
      kind = static_cast<DiagnosticLifecycleKind>(i);
      return true;
    }
  }
  return false;
}

void writeDiagnosticLifecycleEventJson(std::string& text, const DiagnosticLifecycleEvent& e) {
  text += "{\"seq\":";
  jsonAppendNumber(text, e.seq);
  text += ",\"timeMs\":";
  jsonAppendNumber(text, e.timeMs);
  // A negative frame means that no position is known, and the member is left out.
  if (e.atFrame >= 0) {
    text += ",\"atFrame\":";
    jsonAppendNumber(text, static_cast<double>(e.atFrame));
  }
  text += ",\"kind\":";
  const char* kind = diagnosticLifecycleKindName(e.kind);
  jsonAppendQuoted(text, kind ? kind : "runtimeDiagnostic");
  // Bounds the loop by the array size, whatever count the event carries.
  uint32_t count = std::min<uint32_t>(e.detailCount, kLifecycleDetailCapacity);
  if (count > 0) {
    text += ",\"detail\":{";
    for (uint32_t i = 0; i < count; ++i) {
      const LifecycleDetail& d = e.details[i];
      if (i) text.push_back(',');
      jsonAppendKey(text, fieldText(d.name));
      switch (d.valueType) {
      case LIFECYCLE_DETAIL_NUMBER: jsonAppendNumber(text, d.number); break;
      case LIFECYCLE_DETAIL_STRING: jsonAppendQuoted(text, fieldText(d.text)); break;
      case LIFECYCLE_DETAIL_BOOLEAN: jsonAppendBool(text, d.boolean != 0); break;
      // Serves the null type and any unknown type, so each name still gets a value and the JSON
      // stays well formed.
      default: text += "null"; break;
      }
    }
    text.push_back('}');
  }
  text.push_back('}');
}

namespace {

// eventAt maps an index to an event, which hides whether the events sit in a flat array or wrap
// around a ring.
template <class EventAt>
void appendLifecycleMessage(std::string& text, size_t count, uint32_t dropped, EventAt eventAt) {
  text += "{\"type\":\"ostra.lifecycle\",\"events\":[";
  for (size_t i = 0; i < count; ++i) {
    if (i) text.push_back(',');
    writeDiagnosticLifecycleEventJson(text, eventAt(i));
  }
  text.push_back(']');
  if (dropped != 0) {
    text += ",\"dropped\":";
    jsonAppendNumber(text, dropped);
  }
  text.push_back('}');
}

} // namespace

bool writeDiagnosticLifecycleJson(std::string& text, const DiagnosticLifecycleEvent* events,
                                  size_t count, uint32_t dropped) {
  if (!events || count == 0) return false;
  // An array longer than the log's capacity is cut to its first kLifecycleLogCapacity events.
  appendLifecycleMessage(text, std::min(count, kLifecycleLogCapacity), dropped,
                         [&](size_t i) -> const DiagnosticLifecycleEvent& { return events[i]; });
  return true;
}

bool writeDiagnosticLifecycleReplayJson(std::string& text, const DiagnosticLifecycleLog& log) {
  // An empty log produces no message and leaves text untouched.
  if (log.storedEvents() == 0) return false;
  appendLifecycleMessage(text, log.storedEvents(), log.droppedEvents(),
                         [&](size_t i) -> const DiagnosticLifecycleEvent& {
                           return log.at(static_cast<uint32_t>(i));
                         });
  return true;
}

} // namespace ostra
