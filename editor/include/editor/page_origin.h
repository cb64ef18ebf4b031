// Where the editor page lives: its origin is named after the UI folder's path,
// so the same folder keeps the same origin (and the page's stored data).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostra {

inline constexpr const char* kUiScheme = "ostra-ui";

// FNV-1a over the bytes, 64-bit, from 0x14650FB0739D0383 (this system's own
// start value, not the published offset basis).
uint64_t pageHash(std::string_view text);

// "ostra-ui://bundle-<16 lower-case hex digits>/index.html" for a UI folder.
std::string pageUrl(std::string_view uiRoot);

} // namespace ostra
