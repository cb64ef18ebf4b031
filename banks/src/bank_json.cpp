/*
 * Parses by recursive descent over a private copy of the input. The JsonReader methods share one
 * cursor: each moves it past what it has read, and the first false ends the whole parse. The depth
 * limit bounds the recursion. Once parsed, the tree is read through find and str and no longer
 * needs the input.
 */
#include "json_tree_reader.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace ostra {
namespace {

// strtod in the "C" locale, whatever the host process has set: every bank file
// writes its numbers with a full stop.
double strtodC(const char* text, char** stop) {
  // Created once and kept for the life of the process. If creation fails, plain strtod is used and
  // follows the process locale.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c ? strtod_l(text, stop, c) : std::strtod(text, stop);
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace

// Reads up to four bytes without a bounds check, so the caller must first make sure they exist.
bool hex4(const char* digits, uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    char d = digits[i];
    uint32_t v;
    if (d >= '0' && d <= '9') v = static_cast<uint32_t>(d - '0');
    else if (d >= 'a' && d <= 'f') v = static_cast<uint32_t>(d - 'a' + 10);
    else if (d >= 'A' && d <= 'F') v = static_cast<uint32_t>(d - 'A' + 10);
    else return false;
    out = out << 4 | v;
  }
  return true;
}

void JsonReader::skipWhitespace() {
  while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r'))
    ++cursor;
}

bool JsonReader::literal(const char* word) {
  // The cursor moves only on a full match, which lets value() try one word after another from the
  // same place.
  size_t length = std::strlen(word);
  if (static_cast<size_t>(end - cursor) < length || std::memcmp(cursor, word, length) != 0) return false;
  cursor += length;
  return true;
}

bool JsonReader::string(std::string& out) {
  if (cursor >= end || *cursor != '"') return false;
  ++cursor;
  out.clear();
  for (;;) {
    if (cursor >= end) return false;
    char c = *cursor++;
    if (c == '"') return true;
    if (c != '\\') {
      // Other bytes are copied as they are, including raw control characters.
      out += c;
      continue;
    }
    if (cursor >= end) return false;
    char e = *cursor++;
    switch (e) {
    case '"': case '/': case '\\': out += e; break;
    case 'b': out += '\x08'; break;
    case 'f': out += '\x0C'; break;
    case 'n': out += '\x0A'; break;
    case 'r': out += '\x0D'; break;
    case 't': out += '\x09'; break;
    case 'u': {
      uint32_t c1 = 0;
      if (end - cursor < 4 || !hex4(cursor, c1)) return false;
      cursor += 4;
      uint32_t c2 = 0;
      // A high surrogate pairs only with an escaped low one right after it;
      // alone it is written as its own three bytes.
      if (c1 >= 0xD800 && c1 <= 0xDBFF && end - cursor >= 6 && cursor[0] == '\\' && cursor[1] == 'u' &&
          hex4(cursor + 2, c2) && c2 >= 0xDC00 && c2 <= 0xDFFF) {
        cursor += 6;
        // For D83D DE00: 0x3D * 1024 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
        appendUtf8(out, 0x10000 + (c1 - 0xD800) * 1024 + (c2 - 0xDC00));
      } else {
        appendUtf8(out, c1);
      }
      break;
    }
    default:
      return false;
    }
  }
}

bool JsonReader::value(JsonValue& out, int depth) {
  // Applies to plain values as well: 33 nested arrays pass when the innermost, at depth 32, is
  // empty, but a number inside it would be at depth 33 and fails.
  if (depth > kBankJsonMaxDepth) return false;
  skipWhitespace();
  if (cursor >= end) return false;
  switch (*cursor) {
  case '"':
    out.type = JSON_STRING;
    return string(out.text);
  case '[':
    out.type = JSON_ARRAY;
    ++cursor;
    skipWhitespace();
    if (cursor < end && *cursor == ']') {
      ++cursor;
      return true;
    }
    for (;;) {
      out.items.emplace_back();
      // The reference stays valid because the nested call grows the child's own items, not this
      // vector. After a comma a value is required, so "[1,]" fails.
      if (!value(out.items.back(), depth + 1)) return false;
      skipWhitespace();
      if (cursor >= end) return false;
      char c = *cursor++;
      if (c == ']') return true;
      if (c != ',') return false;
    }
  case '{':
    out.type = JSON_OBJECT;
    ++cursor;
    skipWhitespace();
    if (cursor < end && *cursor == '}') {
      ++cursor;
      return true;
    }
    for (;;) {
      skipWhitespace();
      std::string key;
      if (!string(key)) return false;
      skipWhitespace();
      if (cursor >= end || *cursor != ':') return false;
      ++cursor;
      // Built apart from the map, so a repeated key replaces the earlier value whole and never
      // adds to its items.
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      out.members.insert_or_assign(std::move(key), std::move(member)); // the last duplicate wins
      skipWhitespace();
      if (cursor >= end) return false;
      char c = *cursor++;
      if (c == '}') return true;
      if (c != ',') return false;
    }
  default:
    break;
  }
  // The words are matched without looking at the byte after them.
  if (literal("true")) {
    out.type = JSON_BOOLEAN;
    out.boolean = 1;
    return true;
  }
  if (literal("false")) {
    out.type = JSON_BOOLEAN;
    out.boolean = 0;
    return true;
  }
  if (literal("null")) {
    out.type = JSON_NULL;
    return true;
  }
  char* stop = nullptr;
  // strtod knows no length and relies on the zero byte after the copy. In "12,3" it stops at the
  // comma and leaves that for the array loop; no progress means there was no number.
  double number = strtodC(cursor, &stop);
  if (stop == cursor || stop > end) return false;
  out.type = JSON_NUMBER;
  out.number = number;
  cursor = stop;
  return true;
}

const JsonValue* JsonValue::find(const std::string& key) const {
  // The pointer refers into this node's map, so it must not outlive the node or the removal of
  // that entry.
  if (type != JSON_OBJECT) return nullptr;
  auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

std::string JsonValue::str(const std::string& key, const std::string& fallback) const {
  const JsonValue* member = find(key);
  // A missing key and a member of another type both give the fallback; numbers are not turned into
  // text.
  return member && member->type == JSON_STRING ? member->text : fallback;
}

bool parseJsonDocument(const void* bytes, size_t size, JsonValue& value) {
  // Null bytes count as empty input, which fails because a value is required. The tree holds its
  // own strings, so the copy may go when this returns.
  std::string copy(static_cast<const char*>(bytes), bytes ? size : 0); // ends with a zero byte
  JsonReader reader{copy.data(), copy.data() + copy.size()};
  if (!reader.value(value, 0)) return false;
  reader.skipWhitespace();
  // Refuses leftovers such as the "x" in "nullx", which literal() alone lets through.
  return reader.cursor == reader.end;
}

} // namespace ostra
