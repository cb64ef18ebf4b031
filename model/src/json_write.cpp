/*
 * Appends JSON pieces to a string and turns values JSON cannot carry into ones it can. Commas and
 * braces are left to the caller.
 */
#include "model/json_write.h"

#include "model/number_text.h"
#include "model/utf8_text.h"

#include <cmath>

namespace ostra {

void jsonAppendNumber(std::string& out, double x) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(x)) {
    out += "null";
    return;
  }
  appendShortestDecimal(out, x);
}

void jsonAppendQuoted(std::string& out, const char* text) {
  // A null pointer is written as "". Both branches are string_views, which selects the other
  // overload and not this one again.
  jsonAppendQuoted(out, text ? std::string_view(text) : std::string_view());
}

void jsonAppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    // Unsigned, because where char is signed, bytes from 0x80 up would be negative and fail the
    // test below.
    auto b = static_cast<unsigned char>(*p);
    if (b >= 0x80) {
      size_t len = utf8SequenceLength(p, end);
      if (len == 0) {
        appendUtf8(out, kReplacementCharacter);
        ++p; // each ill-formed byte becomes one replacement character
      } else {
        out.append(p, len);
        p += len;
      }
      continue;
    }
    switch (b) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default:
      if (b < 0x20) {
        out += "\\u00";
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
      } else {
        out.push_back(static_cast<char>(b));
      }
    }
    ++p;
  }
  out.push_back('"');
}

void jsonAppendKey(std::string& out, std::string_view key) {
  jsonAppendQuoted(out, key);
  out.push_back(':');
}

void jsonAppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

} // namespace ostra
