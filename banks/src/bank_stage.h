// The loader's internals shared between its manifest and its zone steps.
#pragma once

#include "banks/bank_json.h"
#include "banks/staged_bank.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostra {

struct VerifiedAsset {
  std::string path;
  std::vector<uint8_t> bytes;
};

using VerifiedAssets = std::map<std::string, VerifiedAsset>;

// Ends a load: outcome and message, and an empty bank when `clearBank` is set.
inline bool failLoad(RuntimeBankLoad& load, uint8_t outcome, std::string message, bool clearBank = false) {
  load.outcome = outcome;
  load.message = std::move(message);
  if (clearBank) load.bank = StagedBank{};
  return false;
}

// Decodes the assets that the instrument's zones use, lays them out in the
// arena and builds the zones; false with the load's outcome and message set.
bool stageZones(const JsonValue& zones, VerifiedAssets& assets, uint64_t arenaCapacity, RuntimeBankLoad& load);

} // namespace ostra
