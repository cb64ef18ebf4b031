/*
 * Feeds raw bytes to the bridge message parser and checks that an accepted message keeps its CC
 * map and pad list within capacity.
 */
#include "fuzz_check.h"
#include "model/bridge_message.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostra;
  auto message = std::make_unique<BridgeMessage>();
  if (!parseBridgeMessage(data, size, *message)) return 0;
  fuzz::require(message->map.count <= kCcMapCapacity, "CC map over capacity");
  fuzz::require(message->pads.entries.size() <= kPadOverrideCapacity, "pad list over capacity");
  return 0;
}
