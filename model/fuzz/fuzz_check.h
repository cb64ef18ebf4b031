// What every fuzz target checks beyond "no crash, no read past the range".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ostra::fuzz {

// A document we wrote from what we read must read back and write the same text.
inline void requireSame(const std::string& first, const std::string& second, const char* what) {
  if (first == second) return;
  std::fprintf(stderr, "%s changed on a round trip:\n%s\n%s\n", what, first.c_str(), second.c_str());
  std::abort();
}

inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

} // namespace ostra::fuzz
