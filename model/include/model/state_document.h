// The plug-in's saved state: all parameters by path, the variation, the CC map,
// the pad overrides, a bank reference and an opaque authored-state blob.
#pragma once

#include "model/cc_map.h"
#include "model/json_reader.h"
#include "model/pad_overrides.h"
#include "model/param_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostra {

enum SamplerAssetDiagnostic : uint32_t {
  SAMPLER_ASSET_NONE = 0,
  SAMPLER_ASSET_MISSING_IN_MEMORY = 0x53410001,
  SAMPLER_ASSET_CORRUPT_IN_MEMORY = 0x53410002,
  SAMPLER_ASSET_MOVED_IN_MEMORY = 0x53410003,
  SAMPLER_ASSET_CHANGED_IN_MEMORY = 0x53410004,
  SAMPLER_ASSET_UNSUPPORTED_STEREO_SOURCE = 0x53410005,
};

enum SamplerZoneProgram : uint32_t {
  SAMPLER_ZONE_LEGACY_SINGLE_ZONE = 0,
  SAMPLER_ZONE_ONE_SHOT_DRUM = 1,
  SAMPLER_ZONE_LOOPED_PAD_RELEASE = 2,
  SAMPLER_ZONE_VELOCITY_ROUND_ROBIN = 3,
  SAMPLER_ZONE_KEY_ZONES_PITCH = 4,
  SAMPLER_ZONE_STEREO_MULTI_MIC = 5,
  SAMPLER_ZONE_CHOKE_AND_SUSTAIN = 6,
  SAMPLER_ZONE_VOICE_LIMIT_STEAL = 7,
};

// Writer input: null or empty members are absent.
struct BankStateRefOut {
  const char* id = nullptr;
  const char* bankVersion = nullptr;
  const char* sha256 = nullptr;
  const char* source = nullptr;
  const char* presetId = nullptr;
  const char* instrument = nullptr;
  const char* locator = nullptr;
};

struct AuthoredStateOut {
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  int32_t version = 0;
};

inline constexpr size_t kAuthoredStateMaxBytes = 1048576;

// The decoded document. Make a fresh one for every read: the reader does not reset it.
struct StateChunk {
  double values[OSTRA_PARAM_COUNT] = {}; // plain values by id
  uint8_t present[OSTRA_PARAM_COUNT] = {};
  int32_t variation = -1;
  CcMap ccMap;
  uint8_t ccMapPresent = 0;
  uint32_t assetFault = SAMPLER_ASSET_NONE;
  uint8_t assetFaultPresent = 0;
  uint32_t zoneProgram = SAMPLER_ZONE_LEGACY_SINGLE_ZONE;
  uint8_t zoneProgramPresent = 0;
  SamplerPadOverrides pads;
  uint8_t padsPresent = 0;
  std::vector<uint8_t> authoredBytes;
  int32_t authoredVersion = 0;
  uint8_t authoredPresent = 0;
  char bankId[128] = {};
  char bankVersion[32] = {};
  char bankSha256[65] = {};
  char bankSource[24] = {};
  char bankPresetId[64] = {};
  char bankInstrument[64] = {};
  char bankLocator[1024] = {};
  uint8_t bankLocatorPresent = 0;
  uint8_t bankPresent = 0;
  uint8_t bankPresetIdPresent = 0;
};

// values: OSTRA_PARAM_COUNT plain values in id order; variation -1 for none.
std::string writeStateJson(const double* values, int32_t variation, const CcMap* ccMap,
                           uint32_t assetFault, uint32_t zoneProgram, const BankStateRefOut* bank,
                           const SamplerPadOverrides* pads, const AuthoredStateOut* authored);

// A whole document; the range need not be NUL-terminated.
bool parseStateJson(const void* bytes, size_t length, StateChunk& chunk);

// The object loop behind parseStateJson: with a chunk, depth 0 and params mode
// off it reads a state document object at the reader (nothing after it is
// checked); params mode reads the "params" object; with no chunk it skips an object.
bool parseObject(Reader& r, StateChunk* chunk, int depth, bool paramsMode);

bool bankSourceNameKnown(const char* name);
// 2 when the chunk holds a bank reference, else 0; `out` is not written.
uint32_t resolveBankStateRef(const StateChunk& chunk, uint32_t& out);
bool samplerZoneProgramNameKnown(const char* name);
SamplerZoneProgram samplerZoneProgramFromName(const char* name);

} // namespace ostra
