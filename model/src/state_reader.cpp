/*
 * Reads a JSON state document into a StateChunk. Top-level keys are routed to a reader for their
 * member, and unknown keys are skipped. Malformed JSON fails the whole parse, while many
 * well-formed but unusable values are just not taken over; presence flags tell which parts were
 * read. The chunk is filled as members arrive, so it may be partly written when parsing fails, and
 * what the document lacks stays as the caller passed it.
 */
#include "model/state_document.h"

#include "model/base64.h"
#include "model/param_table.h"
#include "param_rules.h"
#include "state_names.h"

#include <cmath>
#include <cstring>

namespace ostra {
namespace {

// Truncated toward zero, saturating at the 32-bit limits; NaN gives 0.
int32_t truncateToInt32(double x) {
  // The tests must precede the cast, because converting an out-of-range double or a NaN to an
  // integer is undefined in C++. So 3e9 gives INT32_MAX and -2.9 gives -2.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

template <size_t N> void copyField(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), text.size()); // callers check text.size() < N
  field[text.size()] = '\0';
}

bool readStringOrSkip(Reader& r, std::string& text, bool& read) {
  // A value of another type is skipped and leaves the text from an earlier duplicate key in place.
  if (!peekByte(r, '"')) return skipValue(r, 1);
  text.clear();
  read = true;
  return parseString(r, &text);
}

bool readParams(Reader& r, StateChunk& chunk) {
  return readObjectMembers(r, [&](const std::string& key) {
    int index = ostraParamIndexForPath(key);
    double value;
    // This runs for unknown paths too, so a misspelled literal fails the document whatever its
    // key.
    if (r.pos < r.end && (*r.pos == 't' || *r.pos == 'f')) {
      // a value that begins like a literal must be exactly that literal
      if (consumeLiteral(r, "true")) value = 1;
      else if (consumeLiteral(r, "false")) value = 0;
      else return false;
    } else if (!tryParseNumber(r, value)) {
      return skipValue(r, 2);
    }
    // a non-finite value is absent, as the writer writes it null; one beyond
    // its row's range is read as the nearest bound, so that every reader of
    // the document holds the value that plays
    if (index >= 0 && std::isfinite(value)) {
      const ostra_param_desc& row = OSTRA_PARAMS[index];
      // The step is not applied: an algorithm of 3.4 stays 3.4, while 40 becomes 32.
      chunk.values[index] = rules::clampLowHigh(value, row.min, row.max);
      chunk.present[index] = 1;
    }
    return true;
  });
}

bool readSampler(Reader& r, StateChunk& chunk) {
  double version = 0;
  bool haveVersion = false, havePads = false;
  SamplerPadOverrides pads;
  bool ok = readObjectMembers(r, [&](const std::string& key) {
    if (key == "v") {
      haveVersion = true;
      return tryParseNumber(r, version);
    }
    if (key == "pads" && peekByte(r, '{')) {
      // A repeated "pads" member replaces the earlier one instead of merging with it.
      pads.entries.clear();
      havePads = true;
      return parsePadOverrideMap(r, pads);
    }
    return skipValue(r, 1);
  });
  if (!ok) return false;
  // Decided after the whole object is read, as "v" may come after "pads". Another version is no
  // error: the pads are dropped and the document stays readable.
  if (haveVersion && version == 1 && havePads) {
    chunk.pads = std::move(pads);
    chunk.padsPresent = 1;
  }
  return true;
}

bool readAuthored(Reader& r, StateChunk& chunk) {
  double version = 0;
  bool haveBytes = false;
  std::string bytes;
  bool ok = readObjectMembers(r, [&](const std::string& key) {
    if (key == "v") {
      if (!tryParseNumber(r, version)) return false;
      if (!std::isfinite(version)) version = 0; // no whole-number form: absent
      return true;
    }
    if (key == "bytes") return readStringOrSkip(r, bytes, haveBytes);
    return skipValue(r, 1);
  });
  if (!ok) return false;
  if (haveBytes && !bytes.empty()) {
    std::vector<uint8_t> decoded;
    // Decoding goes to a local buffer, so bytes that are invalid or too long leave the chunk
    // unchanged without failing the document. A missing version is stored as 0.
    if (base64Decode(bytes, decoded, kAuthoredStateMaxBytes)) {
      chunk.authoredBytes = std::move(decoded);
      chunk.authoredVersion = truncateToInt32(version);
      chunk.authoredPresent = 1;
    }
  }
  return true;
}

struct BankTexts {
  std::string id, bankVersion, sha256, source, presetId, instrument, locator;
};

bool readBank(Reader& r, StateChunk& chunk) {
  BankTexts t;
  // The texts are collected first because the id, which decides whether the bank is taken at all,
  // may come last.
  bool ok = readObjectMembers(r, [&](const std::string& key) {
    bool read = false;
    std::string* field = key == "id"            ? &t.id
                         : key == "bankVersion" ? &t.bankVersion
                         : key == "sha256"      ? &t.sha256
                         : key == "source"      ? &t.source
                         : key == "presetId"    ? &t.presetId
                         : key == "instrument"  ? &t.instrument
                         : key == "locator"     ? &t.locator
                                                : nullptr;
    if (!field) return skipValue(r, 1);
    return readStringOrSkip(r, *field, read);
  });
  if (!ok) return false;
  if (t.id.empty()) return true;
  // One byte is needed for the closing NUL, so a text as long as the field is already too long.
  // Such an id drops the whole bank, while the other fields are merely cleared.
  if (t.id.size() >= sizeof chunk.bankId) {
    chunk.bankId[0] = '\0';
    return true;
  }
  copyField(chunk.bankId, t.id);
  if (t.bankVersion.size() < sizeof chunk.bankVersion) copyField(chunk.bankVersion, t.bankVersion);
  else chunk.bankVersion[0] = '\0';
  if (t.sha256.size() < sizeof chunk.bankSha256) copyField(chunk.bankSha256, t.sha256);
  else chunk.bankSha256[0] = '\0';
  if (state_names::find(state_names::kBankSources, t.source) >= 0)
    copyField(chunk.bankSource, t.source);
  chunk.bankPresent = 1;
  if (!t.locator.empty()) {
    // An over-long locator is cleared and marked absent, not cut, since a shortened one would name
    // something else.
    bool fits = t.locator.size() < sizeof chunk.bankLocator;
    if (fits) copyField(chunk.bankLocator, t.locator);
    else chunk.bankLocator[0] = '\0';
    chunk.bankLocatorPresent = fits ? 1 : 0;
  }
  if (!t.presetId.empty()) {
    bool fits = t.presetId.size() < sizeof chunk.bankPresetId;
    if (fits) copyField(chunk.bankPresetId, t.presetId);
    else chunk.bankPresetId[0] = '\0';
    chunk.bankPresetIdPresent = fits ? 1 : 0;
  }
  if (!t.instrument.empty()) {
    if (t.instrument.size() < sizeof chunk.bankInstrument) copyField(chunk.bankInstrument, t.instrument);
    else chunk.bankInstrument[0] = '\0';
  }
  return true;
}

bool readMember(Reader& r, StateChunk& chunk, const std::string& key, int depth) {
  std::string text;
  // Anything but an object fails the document here, whereas "sampler", "authoredState" and "bank"
  // of another type are skipped at the end.
  if (key == "params") return peekByte(r, '{') && readParams(r, chunk);
  if (key == "variation") {
    double v;
    if (!tryParseNumber(r, v)) return false;
    chunk.variation = truncateToInt32(v);
    return true;
  }
  if (key == "ccMap") {
    if (!peekByte(r, '{') && !peekByte(r, '[')) return skipValue(r, depth + 1);
    bool present = false;
    if (!parseCcMapValue(r, chunk.ccMap, present)) return false;
    chunk.ccMapPresent = present ? 1 : 0;
    return true;
  }
  if (key == "samplerAssetFault") {
    if (!parseString(r, &text)) return false;
    int i = state_names::find(state_names::kAssetFaults, text);
    // An unknown fault name resets the fault and its flag, while an unknown zone program below
    // leaves both as they were. The name at index 1 is stored as 0x53410001.
    bool known = i > 0; // "none" is not a fault name
    chunk.assetFault = known ? state_names::kAssetFaultBase + static_cast<uint32_t>(i) : 0;
    chunk.assetFaultPresent = known ? 1 : 0;
    return true;
  }
  if (key == "samplerZoneProgram") {
    if (!parseString(r, &text)) return false;
    int i = state_names::find(state_names::kZonePrograms, text);
    if (i >= 0) {
      chunk.zoneProgram = static_cast<uint32_t>(i);
      chunk.zoneProgramPresent = 1;
    }
    return true;
  }
  bool object = peekByte(r, '{');
  if (key == "sampler" && object) return readSampler(r, chunk);
  if (key == "authoredState" && object) return readAuthored(r, chunk);
  if (key == "bank" && object) return readBank(r, chunk);
  return skipValue(r, depth + 1);
}

} // namespace

bool parseObject(Reader& r, StateChunk* chunk, int depth, bool paramsMode) {
  // Without a chunk the object is only stepped over and nothing is stored.
  if (!chunk) return skipObject(r, depth);
  if (!peekByte(r, '{')) return false;
  // In this mode the object is itself the map from parameter path to value, with no "params"
  // member around it.
  if (paramsMode) return readParams(r, *chunk);
  return readObjectMembers(r, [&](const std::string& key) { return readMember(r, *chunk, key, depth); });
}

bool parseStateJson(const void* bytes, size_t length, StateChunk& chunk) {
  Reader r = makeReader(bytes, length);
  // Anything but whitespace after the root object makes the result false, though the chunk has
  // been filled by then.
  return parseObject(r, &chunk, 0, false) && onlyWhitespaceLeft(r);
}

} // namespace ostra
