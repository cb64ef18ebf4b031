/*
 * Reads three build facts from the manifest that lies beside the module this code was loaded from.
 * The module's path gives the manifest's path, the file is read whole up to a size limit, and a
 * small scanner picks out each string without a JSON library. The result is kept for the life of
 * the process. Where the module, path or file is missing, the facts stay as UiBundleFacts
 * initialises them.
 */
#include "model/ui_bundle_facts.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace ostra {
namespace {

// A file of exactly this size is still accepted.
constexpr size_t kManifestMaxBytes = 1048576;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// At a quote outside strings at depth 1: is the text there the quoted key and a colon?
// Returns the position after the colon, or npos.
size_t keyWithColonAt(std::string_view text, size_t quote, std::string_view key) {
  // The quote is a character of the text, so p is at most text.size() and the subtraction below
  // cannot wrap.
  size_t p = quote + 1;
  if (text.size() - p < key.size() + 1 || text.compare(p, key.size(), key) != 0 ||
      text[p + key.size()] != '"')
    return std::string_view::npos;
  p += key.size() + 1;
  while (p < text.size() && isBlank(text[p])) ++p;
  // The colon tells a key from a value with the same text: in {"kind":"sha256","sha256":"ab"} the
  // first "sha256" is followed by a comma and is passed over.
  if (p >= text.size() || text[p] != ':') return std::string_view::npos;
  return p + 1;
}

// Expects the destination to be empty already, as uiManifestString leaves it, because the early
// returns write nothing.
void takeValue(std::string_view text, size_t p, char* destination, size_t capacity) {
  while (p < text.size() && isBlank(text[p])) ++p;
  if (p >= text.size() || text[p] != '"') return; // not a string: stays empty
  size_t start = ++p;
  while (p < text.size() && text[p] != '"' && text[p] != '\\') ++p;
  if (p >= text.size()) return; // no closing quote
  size_t n = p - start;         // a backslash ends the copy; what came before remains
  if (n + 1 >= capacity) return;
  std::memcpy(destination, text.data() + start, n);
  destination[n] = '\0';
}

} // namespace

// Walks the text once, tracking whether it is inside a string and how many braces and brackets are
// open. Keys count at depth 1 alone, so one of the same name in a nested object is ignored.
void uiManifestString(std::string_view text, const char* key, char* destination, size_t capacity) {
  if (capacity == 0) return;
  destination[0] = '\0';
  bool inString = false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // A closing bracket with none open ends the search and keeps the depth from wrapping below
      // zero.
      if (depth == 0) return;
      --depth;
    } else if (c == '"') {
      if (depth == 1) {
        size_t after = keyWithColonAt(text, i, key);
        if (after != std::string_view::npos) {
          takeValue(text, after, destination, capacity);
          return; // the first key with its colon ends the search
        }
      }
      // Not the wanted key, so its characters are skipped as an ordinary string and brackets in it
      // do not change the depth.
      inString = true;
    }
  }
}

UiBundleFacts readUiBundleFactsFile(const char* manifestPath) {
  UiBundleFacts facts;
  std::FILE* f = std::fopen(manifestPath, "rb");
  if (!f) return facts;
  std::string text;
  char chunk[4096];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    text.append(chunk, n);
    // Checked after each chunk, so a huge file costs at most one chunk more than the limit.
    if (text.size() > kManifestMaxBytes) {
      tooLarge = true;
      break;
    }
  }
  std::fclose(f);
  if (tooLarge || text.empty()) return facts;
  uiManifestString(text, "buildTime", facts.buildTime, sizeof facts.buildTime);
  uiManifestString(text, "sourceRevision", facts.sourceRevision, sizeof facts.sourceRevision);
  uiManifestString(text, "sha256", facts.sha256, sizeof facts.sha256);
  return facts;
}

bool uiManifestPathForModule(std::string_view modulePath, std::string& manifestPath) {
  // Drops the file name and the folder above it: /x/A.vst3/Contents/arch/A.so becomes
  // /x/A.vst3/Contents/Resources/ui/manifest.json. A path with fewer than two slashes is refused.
  size_t file = modulePath.rfind('/');
  if (file == std::string_view::npos) return false;
  size_t arch = modulePath.substr(0, file).rfind('/');
  if (arch == std::string_view::npos) return false;
  manifestPath.assign(modulePath.substr(0, arch));
  manifestPath += "/Resources/ui/manifest.json";
  return true;
}

UiBundleFacts readUiBundleFacts() {
  Dl_info info{};
  // Looking up an address inside this code names the module that contains it, even when a host
  // program has loaded it as a plug-in.
  if (dladdr(reinterpret_cast<const void*>(&readUiBundleFacts), &info) == 0 || !info.dli_fname)
    return UiBundleFacts{};
  std::string manifest;
  if (!uiManifestPathForModule(info.dli_fname, manifest)) return UiBundleFacts{};
  return readUiBundleFactsFile(manifest.c_str());
}

const UiBundleFacts& uiBundleFacts() {
  // Initialised once, also when several threads call at the same time. A manifest that changes
  // later is not noticed, and the reference stays valid.
  static const UiBundleFacts facts = readUiBundleFacts();
  return facts;
}

} // namespace ostra
