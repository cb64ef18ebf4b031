/*
 * Checks that accepted pad overrides survive writing and reading, both as values and as text.
 */
#include "fuzz_check.h"
#include "model/pad_overrides.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostra;
  SamplerPadOverrides pads;
  if (!parseSamplerPadOverridesJson(data, size, pads)) return 0;
  std::string once;
  writeSamplerPadOverridesJson(once, pads);
  SamplerPadOverrides again;
  fuzz::require(parseSamplerPadOverridesJson(once.data(), once.size(), again),
                "written pad overrides do not read");
  // Comparing values catches a field the writer leaves out, which two equal texts would not show.
  fuzz::require(again == pads, "pad overrides changed on a round trip");
  std::string twice;
  writeSamplerPadOverridesJson(twice, again);
  fuzz::requireSame(once, twice, "pad overrides");
  return 0;
}
