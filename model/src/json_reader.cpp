/*
 * Reads JSON by moving a cursor over a bounded byte range, without building a tree. Callers pull
 * strings, numbers and punctuation in the order they expect, and skipValue steps over whatever
 * they do not need. The string and number parsers accept a null output, which checks and skips the
 * text without storing it. A failed call may leave the cursor part of the way in, except where a
 * function works on a copy of the Reader, as tryParseNumber does.
 */
#include "model/json_reader.h"

#include "model/number_text.h"
#include "model/utf8_text.h"

#include <cstring>

namespace ostra {
namespace {

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Every byte strtod may take: digits, signs, point, letters of hex forms,
// exponents, "inf"/"nan" and the n-char sequence of "nan(...)".
bool isNumberByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == '+' || c == '-' || c == '.' || c == '_' || c == '(' || c == ')';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits after "\u"; false when they are not all there.
bool readHex4(Reader& r, uint32_t& value) {
  // The length is tested first so that the loop cannot read past end; pos moves only after all
  // four digits have proved valid.
  if (r.end - r.pos < 4) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    int h = hexValue(r.pos[i]);
    if (h < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(h);
  }
  r.pos += 4;
  return true;
}

// Called with pos just after the "u". A null out still checks the digits and moves the cursor.
bool parseUnicodeEscape(Reader& r, std::string* out) {
  uint32_t cp;
  if (!readHex4(r, cp)) return false;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // a high surrogate pairs only with an immediately following low one
    Reader look = r;
    uint32_t low;
    if (look.end - look.pos >= 2 && look.pos[0] == '\\' && look.pos[1] == 'u') {
      look.pos += 2;
      // The second escape is read through a copy, so if it is no low surrogate the cursor stays
      // before it and parseString decodes it on its own.
      if (readHex4(look, low) && low >= 0xDC00 && low <= 0xDFFF) {
        r = look;
        // Each half carries ten bits. For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  if (out) appendUtf8(*out, cp); // a lone surrogate becomes U+FFFD
  return true;
}

} // namespace

void skipWhitespace(Reader& r) {
  while (r.pos < r.end && isWhitespace(*r.pos)) ++r.pos;
}

// Skips whitespace even when the byte does not match, so r may move on a false result.
bool peekByte(Reader& r, char c) {
  skipWhitespace(r);
  return r.pos < r.end && *r.pos == c;
}

bool consumeByte(Reader& r, char c) {
  if (!peekByte(r, c)) return false;
  ++r.pos;
  return true;
}

bool onlyWhitespaceLeft(Reader& r) {
  skipWhitespace(r);
  return r.pos == r.end;
}

// Skips no whitespace and does not look at what follows: "trueX" matches "true" and leaves the X
// to the caller. On a mismatch the cursor stays put, which lets skipValue try a number next.
bool consumeLiteral(Reader& r, const char* literal) {
  size_t n = std::strlen(literal);
  if (static_cast<size_t>(r.end - r.pos) < n || std::memcmp(r.pos, literal, n) != 0) return false;
  r.pos += n;
  return true;
}

// Appends to out without clearing it, and on failure out keeps what was decoded so far.
bool parseString(Reader& r, std::string* out) {
  if (!consumeByte(r, '"')) return false;
  while (r.pos < r.end) {
    char c = *r.pos;
    if (c == '"') {
      ++r.pos;
      return true;
    }
    if (c == '\\') {
      if (r.end - r.pos < 2) return false;
      char e = r.pos[1];
      r.pos += 2;
      char decoded;
      switch (e) {
      case 'b': decoded = '\b'; break;
      case 'f': decoded = '\f'; break;
      case 'n': decoded = '\n'; break;
      case 'r': decoded = '\r'; break;
      case 't': decoded = '\t'; break;
      case 'u':
        if (!parseUnicodeEscape(r, out)) return false;
        continue;
      default:
        if (static_cast<unsigned char>(e) >= 0x80) {
          // pos is already past both bytes; stepping back one drops the backslash and lets the
          // UTF-8 branch below see the whole sequence.
          --r.pos; // an escaped non-ASCII byte is read like an unescaped one
          continue;
        }
        decoded = e; // \" \\ \/ and any other byte stand for themselves
        break;
      }
      if (out) out->push_back(decoded);
      continue;
    }
    // Raw control characters, line breaks included, are accepted as they stand.
    if (static_cast<unsigned char>(c) < 0x80) {
      if (out) out->push_back(c);
      ++r.pos;
      continue;
    }
    size_t len = utf8SequenceLength(r.pos, r.end);
    if (len == 0) {
      if (out) appendUtf8(*out, kReplacementCharacter);
      ++r.pos;
    } else {
      if (out) out->append(r.pos, len);
      r.pos += len;
    }
  }
  // The input ended before a closing quote.
  return false;
}

bool parseNumber(Reader& r, double* out) {
  skipWhitespace(r);
  const char* start = r.pos;
  const char* stop = start;
  while (stop < r.end && isNumberByte(*stop)) ++stop;
  size_t n = static_cast<size_t>(stop - start);
  if (n == 0) return false;
  // strtod needs a terminated text: copy the candidate bytes.
  char small[128];
  std::string large;
  char* text = small;
  // Strictly less than, to keep one byte for the terminator: 127 bytes fit, 128 go to the heap
  // string.
  if (n < sizeof small) {
    std::memcpy(small, start, n);
    small[n] = '\0';
  } else {
    large.assign(start, n);
    text = large.data();
  }
  double value;
  size_t taken = readDecimalPrefix(text, value);
  if (taken == 0) return false;
  if (out) *out = value;
  // Only the part that was converted is consumed. For "12abc" five bytes are copied but taken is
  // 2, so the cursor stops at the "a".
  r.pos = start + taken;
  return true;
}

// Leaves r where it was on failure, leading whitespace included, so the caller can try another
// type of value.
bool tryParseNumber(Reader& r, double& out) {
  Reader look = r;
  if (!parseNumber(look, &out)) return false;
  r = look;
  return true;
}

bool skipObject(Reader& r, int depth) {
  return readObjectMembers(r, [&](const std::string&) { return skipValue(r, depth + 1); });
}

// Each nesting level adds one to depth, and the limit keeps deeply nested input from exhausting
// the stack through recursion.
bool skipValue(Reader& r, int depth) {
  skipWhitespace(r);
  if (depth > kJsonMaxDepth || r.pos >= r.end) return false;
  switch (*r.pos) {
  case '"':
    return parseString(r, nullptr);
  case '[':
    return readArrayElements(r, [&] { return skipValue(r, depth + 1); });
  case '{':
    return skipObject(r, depth);
  case 't':
    if (consumeLiteral(r, "true")) return true;
    break;
  case 'f':
    if (consumeLiteral(r, "false")) return true;
    break;
  case 'n':
    if (consumeLiteral(r, "null")) return true;
    // Falls through to parseNumber, which accepts "nan" as well.
    break;
  default:
    break;
  }
  return parseNumber(r, nullptr);
}

} // namespace ostra
