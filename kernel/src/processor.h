// The voice engine's face towards the entry points: the three records and the
// six operations over one instance's state.
#pragma once

#include <cstdint>
#include <string_view>

#include "voice_state.h"

namespace ostra::kernel {

inline constexpr int LYRANE_MAX_FRAMES = 128;
inline constexpr int PROCESSOR_EVENT_NOTE_ON = 2;
inline constexpr int PROCESSOR_EVENT_NOTE_OFF = 3;

struct ProcessorState {
  bool prepared = false;
  double sampleRate = 48000;
  VoiceEngineState* voice = nullptr;  // owned
};

struct PrepareConfig {
  double inputChannels;
  double maxFrames;
  double outputChannels;
  double sampleRate;
};

struct FloatView {
  float* data;
  uint64_t count;
};

struct AudioBlock {
  double capacity;
  double frameCount;
  double frameOffset;
  FloatView inputView;
  double inputChannels;
  FloatView outputView;
  double outputChannels;
};

// Null when memory runs out (the caller raises the out-of-memory trap).
ProcessorState* createState();
void destroyState(ProcessorState* state);

// false leaves the state unprepared; a null voice record in `outOfMemory`
// tells the caller that the failure was an allocation.
bool prepare(ProcessorState& state, const PrepareConfig& config, bool* outOfMemory);

void reset(ProcessorState& state);

bool setParameter(ProcessorState& state, std::string_view key, double value);
// The same as setParameter with the key of `index`, without the text round trip.
bool setParameterAt(ProcessorState& state, int index, double value);
bool applyParameter(ProcessorState& state, double index, double value);
bool handleEvent(ProcessorState& state, double kind, double number, double value);
bool process(ProcessorState& state, AudioBlock& block);

}  // namespace ostra::kernel
