#include "model/number_text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace ostra {

void appendShortestDecimal(std::string& out, double x) {
  // to_chars without a format is the shortest round trip, %f or %e form
  // whichever is shorter (%f on a tie), in the "C" locale.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, res.ptr);
}

size_t readDecimalPrefix(const char* text, double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = const_cast<char*>(text);
  double v = strtod_l(text, &end, cLocale);
  if (end == text) return 0;
  value = v;
  return static_cast<size_t>(end - text);
}

} // namespace ostra
