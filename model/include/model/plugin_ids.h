// The module's identity, fixed once: hosts store class ids in their projects,
// so these values never change.
#pragma once

#include <cstdint>

namespace ostra {

// Class ids as the four 32-bit numbers of a VST3 id.
inline constexpr uint32_t kProcessorUidParts[4] = {0x504C4644, 0xEC1D4E1B, 0xAC1B2B4D, 0xB6160C00};
inline constexpr uint32_t kControllerUidParts[4] = {0x4E642A0D, 0x263B48C8, 0x84DB12A3, 0xF8C78740};

inline constexpr const char* kVendorName = "Ostra Music";
inline constexpr const char* kVendorUrl = "https://www.ostramusic.example";
inline constexpr const char* kVendorEmail = "support@ostramusic.example";
inline constexpr const char* kModuleId = "com.ostramusic.lyrane";
inline constexpr const char* kPluginName = "Lyrane";
inline constexpr const char* kControllerName = "Lyrane Controller";
inline constexpr const char* kPluginVersion = "0.3.0";
inline constexpr const char* kSdkVersion = "VST 3.8.1";
inline constexpr const char* kPluginSubCategories = "Instrument|Synth";

// The factory voices as a program list; the list's id is also the tag of its
// program-change parameter.
inline constexpr uint32_t kProgramChangeParamId = 0x3F010001;
inline constexpr int32_t kFactoryProgramListId = static_cast<int32_t>(kProgramChangeParamId);

}  // namespace ostra
