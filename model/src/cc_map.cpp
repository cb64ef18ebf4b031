/*
 * Writes the controller map as JSON and reads it back. The writer leaves out members that hold
 * their default, and the reader fills a fresh binding, so members left out keep its initial
 * values. Reading is layered: the outer function checks the whole document, the next finds the
 * binding list in either accepted form, and the innermost reads one binding. Malformed JSON fails
 * the read, whereas an unusable binding is merely dropped.
 */
#include "model/cc_map.h"

#include "model/json_write.h"
#include "model/param_table.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ostra {
namespace {

// Index 0 of each table is the default, never written and read from any unknown text.
constexpr const char* kCurveNames[] = {"", "exp", "log", "s-curve"};
constexpr const char* kValueModeNames[] = {"", "relative-signed-bit", "relative-binary-offset",
                                           "relative-twos-complement", "toggle"};
constexpr const char* kTakeoverNames[] = {"", "pickup", "scaled"};

// The index found is the number stored in the binding, so the order of a table fixes the meaning
// of its values: "log" is stored as 2. The search starts at 1, and an empty or unknown text ends
// as 0.
template <size_t N> uint8_t indexOfName(const char* const (&names)[N], std::string_view text) {
  for (size_t i = 1; i < N; ++i)
    if (text == names[i]) return static_cast<uint8_t>(i);
  return 0;
}

template <size_t N>
void appendNamed(std::string& out, const char* key, const char* const (&names)[N], uint8_t v) {
  if (v == 0 || v >= N) return;
  out += key;
  jsonAppendQuoted(out, names[v]);
}

// A whole number clamped into lo..hi, rounding halves up.
uint8_t roundedByte(double x, double lo, double hi) {
  // 63.5 becomes 64 and 200 with an upper bound of 127 becomes 127. Clamping before the cast keeps
  // the value within a byte; x must not be NaN.
  return static_cast<uint8_t>(std::clamp(std::floor(x + 0.5), lo, hi));
}

template <size_t N>
bool readNamed(Reader& r, std::string& text, uint8_t& field, const char* const (&names)[N]) {
  text.clear();
  if (!parseString(r, &text)) return false; // not a string fails the document
  field = indexOfName(names, text);
  return true;
}

} // namespace

void writeCcMapJson(std::string& out, const CcMap& map) {
  out += "{\"version\":1,\"bindings\":[";
  bool first = true;
  uint32_t count = std::min(map.count, kCcMapCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    const CcBinding& b = map.bindings[i];
    // Without a valid index there is no path to write, so the binding is left out.
    if (b.paramIndex >= OSTRA_PARAM_COUNT) continue;
    // The comma depends on what was written, not on i, because earlier bindings may have been
    // skipped.
    if (!first) out.push_back(',');
    first = false;
    out += "{\"cc\":";
    jsonAppendNumber(out, b.cc);
    out += ",\"path\":";
    jsonAppendQuoted(out, OSTRA_PARAMS[b.paramIndex].path);
    // Channel 0 matches every channel in ccResolve and is expressed by leaving the member out.
    if (b.channel != 0) {
      out += ",\"channel\":";
      jsonAppendNumber(out, b.channel);
    }
    if (b.hasMin == 1) {
      out += ",\"min\":";
      jsonAppendNumber(out, b.min);
    }
    if (b.hasMax == 1) {
      out += ",\"max\":";
      jsonAppendNumber(out, b.max);
    }
    appendNamed(out, ",\"curve\":", kCurveNames, b.curve);
    appendNamed(out, ",\"valueMode\":", kValueModeNames, b.valueMode);
    appendNamed(out, ",\"takeover\":", kTakeoverNames, b.takeover);
    if ((b.enabled & 1) == 0) out += ",\"enabled\":false";
    out.push_back('}');
  }
  out += "]}";
}

void writeCcMapChangedJson(std::string& out, const CcMap& map) {
  out += "{\"type\":\"ostra.ccMapChanged\",\"map\":";
  writeCcMapJson(out, map);
  out.push_back('}');
}

bool parseCcBinding(Reader& r, CcMap& map) {
  // An element that is not an object is skipped, so the bindings around it survive.
  if (!peekByte(r, '{')) return skipValue(r, 1);
  CcBinding b;
  bool haveParam = false, haveCc = false;
  std::string text;
  bool ok = readObjectMembers(r, [&](const std::string& key) {
    double x;
    if (key == "cc" || key == "channel" || key == "min" || key == "max") {
      // A value of another kind is skipped and leaves the field as it was; for "cc" the binding
      // then still lacks its controller.
      if (!tryParseNumber(r, x)) return skipValue(r, 1);
      // a non-finite number counts as absent: it has no whole-number or clamped form
      if (!std::isfinite(x)) return true;
      if (key == "cc") {
        b.cc = roundedByte(x, 0, 127);
        haveCc = true;
      } else if (key == "channel") {
        // The lower bound is 1, so a written 0 becomes channel 1 and not the any-channel setting.
        b.channel = roundedByte(x, 1, 16);
      } else if (key == "min") {
        b.min = x;
        b.hasMin = 1;
      } else {
        b.max = x;
        b.hasMax = 1;
      }
      return true;
    }
    if (key == "path") {
      text.clear();
      if (!parseString(r, &text)) return false;
      int index = ostraParamIndexForPath(text);
      if (index >= 0) {
        b.paramIndex = static_cast<uint32_t>(index);
        haveParam = true; // a later unknown path keeps this match
      }
      return true;
    }
    if (key == "curve") return readNamed(r, text, b.curve, kCurveNames);
    if (key == "valueMode") return readNamed(r, text, b.valueMode, kValueModeNames);
    if (key == "takeover") return readNamed(r, text, b.takeover, kTakeoverNames);
    if (key == "enabled") {
      if (consumeLiteral(r, "true")) b.enabled = 1;
      else if (consumeLiteral(r, "false")) b.enabled = 0;
      else return skipValue(r, 1);
      return true;
    }
    return skipValue(r, 1);
  });
  if (!ok) return false;
  // A binding without a controller or a known path is dropped, as is one beyond the capacity. The
  // result is still true, so the rest of the list is read and the reader stays in step.
  if (haveCc && haveParam && map.count < kCcMapCapacity) map.bindings[map.count++] = b;
  return true;
}

// `present` separates an empty map from no map: [] gives true with no bindings, while {} leaves it
// false. Both count as successful reads.
bool parseCcMapValue(Reader& r, CcMap& out, bool& present) {
  out.count = 0;
  present = false;
  auto readList = [&] {
    // The count is not reset here, so a second "bindings" array in the same object appends to the
    // first.
    present = true;
    return readArrayElements(r, [&] { return parseCcBinding(r, out); });
  };
  if (peekByte(r, '[')) return readList();
  if (!peekByte(r, '{')) return skipValue(r, 1);
  return readObjectMembers(r, [&](const std::string& key) {
    if (key == "bindings" && peekByte(r, '[')) return readList();
    return skipValue(r, 1);
  });
}

// `out` is untouched when the text starts with neither bracket; after any later failure it may
// hold part of the map.
bool parseCcMapJson(const void* bytes, size_t length, CcMap& out) {
  Reader r = makeReader(bytes, length);
  if (!peekByte(r, '{') && !peekByte(r, '[')) return false;
  bool present = false;
  if (!parseCcMapValue(r, out, present)) return false;
  return onlyWhitespaceLeft(r);
}

} // namespace ostra
