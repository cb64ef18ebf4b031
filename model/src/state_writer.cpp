/*
 * Builds the state document as one JSON string by appending text in a fixed order, and maps stored
 * codes and names to and from the tables in state_names. The parameters come first and are written
 * for every call. Each later block is optional and brings its own leading comma, so it can be left
 * out without touching its neighbours. Small helpers in the unnamed namespace write members whose
 * text may be absent.
 */
#include "model/state_document.h"

#include "model/base64.h"
#include "model/json_write.h"
#include "state_names.h"

namespace ostra {
namespace {

bool hasText(const char* s) { return s && *s; }

// Writes the comma itself, so the object must already hold a member. Null and empty text leave the
// key out entirely.
void appendTextMember(std::string& out, const char* key, const char* text) {
  if (!hasText(text)) return;
  out.push_back(',');
  jsonAppendKey(out, key);
  jsonAppendQuoted(out, text);
}

const char* assetFaultName(uint32_t code) {
  // Unsigned subtraction wraps for codes below the base, but the test on the next line rejects
  // those before the index is used. Base + 3 reads entry 3; the base itself and base + 6 give
  // "none".
  uint32_t i = code - state_names::kAssetFaultBase;
  if (code <= state_names::kAssetFaultBase || i >= 6) return "none";
  return state_names::kAssetFaults[i];
}

// Expects a non-empty id, which writeStateJson checks before calling. The id and source members
// are written in each case, the others when they have text.
void appendBank(std::string& out, const BankStateRefOut& bank) {
  out += ",\"bank\":{\"version\":1,\"id\":";
  jsonAppendQuoted(out, bank.id);
  appendTextMember(out, "bankVersion", bank.bankVersion);
  appendTextMember(out, "sha256", bank.sha256);
  appendTextMember(out, "locator", bank.locator);
  out += ",\"source\":";
  jsonAppendQuoted(out, hasText(bank.source) ? bank.source : "embedded");
  appendTextMember(out, "instrument", bank.instrument);
  appendTextMember(out, "presetId", bank.presetId);
  out.push_back('}');
}

} // namespace

std::string writeStateJson(const double* values, int32_t variation, const CcMap* ccMap,
                           uint32_t assetFault, uint32_t zoneProgram, const BankStateRefOut* bank,
                           const SamplerPadOverrides* pads, const AuthoredStateOut* authored) {
  std::string out;
  out.reserve(5319); // a document without large blocks needs no reallocation
  out += "{\"params\":{";
  // Values are matched to table rows by index, so the array must hold OSTRA_PARAM_COUNT numbers in
  // table order.
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) {
    if (i) out.push_back(',');
    jsonAppendKey(out, OSTRA_PARAMS[i].path);
    jsonAppendNumber(out, values[i]);
  }
  out.push_back('}');
  // A negative variation means there is none; 0 is a real one and is written.
  if (variation >= 0) {
    out += ",\"variation\":";
    jsonAppendNumber(out, variation);
  }
  if (ccMap) {
    out += ",\"ccMap\":";
    writeCcMapJson(out, *ccMap);
  }
  if (assetFault != SAMPLER_ASSET_NONE) {
    out += ",\"samplerAssetFault\":";
    jsonAppendQuoted(out, assetFaultName(assetFault));
  }
  if (zoneProgram != SAMPLER_ZONE_LEGACY_SINGLE_ZONE) {
    out += ",\"samplerZoneAbi\":";
    jsonAppendQuoted(out, state_names::kZoneAbi);
    out += ",\"samplerZoneVersion\":1,\"samplerZoneProgram\":";
    // Numbers above 7 fall back to entry 0, which keeps the index within the names used here.
    jsonAppendQuoted(out, state_names::kZonePrograms[zoneProgram <= 7 ? zoneProgram : 0]);
  }
  if (pads && !pads->entries.empty()) {
    out += ",\"sampler\":{\"v\":1,\"pads\":";
    writeSamplerPadOverridesJson(out, *pads);
    out.push_back('}');
  }
  if (bank && hasText(bank->id)) appendBank(out, *bank);
  if (authored && authored->bytes && authored->size != 0) {
    out += ",\"authoredState\":{\"v\":";
    jsonAppendNumber(out, authored->version);
    out += ",\"bytes\":\"";
    base64Append(out, authored->bytes, static_cast<size_t>(authored->size));
    out += "\"}";
  }
  out.push_back('}');
  return out;
}

bool bankSourceNameKnown(const char* name) {
  return name && state_names::find(state_names::kBankSources, name) >= 0;
}

uint32_t resolveBankStateRef(const StateChunk& chunk, uint32_t& /*out*/) {
  // A chunk that is flagged as present but has an empty id counts as having no bank, the same
  // condition writeStateJson applies to its bank argument.
  return chunk.bankPresent && chunk.bankId[0] != '\0' ? 2u : 0u;
}

bool samplerZoneProgramNameKnown(const char* name) {
  return name && state_names::find(state_names::kZonePrograms, name) >= 0;
}

SamplerZoneProgram samplerZoneProgramFromName(const char* name) {
  // Null and unknown names both end up as program 0, so a caller that must tell them apart asks
  // samplerZoneProgramNameKnown first.
  int i = name ? state_names::find(state_names::kZonePrograms, name) : -1;
  return static_cast<SamplerZoneProgram>(i < 0 ? 0 : i);
}

} // namespace ostra
