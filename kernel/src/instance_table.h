// The process-wide table of 32 instance slots, their event queues and the
// planar output storage. The storage has a fixed address for the life of the
// process, so view pointers handed out stay valid.
#pragma once

#include <atomic>
#include <cstdint>

#include "processor.h"

namespace ostra::kernel {

inline constexpr uint32_t MAX_INSTANCES = 32;
inline constexpr uint32_t MAX_FRAMES = 128;
inline constexpr uint32_t OUT_CHANNELS = 2;
inline constexpr uint32_t MAX_EVENTS = 64;
inline constexpr uint32_t PARAMETER_COUNT = 164;
inline constexpr uint32_t EVENT_PARAMETER = 1;
inline constexpr uint32_t EVENT_NOTE_ON = 2;
inline constexpr uint32_t EVENT_NOTE_OFF = 3;
inline constexpr uint32_t EVENT_CONTROL_CHANGE = 4;
inline constexpr uint32_t kSlotOutputFloats = OUT_CHANNELS * MAX_FRAMES;

struct InstanceTable {
  // active and generations are read by every call and written by create and
  // destroy, which may run on another thread than a neighbour's process
  std::atomic<uint8_t> active[MAX_INSTANCES];
  std::atomic<uint32_t> generations[MAX_INSTANCES];
  uint32_t maximumBlockSizes[MAX_INSTANCES];
  uint32_t eventCounts[MAX_INSTANCES];
  ProcessorState* states[MAX_INSTANCES];
  AudioBlock blocks[MAX_INSTANCES];

  uint32_t eventFrames[MAX_INSTANCES * MAX_EVENTS];
  uint32_t eventKinds[MAX_INSTANCES * MAX_EVENTS];
  uint32_t eventParameters[MAX_INSTANCES * MAX_EVENTS];
  int32_t eventA[MAX_INSTANCES * MAX_EVENTS];
  float eventValues[MAX_INSTANCES * MAX_EVENTS];

  float output[MAX_INSTANCES * kSlotOutputFloats];
};

InstanceTable& instanceTable();

// Valid handle -> its slot; anything else -> -1.
int slotFor(uint32_t handle);

uint32_t handleFor(uint32_t slot, uint32_t generation);

// Releases every instance and zeroes the table (the library starts afresh).
void rebuildInstanceTable();

// The zero-length view every input and every refused view points at.
FloatView emptyView();

}  // namespace ostra::kernel
