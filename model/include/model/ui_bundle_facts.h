// Facts about the editor page, read once per process from the bundle's
// "Resources/ui/manifest.json".
#pragma once

#include <cstddef>
#include <string_view>

namespace ostra {

struct UiBundleFacts {
  char buildTime[64] = {};
  char sourceRevision[64] = {};
  char sha256[80] = {};
};

// The process-wide facts, read at the first call (safe against concurrent first use).
const UiBundleFacts& uiBundleFacts();

// Reads the manifest beside the module file that holds this code; empty facts
// when there is none or it cannot be read.
UiBundleFacts readUiBundleFacts();
// The same from a given manifest path (over 1 MiB gives empty facts).
UiBundleFacts readUiBundleFactsFile(const char* manifestPath);
// The manifest path for a module file path ".../Contents/<arch>/Name.so";
// false when the path has too few folders.
bool uiManifestPathForModule(std::string_view modulePath, std::string& manifestPath);

// A top-level string member of the manifest text, by a forgiving scan;
// `destination` is left empty when the member cannot be taken.
void uiManifestString(std::string_view text, const char* key, char* destination, size_t capacity);

} // namespace ostra
