// The tree reader of a sample bank's JSON files (manifest, presets, instrument).
// Separate from the model's streaming reader on purpose: a repeated key keeps
// its last value and numbers are whatever strtod accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostra {

enum JsonType : uint8_t {
  JSON_NULL = 0,
  JSON_BOOLEAN = 1,
  JSON_NUMBER = 2,
  JSON_STRING = 3,
  JSON_ARRAY = 4,
  JSON_OBJECT = 5,
};

// One node; it owns everything below it. Only the field that matches `type` holds data.
struct JsonValue {
  uint8_t type = JSON_NULL;
  uint8_t boolean = 0;
  double number = 0;
  std::string text; // bytes after escape processing, not checked to be UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members; // byte-wise key order, one entry per key

  // The member's value, or null when this is not an object or has no such key.
  const JsonValue* find(const std::string& key) const;
  // The member's text when it is a string, else `fallback`.
  std::string str(const std::string& key, const std::string& fallback) const;
};

// Containers may nest this deep below the top-level value (which is depth 0).
inline constexpr int kBankJsonMaxDepth = 32;

// True when the bytes hold exactly one JSON value, with optional space, TAB, LF
// or CR around it. On false `value` holds a partial tree and is not to be used.
bool parseJsonDocument(const void* bytes, size_t size, JsonValue& value);

} // namespace ostra
