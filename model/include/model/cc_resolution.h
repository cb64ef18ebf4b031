// Turning MIDI control changes into parameter changes through a CC map: one
// controller value through one binding, and the resolver with its per-binding
// memory (relative encoders, toggles, pickup and scaled takeover).
#pragma once

#include "model/cc_map.h"
#include "model/param_table.h"

#include <cstddef>
#include <cstdint>

namespace ostra {

// One parameter change produced by the resolver.
struct CcResolution {
  uint32_t paramIndex = 0; // row of OSTRA_PARAMS
  double value = 0;        // new normalized value 0..1
};

// The resolver's memory for one map, one slot per binding position. Used by
// one thread at a time.
struct CcRouterState {
  const CcMap* map = nullptr; // not owned; the memory is valid only for this map
  uint8_t lastCc[kCcMapCapacity] = {};
  uint8_t hasLastCc[kCcMapCapacity] = {};
  uint8_t pickedUp[kCcMapCapacity] = {};
  double lastValue[kCcMapCapacity] = {};
  uint8_t hasLastValue[kCcMapCapacity] = {};

  // Binds the memory to `newMap` and clears every slot.
  void reset(const CcMap* newMap);
};

// A parameter's current normalized value, for takeover and relative modes.
using CcValueReader = double (*)(void* context, uint32_t paramIndex);

// The normalized value of `row`'s parameter for controller value `value`
// (clamped to 0..127), through the binding's curve and range.
double ccApplyNormalized(const CcBinding& binding, const ostra_param_desc& row, int value);

// Resolves one control change against every taking-part binding of `map`, in
// map order, writing at most `capacity` results. `state` and `reader` may be
// null. Allocates nothing.
size_t ccResolve(const CcMap& map, int cc, int channel, int value, CcRouterState* state,
                 CcValueReader reader, void* context, CcResolution* out, size_t capacity);

} // namespace ostra
