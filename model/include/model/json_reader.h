// The streaming reader behind every document reader of the model: a cursor over
// one byte range that is never read at or beyond its end (host message
// attributes are not NUL-terminated).
#pragma once

#include <cstddef>
#include <string>

namespace ostra {

struct Reader {
  const char* pos;
  const char* end;
};

inline Reader makeReader(const void* bytes, size_t length) {
  auto p = static_cast<const char*>(bytes);
  return Reader{p, p + (p ? length : 0)};
}

// Values nested deeper than this below a document's own object fail.
inline constexpr int kJsonMaxDepth = 32;

// Space, TAB, LF and CR only.
void skipWhitespace(Reader& r);
// After white space: true when the next byte is `c` (not consumed).
bool peekByte(Reader& r, char c);
// After white space: consumes `c` and returns true, or returns false.
bool consumeByte(Reader& r, char c);
// True when only white space is left.
bool onlyWhitespaceLeft(Reader& r);
// Consumes the exact bytes of `literal` when they all lie before the end.
bool consumeLiteral(Reader& r, const char* literal);

// One string value, its escapes decoded (\uXXXX and surrogate pairs into UTF-8);
// bytes that are not well-formed UTF-8 become U+FFFD. With no output it only skips.
bool parseString(Reader& r, std::string* out);
// One number as strtod reads it in the "C" locale, whatever the process locale.
bool parseNumber(Reader& r, double* out);
// One value of any type, nested at most kJsonMaxDepth deep counting from `depth`.
bool skipValue(Reader& r, int depth);
// The members of an object, each value skipped at depth + 1; at "{".
bool skipObject(Reader& r, int depth);

// The object loop of every document reader: at "{" (after white space), calls
// member(key) once per member with the reader at the value (white space
// skipped); member consumes the value and returns false to fail the object.
template <class Member> bool readObjectMembers(Reader& r, Member&& member) {
  if (!consumeByte(r, '{')) return false;
  if (consumeByte(r, '}')) return true;
  std::string key;
  for (;;) {
    key.clear();
    if (!parseString(r, &key) || !consumeByte(r, ':')) return false;
    skipWhitespace(r);
    if (!member(static_cast<const std::string&>(key))) return false;
    if (consumeByte(r, ',')) continue;
    return consumeByte(r, '}');
  }
}

// The same for an array: at "[", element() once per element.
template <class Element> bool readArrayElements(Reader& r, Element&& element) {
  if (!consumeByte(r, '[')) return false;
  if (consumeByte(r, ']')) return true;
  for (;;) {
    skipWhitespace(r);
    if (!element()) return false;
    if (consumeByte(r, ',')) continue;
    return consumeByte(r, ']');
  }
}

// A number value when the value is one (the reader then moves past it); false
// with the reader unmoved otherwise.
bool tryParseNumber(Reader& r, double& out);

} // namespace ostra
