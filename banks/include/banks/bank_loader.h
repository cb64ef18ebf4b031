// Loading a bank folder: manifest "bank.json", verified WAV assets, bank
// presets and one instrument or kit, staged into a StagedBank.
#pragma once

#include "banks/staged_bank.h"

#include <cstdint>
#include <string>

namespace ostra {

// `arenaCapacity` is the largest arena in frames (0: no limit); an empty
// `instrument` takes the first instrument or kit that names a document.
// Main thread; never throws.
RuntimeBankLoad loadRuntimeBank(const std::string& folder, uint64_t arenaCapacity,
                                const std::string& instrument);

// "release" 1, "legato" 2, anything else 0.
uint32_t triggerCode(const std::string& name);

} // namespace ostra
