/*
 * Allocates and frees the engine record and fills in its starting values.
 */
#include "voice_state.h"

#include <new>

namespace ostra::kernel {

VoiceEngineState* lyraneInitVoice(int lane, double sampleRate) {
  // value-initialised: every array starts at zero
  auto* state = new (std::nothrow) VoiceEngineState();
  if (state == nullptr) return nullptr;
  // NaN also fails this comparison and gets 48000.
  state->sampleRate = sampleRate > 0 ? sampleRate : 48000.0;
  state->lane[0] = lane == 0 ? 0 : LYRANE_LANE_WRAP;
  state->counters[COUNTER_NEXT_NOTE_STAMP] = 1;
  // Starting above 0 keeps real ids apart from the -1 that the voice searches return for none.
  state->counters[COUNTER_NEXT_LOGICAL_VOICE_ID] = 1;
  state->mathPath = fastestMathPath();
  setLyraneDefaults(*state);
  return state;
}

void lyraneFreeVoice(VoiceEngineState* state) { delete state; }

void setLyraneDefaults(VoiceEngineState& state) {
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) state.params[i] = parameterDefault(i);
}

}  // namespace ostra::kernel
