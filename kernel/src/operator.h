// One voice slot's sound generation: note start, envelope stage entry and the
// operator phase advance. The per-sample tick is in voice_tick.h.
#pragma once

#include <cmath>

#include "voice_state.h"

namespace ostra::kernel {

void initVoiceSlot(VoiceEngineState& v, int slot, double logicalId, double note, double velocity,
                   double unisonCents, double pan, double unisonCount, double startNote);

void dxEnvelopeAdvance(VoiceEngineState& v, int slot, int op, int stage);
void pitchEnvelopeAdvance(VoiceEngineState& v, int slot, int stage);

// Adds the increment to opPhase[index], wraps it and returns the phase before.
inline double advancePhase(VoiceEngineState& v, int index, double increment) {
  double old = v.opPhase[index];
  double p = old + increment;
  if (p >= TWO_PI * LYRANE_MAX_PHASE_WRAPS) {
    // the bounded loop could not bring it below one turn; skip straight to the floor
    p = p - TWO_PI * std::floor(p / TWO_PI);
  } else {
    for (int n = 0; p >= TWO_PI && n < LYRANE_MAX_PHASE_WRAPS; ++n) p -= TWO_PI;
  }
  if (v.lane[0] == LYRANE_LANE_WRAP) {
    if (p >= TWO_PI) p = p - TWO_PI * std::floor(p / TWO_PI);
  } else {
    if (p >= TWO_PI) p = p - TWO_PI * std::floor(p / TWO_PI);
    for (int n = 0; p < 0 && n < LYRANE_MAX_PHASE_WRAPS; ++n) p += TWO_PI;
    if (p < 0) p = p - TWO_PI * std::floor(p / TWO_PI);
  }
  v.opPhase[index] = p;
  return old;
}

}  // namespace ostra::kernel
