// The 64 factory voices: the controller's program list and the page's voices.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostra {

struct ostra_factory_preset {
  const char* id;       // "mark-i-rom1a-01" .. "mark-i-rom1b-32"
  const char* name;     // "BRASS 1" ..
  const double* values; // OSTRA_PARAM_COUNT normalized values in parameter id order
};

inline constexpr uint32_t OSTRA_FACTORY_PRESET_COUNT = 64;

extern const ostra_factory_preset OSTRA_FACTORY_PRESETS[OSTRA_FACTORY_PRESET_COUNT];

// Row of an id (exact, case-sensitive, first match); -1 when none.
int ostraFactoryPresetIndexForId(std::string_view id);

} // namespace ostra
