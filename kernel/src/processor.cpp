/*
 * Manages the life of one processor instance and routes parameter changes to setParameterAt. The
 * state owns one voice engine from creation on, so parameters can be set before prepare, but
 * process refuses blocks until prepare has succeeded.
 */
#include "processor.h"

#include <cmath>
#include <new>

namespace ostra::kernel {

ProcessorState* createState() {
  auto* state = new (std::nothrow) ProcessorState();
  if (state == nullptr) return nullptr;
  state->voice = lyraneInitVoice(LYRANE_LANE_WRAP, 48000);
  if (state->voice == nullptr) {
    delete state;
    return nullptr;
  }
  return state;
}

void destroyState(ProcessorState* state) {
  if (state == nullptr) return;
  lyraneFreeVoice(state->voice);
  delete state;
}

bool prepare(ProcessorState& state, const PrepareConfig& config, bool* outOfMemory) {
  if (outOfMemory != nullptr) *outOfMemory = false;
  state.prepared = false;
  if (!std::isfinite(config.sampleRate) || !(config.sampleRate > 0)) return false;
  if (config.maxFrames != LYRANE_MAX_FRAMES || config.inputChannels != 0 || config.outputChannels != 2) return false;
  // The new engine is allocated before the old one is freed, so a failed allocation leaves
  // state.voice valid. Parameters and notes of the old engine are not carried over.
  VoiceEngineState* fresh = lyraneInitVoice(LYRANE_LANE_WRAP, config.sampleRate);
  if (fresh == nullptr) {
    if (outOfMemory != nullptr) *outOfMemory = true;
    return false;
  }
  state.sampleRate = config.sampleRate;
  lyraneFreeVoice(state.voice);
  state.voice = fresh;
  state.prepared = true;
  return true;
}

// Silences the slots and restarts the counters and the LFO; parameter values and the prepared flag
// stay.
void reset(ProcessorState& state) {
  VoiceEngineState& v = *state.voice;
  for (int s = 0; s < LYRANE_MAX_VOICES; ++s) v.voiceActive[s] = 0;
  v.orderLength[0] = 0;
  v.heldCount[0] = 0;
  v.counters[COUNTER_NEXT_NOTE_STAMP] = 1;
  v.counters[COUNTER_NEXT_LOGICAL_VOICE_ID] = 1;
  v.counters[COUNTER_ELAPSED_FRAMES] = 0;
  v.lfo[LFO_PHASE] = 0;
  v.lfo[LFO_RANDOM] = 0;
  v.output[0] = 0;
  v.output[1] = 0;
}

bool setParameter(ProcessorState& state, std::string_view key, double value) {
  int index = parameterIndexFor(key);
  if (index < 0) return false;
  return setParameterAt(state, index, value);
}

bool applyParameter(ProcessorState& state, double index, double value) {
  // The negated range test also rejects NaN, and it must precede the cast, which is undefined for
  // values outside int.
  if (!(index >= 0 && index < LYRANE_PARAM_COUNT) || index != std::floor(index)) return false;
  return setParameterAt(state, static_cast<int>(index), value);
}

}  // namespace ostra::kernel
