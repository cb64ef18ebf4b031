// A sample bank as the loader stages it: identity, positionings, presets, the
// selected instrument's zones and one mono sample arena. Built once, then only read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostra {

enum RuntimeBankOutcome : uint8_t {
  RUNTIME_BANK_OK = 0,
  RUNTIME_BANK_MISSING = 1,
  RUNTIME_BANK_HASH_MISMATCH = 2,
  RUNTIME_BANK_MALFORMED = 3,
  RUNTIME_BANK_UNSUPPORTED_CODEC = 4,
  RUNTIME_BANK_TOO_LARGE = 5,
  RUNTIME_BANK_INSTRUMENT_UNKNOWN = 6,
};

// "ok", "bank-missing", ...; any value above 6 gives "bank-missing".
const char* runtimeBankOutcomeName(uint8_t outcome);

inline constexpr uint32_t kUnsetFrame = 4294967295u;

enum ZoneTrigger : uint32_t { ZONE_TRIGGER_ATTACK = 0, ZONE_TRIGGER_RELEASE = 1, ZONE_TRIGGER_LEGATO = 2 };
enum ZoneLoopMode : uint32_t { ZONE_LOOP_NONE = 0, ZONE_LOOP_FORWARD = 1 };

using BankParams = std::vector<std::pair<std::string, double>>;

struct StagedPositioning {
  std::string id;
  std::string name;
  std::string list; // "instruments" or "kits"
};

struct StagedPreset {
  std::string id;
  std::string name;
  std::string instrument;
  BankParams params; // ascending byte order of the names
};

// The bank control's own copy of a bank preset.
struct BankControlPreset {
  std::string id;
  std::string name;
  std::string instrument;
  BankParams params;
};

// Arena indices and loop points are frames; loop points count from `start`.
// A zone with keyTracking 0 and lowKey == highKey is a pad.
struct StagedZone {
  std::string id;
  uint32_t assetOffset = 0;
  uint32_t assetFrames = 0;
  uint32_t declaredLoopStart = kUnsetFrame;
  uint32_t declaredLoopEnd = kUnsetFrame;
  uint32_t declaredLoopCrossfade = kUnsetFrame;
  uint32_t start = 0;
  uint32_t frames = 0;
  double sampleRate = 0;
  uint32_t lowKey = 0;
  uint32_t highKey = 127;
  uint32_t rootKey = 60;
  uint32_t keyTracking = 1;
  uint32_t lowVelocity = 0;
  uint32_t highVelocity = 127;
  double gain = 1;
  double pan = 0;
  double fineTuneCents = 0;
  uint32_t roundRobinGroup = 0;
  uint32_t chokeGroup = 0;
  uint32_t trigger = ZONE_TRIGGER_ATTACK;
  uint32_t loopMode = ZONE_LOOP_NONE;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0; // exclusive
  uint32_t loopCrossfade = 0;
  double attackSeconds = 0.001;
  double releaseSeconds = 0.05;
  uint32_t reverse = 0;
  double filterCutoffHz = 0;
  double filterResonance = 0;
};

struct StagedBank {
  std::string id;
  std::string version;
  std::string instrumentId;
  std::string instrumentName;
  std::string instrumentList;
  std::vector<StagedPositioning> positionings; // instruments first, then kits
  std::vector<StagedPreset> presets;
  std::string sha256; // of bank.json as read, lower-case hex
  std::string name;
  std::vector<float> samples; // the arena
  std::vector<StagedZone> zones;
  double sampleRate = 48000;
};

struct RuntimeBankLoad {
  uint8_t outcome = RUNTIME_BANK_MISSING;
  StagedBank bank;
  std::string message; // empty after a success
};

} // namespace ostra
