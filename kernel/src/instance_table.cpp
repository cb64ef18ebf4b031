/*
 * Owns the one static table of instance slots and turns handles into slots and back; a handle
 * carries slot and generation, so one kept from before the slot's reuse is refused.
 */
#include "instance_table.h"

namespace ostra::kernel {
namespace {

InstanceTable gTable{};
// Gives emptyView() a non-null address to pair with its zero length.
float gEmpty[1] = {0.0f};

}  // namespace

InstanceTable& instanceTable() { return gTable; }

// Slot 3 at generation 2 is 3 + 32 + 1 = 36, and slotFor() gets back 35 % 32 = 3 and 35 / 32 + 1 =
// 2; the last + 1 keeps 0 free as the failure value.
uint32_t handleFor(uint32_t slot, uint32_t generation) { return slot + MAX_INSTANCES * (generation - 1) + 1; }

int slotFor(uint32_t handle) {
  if (handle < 1) return -1;
  uint32_t slot = (handle - 1) % MAX_INSTANCES;
  uint32_t generation = (handle - 1) / MAX_INSTANCES + 1;
  if (gTable.active[slot].load(std::memory_order_acquire) == 0) return -1;
  if (gTable.generations[slot].load(std::memory_order_relaxed) != generation) return -1;
  return static_cast<int>(slot);
}

void rebuildInstanceTable() {
  for (uint32_t s = 0; s < MAX_INSTANCES; ++s) {
    gTable.active[s].store(0, std::memory_order_release);
    gTable.generations[s].store(0, std::memory_order_relaxed);
    gTable.maximumBlockSizes[s] = 0;
    gTable.eventCounts[s] = 0;
    destroyState(gTable.states[s]);
    gTable.states[s] = nullptr;
    gTable.blocks[s] = AudioBlock{};
  }
  for (uint32_t i = 0; i < MAX_INSTANCES * MAX_EVENTS; ++i) {
    gTable.eventFrames[i] = 0;
    gTable.eventKinds[i] = 0;
    gTable.eventParameters[i] = 0;
    gTable.eventA[i] = 0;
    gTable.eventValues[i] = 0;
  }
  for (float& f : gTable.output) f = 0;
}

FloatView emptyView() { return FloatView{gEmpty, 0}; }

}  // namespace ostra::kernel
