// MIDI controller bindings: the CC map record and its JSON document.
#pragma once

#include "model/json_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostra {

enum CcCurve : uint8_t { CC_CURVE_LINEAR = 0, CC_CURVE_EXP = 1, CC_CURVE_LOG = 2, CC_CURVE_S = 3 };
enum CcValueMode : uint8_t {
  CC_VALUE_ABSOLUTE = 0,
  CC_VALUE_RELATIVE_SIGNED_BIT = 1,
  CC_VALUE_RELATIVE_BINARY_OFFSET = 2,
  CC_VALUE_RELATIVE_TWOS_COMPLEMENT = 3,
  CC_VALUE_TOGGLE = 4,
};
enum CcTakeover : uint8_t { CC_TAKEOVER_JUMP = 0, CC_TAKEOVER_PICKUP = 1, CC_TAKEOVER_SCALED = 2 };

struct CcBinding {
  uint32_t paramIndex = 0; // row of OSTRA_PARAMS
  uint8_t cc = 0;          // 0..127
  uint8_t channel = 0;     // 1..16, 0 any
  uint8_t curve = CC_CURVE_LINEAR;
  uint8_t valueMode = CC_VALUE_ABSOLUTE;
  uint8_t takeover = CC_TAKEOVER_JUMP;
  uint8_t enabled = 1;
  uint8_t hasMin = 0;
  uint8_t hasMax = 0;
  double min = 0; // plain value at controller value 0, when hasMin
  double max = 0; // plain value at controller value 127, when hasMax
};

inline constexpr uint32_t kCcMapCapacity = 64;

struct CcMap {
  uint32_t count = 0; // the first `count` slots are in use, in reading/adding order
  CcBinding bindings[kCcMapCapacity];
};

void writeCcMapJson(std::string& out, const CcMap& map);
// The page message "ostra.ccMapChanged".
void writeCcMapChangedJson(std::string& out, const CcMap& map);

// A whole document; the range need not be NUL-terminated. On failure `out`
// holds a partly read map that the caller must discard.
bool parseCcMapJson(const void* bytes, size_t length, CcMap& out);
// A CC map value inside a larger document; `present` tells whether it carried
// a binding list.
bool parseCcMapValue(Reader& r, CcMap& out, bool& present);
// One binding element, appended to `map` when complete and there is room.
bool parseCcBinding(Reader& r, CcMap& map);

} // namespace ostra
