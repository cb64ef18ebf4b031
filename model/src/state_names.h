// Value names of the state document's sampler members and bank sources.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostra::state_names {

inline constexpr const char* kZoneAbi = "ostra-dual-stack-sampler/zone-layer/v1";

inline constexpr const char* kZonePrograms[8] = {
    "legacy-single-zone",   "one-shot-drum",    "looped-pad-release", "velocity-round-robin",
    "key-zones-pitch",      "stereo-multi-mic", "choke-and-sustain",  "voice-limit-steal"};

// Indexed by the code minus 0x53410000 (index 0 is the unnamed "none").
inline constexpr const char* kAssetFaults[6] = {
    "none",
    "missing-in-memory-asset",
    "corrupt-in-memory-asset",
    "moved-in-memory-asset",
    "changed-in-memory-asset",
    "unsupported-stereo-source"};
inline constexpr uint32_t kAssetFaultBase = 0x53410000;

inline constexpr const char* kBankSources[4] = {"embedded", "module-relative", "user-folder",
                                                "hosted"};

// Index of `text` in `names`, or -1.
template <size_t N> int find(const char* const (&names)[N], std::string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<int>(i);
  return -1;
}

} // namespace ostra::state_names
