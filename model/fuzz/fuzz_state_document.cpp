/*
 * Parses a state document, writes it as a save would, and requires the second write to match the
 * first. rewrite does both writes, so they fill gaps in the same way.
 */
#include "fuzz_check.h"
#include "model/state_document.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The document the plug-in would save after restoring this chunk.
std::string rewrite(const ostra::StateChunk& c) {
  using namespace ostra;
  double values[OSTRA_PARAM_COUNT];
  // Parameters the chunk lacks take their defaults, so the writer gets a full set.
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i)
    values[i] = c.present[i] ? c.values[i] : OSTRA_PARAMS[i].defaultPlain;
  BankStateRefOut bank{c.bankId, c.bankVersion, c.bankSha256, c.bankSource,
                       c.bankPresetId, c.bankInstrument, c.bankLocator};
  AuthoredStateOut authored{c.authoredBytes.data(), c.authoredBytes.size(), c.authoredVersion};
  // A null pointer stands for a section the chunk did not have.
  return writeStateJson(values, c.variation, c.ccMapPresent ? &c.ccMap : nullptr, c.assetFault,
                        c.zoneProgram, c.bankPresent ? &bank : nullptr, &c.pads,
                        c.authoredPresent ? &authored : nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostra;
  auto chunk = std::make_unique<StateChunk>();
  if (!parseStateJson(data, size, *chunk)) return 0;
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i)
    fuzz::require(!chunk->present[i] || std::isfinite(chunk->values[i]), "non-finite value present");
  std::string once = rewrite(*chunk);
  auto again = std::make_unique<StateChunk>();
  fuzz::require(parseStateJson(once.data(), once.size(), *again), "written state does not read");
  // Compares texts, not chunks, because defaults filled in by the first write may now read as
  // present.
  fuzz::requireSame(once, rewrite(*again), "state document");
  return 0;
}
