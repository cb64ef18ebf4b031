// Typed reads of bank document members: a member of the wrong type reads as
// its default, and numbers become frames or MIDI keys by fixed rules.
#pragma once

#include "banks/bank_json.h"

#include <cstdint>

namespace ostra {

inline double numberOr(const JsonValue& object, const char* key, double fallback) {
  const JsonValue* m = object.find(key);
  return m && m->type == JSON_NUMBER ? m->number : fallback;
}

inline bool booleanOr(const JsonValue& object, const char* key, bool fallback) {
  const JsonValue* m = object.find(key);
  return m && m->type == JSON_BOOLEAN ? m->boolean != 0 : fallback;
}

inline const JsonValue* arrayMember(const JsonValue& object, const char* key) {
  const JsonValue* m = object.find(key);
  return m && m->type == JSON_ARRAY ? m : nullptr;
}

// Present and not null; a member of another type then counts as the number 0.
inline bool given(const JsonValue& object, const char* key, double& number) {
  const JsonValue* m = object.find(key);
  if (!m || m->type == JSON_NULL) return false;
  number = m->type == JSON_NUMBER ? m->number : 0;
  return true;
}

// Frames and group numbers: at least 0, truncated, at most 4294967295; NaN gives 0.
inline uint32_t wholeFrames(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(v);
}

// Keys and velocities: rounded half up into 0..127; NaN gives 0.
inline uint32_t keyNumber(double v) {
  if (v > 127) return 127;
  if (v > 0) return static_cast<uint32_t>(v + 0.5);
  return 0;
}

} // namespace ostra
