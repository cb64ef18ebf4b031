/*
 * Holds what is known about an audio plugin's host in one flat record and turns it into diagnostic
 * JSON. A record is filled field by field and through addBus, or copied whole from raw bytes by
 * readHostFactsPayload. The full writer describes a single record, while the delta writer compares
 * two and emits just the members that changed. writeDiagnosticHostChangedJson wraps that delta in
 * a message and adds the one event kind that diagnosticHostChangeKind picks for it. The JSON
 * functions append to the caller's string and leave what it already holds in place.
 */
#include "model/host_facts.h"

#include "model/json_write.h"
#include "model/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace ostra {
namespace {

// Indexed by validatorHost. Slot 0 has no name and must not reach memberText, because a
// string_view cannot be built from a null pointer; the range test in writeDiagnosticHostJson keeps
// it out and has to follow any change in the length of this table.
constexpr const char* kValidatorNames[] = {nullptr,           "pluginval",
                                           "clap-validator",  "auval",
                                           "steinberg-validator", "ostra-probe"};

// Caps the count at the array size, so loops over buses stay inside it even if busCount holds a
// larger number.
uint32_t busesInUse(const HostFacts& f) { return std::min(f.busCount, kHostBusCapacity); }

const char* processModeName(uint8_t mode) {
  return mode == HOST_PROCESS_OFFLINE    ? "offline"
         : mode == HOST_PROCESS_PREFETCH ? "prefetch"
                                         : "realtime";
}

// Buses are compared slot by slot, so the same buses in another order count as a difference.
// Comparing the counts first lets one n serve both arrays.
bool busesDiffer(const HostFacts& a, const HostFacts& b) {
  uint32_t n = busesInUse(a);
  if (n != busesInUse(b)) return true;
  for (uint32_t i = 0; i < n; ++i) {
    const HostBusFact &x = a.buses[i], &y = b.buses[i];
    if (x.isInput != y.isInput || x.channels != y.channels || x.active != y.active ||
        fieldText(x.id) != fieldText(y.id) || fieldText(x.layout) != fieldText(y.layout))
      return true;
  }
  return false;
}

bool tailDiffers(const HostFacts& a, const HostFacts& b) {
  return a.tailKind != b.tailKind || a.tailSamples != b.tailSamples;
}

// Learning the bypass state counts as news even if it is off: bypassKnown going 0 to 1 with
// bypassed 0 on both sides gives true. Losing the state (1 to 0) gives false, as there is no value
// to report.
bool bypassReported(const HostFacts& prev, const HostFacts& cur) {
  return cur.bypassKnown == 1 && (prev.bypassKnown != 1 || prev.bypassed != cur.bypassed);
}

// Members share one writer between the host block and the delta; each starts with a comma.
void memberNumber(std::string& t, const char* key, double v) {
  t += key;
  jsonAppendNumber(t, v);
}

void memberTail(std::string& t, const HostFacts& f) {
  t += ",\"tailSamples\":";
  if (f.tailKind == HOST_TAIL_INFINITE) t += "\"infinite\"";
  else if (f.tailKind == HOST_TAIL_SAMPLES) jsonAppendNumber(t, f.tailSamples);
  else t += "\"unreported\"";
}

void memberBuses(std::string& t, const HostFacts& f) {
  t += ",\"buses\":";
  appendBusesJson(t, f);
}

void memberBypassed(std::string& t, const HostFacts& f) {
  t += ",\"bypassed\":";
  jsonAppendBool(t, f.bypassed != 0);
}

void memberText(std::string& t, const char* key, std::string_view text) {
  // An empty text leaves the whole member out instead of writing an empty string.
  if (text.empty()) return;
  t += key;
  jsonAppendQuoted(t, text);
}

} // namespace

HostFacts::HostFacts() {
  std::memset(static_cast<void*>(this), 0, sizeof *this); // padding included: a clean wire record
  // Zero would pass for a real block length, so -1 marks that none has been seen; the writers skip
  // negative values.
  lastBlockFrames = -1;
  sampleSize = 32;
}

void HostFacts::addBus(const char* id, bool isInput, int32_t channels, bool active,
                       const char* layout) {
  // Once the array is full, further buses are dropped without a signal to the caller.
  if (busCount >= kHostBusCapacity) return;
  HostBusFact& b = buses[busCount++];
  std::memset(&b, 0, sizeof b);
  copyTextCut(b.id, sizeof b.id, id);
  b.isInput = isInput ? 1 : 0;
  b.channels = channels;
  b.active = active ? 1 : 0;
  copyTextCut(b.layout, sizeof b.layout, layout);
}

// Takes the bytes as an exact image of the struct, so the sender must use the same layout; any
// other length is refused and out stays untouched. Copying with memcpy also means that bytes needs
// no particular alignment.
bool readHostFactsPayload(const void* bytes, size_t length, HostFacts& out) {
  if (!bytes || length != sizeof(HostFacts)) return false;
  std::memcpy(static_cast<void*>(&out), bytes, sizeof out);
  // The count comes from the payload, so it is cut to the array size before anyone loops with it.
  out.busCount = busesInUse(out);
  return true;
}

// Gives "[]" when there are no buses. A stereo input may come out as
// {"id":"main","direction":"input","channels":2,"active":true}, with layout added only if it has
// text.
void appendBusesJson(std::string& text, const HostFacts& f) {
  text.push_back('[');
  for (uint32_t i = 0; i < busesInUse(f); ++i) {
    const HostBusFact& b = f.buses[i];
    if (i) text.push_back(',');
    text += "{\"id\":";
    jsonAppendQuoted(text, fieldText(b.id));
    text += ",\"direction\":";
    text += b.isInput == 1 ? "\"input\"" : "\"output\"";
    memberNumber(text, ",\"channels\":", b.channels);
    text += ",\"active\":";
    jsonAppendBool(text, b.active != 0);
    memberText(text, ",\"layout\":", fieldText(b.layout));
    text.push_back('}');
  }
  text.push_back(']');
}

void writeDiagnosticHostJson(std::string& text, const HostFacts& f) {
  std::string body; // every member starts with a comma; the first one is dropped
  memberText(body, ",\"hostName\":", fieldText(f.hostName));
  memberText(body, ",\"hostVersion\":", fieldText(f.hostVersion));
  memberText(body, ",\"hostPath\":", fieldText(f.hostPath));
  // Both bounds matter: 0 would pick the null name and 6 would read past the table.
  if (f.validatorHost >= 1 && f.validatorHost <= 5)
    memberText(body, ",\"validatorHost\":", kValidatorNames[f.validatorHost]);
  memberNumber(body, ",\"sampleRate\":", f.sampleRate);
  memberNumber(body, ",\"maxBlockFrames\":", f.maxBlockFrames);
  if (f.lastBlockFrames >= 0) memberNumber(body, ",\"lastBlockFrames\":", f.lastBlockFrames);
  memberText(body, ",\"processMode\":", processModeName(f.processMode));
  memberNumber(body, ",\"sampleSize\":", f.sampleSize);
  memberNumber(body, ",\"latencySamples\":", f.latencySamples);
  memberTail(body, f);
  if (f.internalSampleRate > 0) memberNumber(body, ",\"internalSampleRate\":", f.internalSampleRate);
  memberBuses(body, f);
  if (f.bypassKnown == 1) memberBypassed(body, f);
  text.push_back('{');
  // Starts at index 1 to skip the leading comma: ,"sampleRate":48000 becomes {"sampleRate":48000}.
  // The sample rate is written unconditionally, so body has at least one character and this append
  // cannot throw.
  text.append(body, 1, std::string::npos);
  text.push_back('}');
}

// Values come from c, the newer record; p serves only for comparison. Returns false and leaves
// text alone when no member was produced.
bool writeDiagnosticHostDeltaJson(std::string& text, const HostFacts& p, const HostFacts& c) {
  std::string body;
  // A NaN rate is unequal even to itself, so it counts as changed and is written as null.
  if (!(p.sampleRate == c.sampleRate)) memberNumber(body, ",\"sampleRate\":", c.sampleRate);
  if (p.maxBlockFrames != c.maxBlockFrames)
    memberNumber(body, ",\"maxBlockFrames\":", c.maxBlockFrames);
  // A change to a negative value adds no member, since there is no block length to show.
  if (p.lastBlockFrames != c.lastBlockFrames && c.lastBlockFrames >= 0)
    memberNumber(body, ",\"lastBlockFrames\":", c.lastBlockFrames);
  if (p.processMode != c.processMode)
    memberText(body, ",\"processMode\":", processModeName(c.processMode));
  if (p.sampleSize != c.sampleSize) memberNumber(body, ",\"sampleSize\":", c.sampleSize);
  if (p.latencySamples != c.latencySamples)
    memberNumber(body, ",\"latencySamples\":", c.latencySamples);
  if (tailDiffers(p, c)) memberTail(body, c);
  if (!(p.internalSampleRate == c.internalSampleRate) && c.internalSampleRate > 0)
    memberNumber(body, ",\"internalSampleRate\":", c.internalSampleRate);
  if (busesDiffer(p, c)) memberBuses(body, c);
  if (bypassReported(p, c)) memberBypassed(body, c);
  // Must come before the append below, which would throw std::out_of_range for start index 1 in an
  // empty string.
  if (body.empty()) return false;
  text.push_back('{');
  text.append(body, 1, std::string::npos);
  text.push_back('}');
  return true;
}

// Returns the first match, so the order of the tests is the priority when several facts change at
// once. If the sample rate goes from 44100 to 48000 and the latency from 0 to 64, the kind is
// sampleRateChanged, while the delta still lists both.
std::optional<DiagnosticLifecycleKind> diagnosticHostChangeKind(const HostFacts& p,
                                                                const HostFacts& c) {
  using K = DiagnosticLifecycleKind;
  if (!(p.sampleRate == c.sampleRate)) return K::sampleRateChanged;
  if (p.maxBlockFrames != c.maxBlockFrames) return K::blockSizeChanged;
  if (busesDiffer(p, c)) return K::busLayoutChanged;
  if (p.latencySamples != c.latencySamples) return K::latencyChanged;
  if (tailDiffers(p, c)) return K::tailChanged;
  if (p.processMode != c.processMode) return K::processModeChanged;
  if (bypassReported(p, c)) return K::bypassChanged;
  // The last block length ranks below the facts above, so a block that merely varies in size does
  // not hide, say, a latency change made at the same time.
  if (p.lastBlockFrames != c.lastBlockFrames) return K::blockSizeChanged;
  if (p.sampleSize != c.sampleSize) return K::configured;
  if (!(p.internalSampleRate == c.internalSampleRate)) return K::sampleRateChanged;
  return std::nullopt;
}

bool writeDiagnosticHostChangedJson(std::string& text, const HostFacts& previous,
                                    const HostFacts& current, uint32_t sequence, double timeMs) {
  // The delta is built apart from text, so nothing of the message has been appended if there turns
  // out to be no change.
  std::string delta;
  if (!writeDiagnosticHostDeltaJson(delta, previous, current)) return false;
  text += "{\"type\":\"ostra.hostChanged\",\"host\":";
  text += delta;
  // Each condition that adds a delta member is also tested by diagnosticHostChangeKind, so a kind
  // exists here. A new delta member needs a matching test there, or its message would go out
  // without an event.
  if (auto kind = diagnosticHostChangeKind(previous, current)) {
    text += ",\"event\":{\"seq\":";
    jsonAppendNumber(text, sequence);
    text += ",\"timeMs\":";
    jsonAppendNumber(text, timeMs);
    text += ",\"kind\":";
    jsonAppendQuoted(text, diagnosticLifecycleKindName(*kind));
    text.push_back('}');
  }
  text.push_back('}');
  return true;
}

} // namespace ostra
