/*
 * Derives the page's URL from the UI folder's path: the same path text gives the same host name,
 * and so the same origin.
 */
#include "editor/page_origin.h"

#include <cinttypes>
#include <cstdio>

namespace ostra {

uint64_t pageHash(std::string_view text) {
  uint64_t hash = 0x14650FB0739D0383ull;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

std::string pageUrl(std::string_view uiRoot) {
  char url[64];
  std::snprintf(url, sizeof url, "%s://bundle-%016" PRIx64 "/index.html", kUiScheme, pageHash(uiRoot));
  return url;
}

} // namespace ostra
