/*
 * Decides in one pass, left to right, whether a byte range is exactly one JSON value; nothing is
 * built or copied. The parse methods share one cursor, which moves forward as tokens are consumed,
 * and a failed value, string or number goes straight up as false. value() picks a branch from a
 * single byte, and object() and array() call it again one level deeper.
 */
#include "json_value_check.h"

#include "model/json_reader.h"
#include "model/utf8_text.h"

#include <cstring>

namespace ostra {

namespace {

// The page evaluates what we send as script, so unlike the document readers
// this accepts nothing beyond the JSON grammar.
class Checker {
public:
  Checker(const char* bytes, size_t length) : p(bytes), end(bytes + length) {}

  bool document() {
    space();
    if (!value(0)) return false;
    space();
    return p == end;
  }

private:
  void space() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool take(char c) {
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  bool literal(const char* text) {
    const size_t n = std::strlen(text);
    // The remaining length is tested first, so memcmp never reads past the end. A longer word such
    // as "truex" passes here and fails later, on the left-over "x".
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, text, n) != 0) return false;
    p += n;
    return true;
  }
  bool digits() {
    const char* start = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    return p > start;
  }
  bool number() {
    take('-');
    if (take('0')) {
      // A leading zero stands alone: "0.5" goes on, "01" is refused.
      if (p < end && *p >= '0' && *p <= '9') return false;
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool hex4() {
    for (int i = 0; i < 4; ++i, ++p) {
      if (p >= end) return false;
      const char c = *p;
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
  }
  bool string() {
    if (!take('"')) return false;
    while (p < end) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++p >= end) return false;
        const char e = *p++;
        // strchr also finds the terminating zero of its list, so an escaped zero byte needs its
        // own test.
        if (e == 'u') {
          if (!hex4()) return false;
        } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
          return false;
        }
        continue;
      }
      if (c < 0x80) {
        ++p;
        continue;
      }
      const size_t n = utf8SequenceLength(p, end);
      // A length of zero must stop the check, since adding it would leave the cursor on the same
      // byte for good.
      if (n == 0) return false;
      p += n;
    }
    return false;
  }
  bool value(int depth) {
    // The outermost value has depth 0 and each container adds one, which bounds the recursion on
    // the stack. The end test covers the read of *p below.
    if (depth > kJsonMaxDepth || p >= end) return false;
    switch (*p) {
    case '{': return object(depth);
    case '[': return array(depth);
    case '"': return string();
    case 't': return literal("true");
    case 'f': return literal("false");
    case 'n': return literal("null");
    default: return number();
    }
  }
  bool object(int depth) {
    ++p;
    space();
    if (take('}')) return true;
    for (;;) {
      space();
      // After a comma a key is required, so {"a":1,} fails here.
      if (!string()) return false;
      space();
      if (!take(':')) return false;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }
  bool array(int depth) {
    ++p;
    space();
    if (take(']')) return true;
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  const char* p;
  const char* end;
};

} // namespace

bool isOneJsonValue(const char* bytes, size_t length) {
  if (!bytes) return false;
  return Checker(bytes, length).document();
}

} // namespace ostra
