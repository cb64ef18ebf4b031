/*
 * Parses one JSON message object into a BridgeMessage. Each member is routed by its key: plain
 * texts and numbers go through pointer lookups, structured members go to their own parsers, and
 * the rest is skipped. The diagnostic command is derived from the type only after the whole text
 * has been accepted, so member order does not matter. A failed parse can leave the message partly
 * filled.
 */
#include "model/bridge_message.h"

namespace ostra {
namespace {

// The position is the bit number, so "midiIn" at index 2 has the mask 1 << 2 = 4. Reordering the
// names changes the masks.
constexpr const char* kFeedNames[] = {"host",     "transport", "midiIn",    "midiOut",
                                      "meters",   "scope",     "lifecycle", "counters",
                                      "params",   "presets",   "clock"};

// At "[": ORs the bit of every string element into `mask`.
bool parseDiagnosticFeedArray(Reader& r, uint32_t& mask) {
  std::string name;
  return readArrayElements(r, [&] {
    name.clear();
    if (!parseString(r, &name)) return false;
    // An unknown name adds 0. The mask is not cleared first, so a repeated "feeds" member adds to
    // the earlier one.
    mask |= diagnosticFeedBit(name);
    return true;
  });
}

// At "{": appends the "kind" string to `kind` and skips every other member.
bool parseDiagnosticStimulus(Reader& r, std::string& kind) {
  return readObjectMembers(r, [&](const std::string& key) {
    if (key == "kind") return parseString(r, &kind);
    return skipValue(r, 1);
  });
}

std::string* stringField(BridgeMessage& m, const std::string& key) {
  if (key == "type") return &m.type;
  if (key == "path") return &m.path;
  if (key == "id") return &m.id;
  if (key == "source") return &m.source;
  if (key == "bankPath") return &m.bankPath;
  if (key == "url") return &m.url;
  if (key == "sha256") return &m.sha256;
  if (key == "instrument") return &m.instrument;
  return nullptr;
}

double* numberField(BridgeMessage& m, const std::string& key) {
  if (key == "value") return &m.value;
  if (key == "note") return &m.note;
  if (key == "velocity") return &m.velocity;
  if (key == "hz") return &m.hz;
  return nullptr;
}

// Expects the reader at the member's value. A text or number field with a value its parser rejects
// fails the whole message, while a structured member of the wrong kind, such as "pads":null, falls
// through to the skip at the end.
bool readMember(Reader& r, BridgeMessage& m, const std::string& key) {
  if (std::string* s = stringField(m, key)) {
    s->clear(); // a repeated member keeps its last value
    return parseString(r, s);
  }
  if (double* d = numberField(m, key)) {
    if (!tryParseNumber(r, *d)) return false;
    if (d == &m.value) m.hasValue = true;
    return true;
  }
  bool object = peekByte(r, '{');
  bool array = peekByte(r, '[');
  if (key == "state" && object) {
    if (!parseObject(r, &m.state, 0, false)) return false;
    m.hasState = true;
    return true;
  }
  if (key == "map" && (object || array)) {
    bool present = false;
    if (!parseCcMapValue(r, m.map, present)) return false;
    // An object without a "bindings" array parses successfully but leaves `present` false, so it
    // does not count as a map.
    m.hasMap = present;
    return true;
  }
  if (key == "pads" && object) {
    // Emptied first so that entries from an earlier "pads" member do not carry over.
    m.pads.entries.clear();
    if (!parsePadOverrideMap(r, m.pads)) return false;
    m.hasPads = true;
    return true;
  }
  if (key == "feeds" && array) return parseDiagnosticFeedArray(r, m.feeds);
  if (key == "stimulus" && object) return parseDiagnosticStimulus(r, m.stimulusKind);
  return skipValue(r, 1);
}

} // namespace

uint32_t diagnosticFeedBit(std::string_view name) {
  for (size_t i = 0; i < std::size(kFeedNames); ++i)
    if (name == kFeedNames[i]) return 1u << i;
  return 0;
}

bool parseBridgeMessage(const void* text, size_t length, BridgeMessage& m) {
  Reader r = makeReader(text, length);
  if (!peekByte(r, '{')) return false;
  if (!readObjectMembers(r, [&](const std::string& key) { return readMember(r, m, key); }))
    return false;
  // Anything but whitespace after the closing brace rejects the message.
  if (!onlyWhitespaceLeft(r)) return false;
  if (m.type == "ostra.diag.subscribe") m.diagnosticCommand = DIAG_COMMAND_SUBSCRIBE;
  else if (m.type == "ostra.diag.unsubscribe") m.diagnosticCommand = DIAG_COMMAND_UNSUBSCRIBE;
  else if (m.type == "ostra.diag.stimulus") m.diagnosticCommand = DIAG_COMMAND_STIMULUS;
  return true;
}

} // namespace ostra
