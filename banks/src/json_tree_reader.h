// The cursor behind parseJsonDocument. The range it reads is always followed in
// memory by a zero byte, so strtod stops inside the buffer.
#pragma once

#include "banks/bank_json.h"

#include <cstdint>
#include <string>

namespace ostra {

struct JsonReader {
  const char* cursor;
  const char* end;

  bool value(JsonValue& out, int depth);
  bool string(std::string& out);
  bool literal(const char* word);
  void skipWhitespace();
};

// Four hex digits, most significant first.
bool hex4(const char* digits, uint32_t& out);

} // namespace ostra
