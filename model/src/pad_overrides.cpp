/*
 * Converts sampler pad overrides to and from JSON, driven by one table of names, member pointers
 * and ranges. Parsing goes from the pad map to readPad, where a value that passes the table's
 * check sets both its field and its mask bit. Writing walks the same table and emits the fields
 * whose bit is set, so a row's position is its bit number in both directions.
 */
#include "model/pad_overrides.h"

#include "model/json_write.h"

#include <cmath>
#include <cstring>

namespace ostra {
namespace {

enum class Accept : uint8_t { Range, Whole, Flag };

struct FieldRow {
  const char* name;
  double SamplerPadOverride::*field;
  double lo;
  double hi;
  Accept accept;
};

// In bit order; ranges are inclusive.
constexpr FieldRow kFields[kPadFieldCount] = {
    {"transpose", &SamplerPadOverride::transpose, -24, 24, Accept::Whole},
    {"fineTune", &SamplerPadOverride::fineTune, -100, 100, Accept::Range},
    {"gain", &SamplerPadOverride::gain, 0, 4, Accept::Range},
    {"pan", &SamplerPadOverride::pan, -1, 1, Accept::Range},
    {"start", &SamplerPadOverride::start, 0, 1, Accept::Range},
    {"end", &SamplerPadOverride::end, 0, 1, Accept::Range},
    {"attack", &SamplerPadOverride::attack, 0, 2, Accept::Range},
    {"release", &SamplerPadOverride::release, 0.001, 4, Accept::Range},
    {"filterHz", &SamplerPadOverride::filterHz, 20, 20000, Accept::Range},
    {"resonance", &SamplerPadOverride::resonance, 0.1, 18, Accept::Range},
    {"reverse", &SamplerPadOverride::reverse, 0, 1, Accept::Flag},
    {"muted", &SamplerPadOverride::muted, 0, 1, Accept::Flag},
    {"chokeGroup", &SamplerPadOverride::chokeGroup, 0, 8, Accept::Whole},
    {"roundRobinGroup", &SamplerPadOverride::roundRobinGroup, 0, 8, Accept::Whole},
    {"velocitySensitivity", &SamplerPadOverride::velocitySensitivity, 0, 1, Accept::Range},
};

// Out-of-range values are refused, not clamped: a pan of 1.5 is dropped, while a transpose of -24
// passes and 2.5 fails because floor gives 2.
bool accepts(const FieldRow& f, double x) {
  if (!std::isfinite(x)) return false;
  if (f.accept == Accept::Flag) return x == 0 || x == 1;
  if (x < f.lo || x > f.hi) return false;
  return f.accept != Accept::Whole || std::floor(x) == x;
}

int fieldIndex(const std::string& name) {
  for (uint32_t i = 0; i < kPadFieldCount; ++i)
    if (name == kFields[i].name) return static_cast<int>(i);
  return -1;
}

bool readPad(Reader& r, SamplerPadOverride& pad) {
  return readObjectMembers(r, [&](const std::string& key) {
    double x;
    if (!tryParseNumber(r, x)) return skipValue(r, 2);
    int i = fieldIndex(key);
    if (i >= 0 && accepts(kFields[i], x)) {
      pad.*kFields[i].field = x;
      // The bit marks the field as given. A repeated key overwrites an earlier value only if it is
      // accepted too: pan 0.5 followed by pan 7 leaves 0.5.
      pad.mask |= 1u << i;
    }
    return true;
  });
}

// An id the writer can write back unchanged: not empty, no NUL, not over-long.
bool usableId(const std::string& id) {
  return !id.empty() && id.size() <= kPadIdMaxBytes && id.find('\0') == std::string::npos;
}

void takePad(SamplerPadOverrides& list, SamplerPadOverride&& pad) {
  for (auto& e : list.entries) {
    if (e.id == pad.id) {
      e = std::move(pad); // replaced wholesale, in the first one's place
      return;
    }
  }
  // The search for an equal id comes first, so a full list still takes replacements but drops new
  // ids.
  if (list.entries.size() < kPadOverrideCapacity) list.entries.push_back(std::move(pad));
}

} // namespace

double SamplerPadOverride::*padOverrideField(uint32_t bit) { return kFields[bit].field; }
const char* padOverrideFieldName(uint32_t bit) { return kFields[bit].name; }

void writeSamplerPadOverridesJson(std::string& out, const SamplerPadOverrides& pads) {
  out.push_back('{');
  bool first = true;
  for (const auto& e : pads.entries) {
    // Skipped before the comma is written, so an entry with nothing to say leaves no stray
    // separator.
    if (e.id.empty() || e.mask == 0) continue;
    if (!first) out.push_back(',');
    first = false;
    jsonAppendQuoted(out, e.id);
    out += ":{";
    bool firstField = true;
    for (uint32_t i = 0; i < kPadFieldCount; ++i) {
      if ((e.mask & (1u << i)) == 0) continue;
      if (!firstField) out.push_back(',');
      firstField = false;
      jsonAppendKey(out, kFields[i].name);
      jsonAppendNumber(out, e.*kFields[i].field);
    }
    out.push_back('}');
  }
  out.push_back('}');
}

bool parsePadOverrideMap(Reader& r, SamplerPadOverrides& fill) {
  if (!peekByte(r, '{')) return false;
  size_t members = 0;
  bool ok = readObjectMembers(r, [&](const std::string& key) {
    // Counts duplicates, non-objects and unusable ids as well, so the limit applies to the
    // document and not to what was kept.
    ++members;
    if (!peekByte(r, '{')) return skipValue(r, 1);
    SamplerPadOverride pad;
    pad.id = key;
    if (!readPad(r, pad)) return false;
    // A pad with no accepted field stops here and cannot replace an earlier pad of the same id.
    if (pad.mask != 0 && usableId(pad.id)) takePad(fill, std::move(pad));
    return true;
  });
  if (!ok) return false;
  // Too many members empties the list but still succeeds, so the surrounding document remains
  // readable.
  if (members > kPadOverrideCapacity) fill.entries.clear();
  return true;
}

bool parseSamplerPadOverridesJson(const void* bytes, size_t length, SamplerPadOverrides& pads) {
  Reader r = makeReader(bytes, length);
  // Parsing into a separate list leaves the caller's overrides untouched on failure.
  SamplerPadOverrides fresh;
  if (!parsePadOverrideMap(r, fresh) || !onlyWhitespaceLeft(r)) return false;
  pads = std::move(fresh);
  return true;
}

} // namespace ostra
