// Per-pad adjustments of a sample bank and their JSON document.
#pragma once

#include "model/json_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostra {

enum SamplerPadField : uint32_t {
  PAD_TRANSPOSE = 0x1,
  PAD_FINE_TUNE = 0x2,
  PAD_GAIN = 0x4,
  PAD_PAN = 0x8,
  PAD_START = 0x10,
  PAD_END = 0x20,
  PAD_ATTACK = 0x40,
  PAD_RELEASE = 0x80,
  PAD_FILTER_HZ = 0x100,
  PAD_RESONANCE = 0x200,
  PAD_REVERSE = 0x400,
  PAD_MUTED = 0x800,
  PAD_CHOKE_GROUP = 0x1000,
  PAD_ROUND_ROBIN_GROUP = 0x2000,
  PAD_VELOCITY_SENSITIVITY = 0x4000,
};

inline constexpr uint32_t kPadFieldCount = 15;
inline constexpr size_t kPadOverrideCapacity = 256;
inline constexpr size_t kPadIdMaxBytes = 160;

// A field whose bit is clear holds its default and means "the pad keeps its own value".
struct SamplerPadOverride {
  std::string id;
  uint32_t mask = 0;
  double transpose = 0;
  double fineTune = 0;
  double gain = 1;
  double pan = 0;
  double start = 0;
  double end = 1;
  double attack = 0;
  double release = 0.025;
  double filterHz = 20000;
  double resonance = 0.7;
  double reverse = 0;
  double muted = 0;
  double chokeGroup = 0;
  double roundRobinGroup = 0;
  double velocitySensitivity = 1;

  bool operator==(const SamplerPadOverride&) const = default;
};

// The field of bit index `bit` (0..14) and its JSON member name.
double SamplerPadOverride::*padOverrideField(uint32_t bit);
const char* padOverrideFieldName(uint32_t bit);

// At most kPadOverrideCapacity entries with unique ids, in order.
struct SamplerPadOverrides {
  std::vector<SamplerPadOverride> entries;

  bool operator==(const SamplerPadOverrides&) const = default;
};

void writeSamplerPadOverridesJson(std::string& out, const SamplerPadOverrides& pads);

// A whole document; on success `pads` is replaced, on failure left untouched.
bool parseSamplerPadOverridesJson(const void* bytes, size_t length, SamplerPadOverrides& pads);
// The document's object at the reader, appended into `fill` (callers hand in an empty list).
bool parsePadOverrideMap(Reader& r, SamplerPadOverrides& fill);

} // namespace ostra
