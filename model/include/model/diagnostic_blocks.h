// The identity, bank, preset-state and hello blocks of the diagnostics channel.
#pragma once

#include "model/host_facts.h"

#include <cstdint>
#include <string>

namespace ostra {

enum class DiagnosticTarget : uint8_t { vst3 = 0, clap = 1, au = 2, standalone = 3, offline = 4 };

struct BankFacts {
  uint8_t present = 0;
  int32_t index = -1;
  char id[128] = {};
  char name[128] = {};
  char kind[16] = {};
  char version[32] = {};
  char sha256[65] = {};
  char source[24] = {};
  char entryId[96] = {};
  int32_t zoneCount = -1;
  int32_t roundRobinGroups = -1;
  int32_t chokeGroups = -1;
  int32_t velocityLayers = -1;
  int32_t padCount = -1;
};

struct PresetStateFacts {
  uint32_t factoryCount = 0;
  char currentId[96] = {};
  char currentName[96] = {};
  bool dirty = false;
  bool userPresetsSupported = false;
  int64_t lastStateBytes = -1;
  BankFacts bank;
};

const char* diagnosticTargetName(DiagnosticTarget target);

void writeDiagnosticIdentityJson(std::string& text, DiagnosticTarget target);
void writeDiagnosticCapabilitiesJson(std::string& text);

// This module has no compiled-in banks.
uint32_t compiledBankCount();
bool describeCompiledBank(uint32_t index, BankFacts& facts);
void writeDiagnosticBanksJson(std::string& text);

void writeDiagnosticBankJson(std::string& text, const BankFacts& bank);
void writeDiagnosticPresetStateJson(std::string& text, const PresetStateFacts& facts);

// Appends ,"identity", ,"host" (when the sample rate is known), ,"diagnostics"
// and ,"presetState" behind members the caller has written.
void appendDiagnosticHelloBlocks(std::string& text, DiagnosticTarget target,
                                 const HostFacts& hostFacts, const PresetStateFacts& presetFacts);

} // namespace ostra
