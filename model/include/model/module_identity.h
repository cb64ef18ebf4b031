// Who the module is, as the diagnostics documents name it.
#pragma once

namespace ostra {

inline constexpr const char* OSTRA_MODULE_ID = "com.ostramusic.lyrane"; // reverse-domain id
inline constexpr const char* OSTRA_MODULE_NAME = "Lyrane";
inline constexpr const char* OSTRA_MODULE_VENDOR = "Ostra Music";
inline constexpr const char* OSTRA_MODULE_VERSION = "0.3.0";

} // namespace ostra
