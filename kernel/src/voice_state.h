// The voice engine's whole state: one record of fixed-length flat arrays
// (structure of arrays, indexed by slot, slot*6+op and (slot*6+op)*4+stage).
#pragma once

#include <cstdint>

#include "math_path.h"
#include "params.h"

namespace ostra::kernel {

inline constexpr int LYRANE_MAX_VOICES = 512;
inline constexpr int LYRANE_MAX_LOGICAL_VOICES = 12;
inline constexpr int LYRANE_MAX_UNISON_VOICES = 4;
inline constexpr int LYRANE_OPERATOR_COUNT = 6;
inline constexpr int LYRANE_ENVELOPE_STAGE_COUNT = 4;
inline constexpr int LYRANE_MAX_HELD_NOTES = 128;
inline constexpr int LYRANE_MAX_PHASE_WRAPS = 65536;
inline constexpr int LYRANE_LANE_WRAP = 1;

inline constexpr int COUNTER_NEXT_NOTE_STAMP = 0;
inline constexpr int COUNTER_NEXT_LOGICAL_VOICE_ID = 1;
inline constexpr int COUNTER_ELAPSED_FRAMES = 2;
inline constexpr int LFO_PHASE = 0;
inline constexpr int LFO_RANDOM = 1;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;
inline constexpr double PER_VOICE_LEVEL = 0.020833333333333332;
inline constexpr double SQRT2 = 1.4142135623730951;

inline constexpr int kSlots = LYRANE_MAX_VOICES;
inline constexpr int kSlotOps = LYRANE_MAX_VOICES * LYRANE_OPERATOR_COUNT;
inline constexpr int kSlotOpStages = kSlotOps * LYRANE_ENVELOPE_STAGE_COUNT;
inline constexpr int kSlotStages = LYRANE_MAX_VOICES * LYRANE_ENVELOPE_STAGE_COUNT;

struct VoiceEngineState {
  double sampleRate;
  int32_t lane[1];
  double params[LYRANE_PARAM_COUNT];
  double output[2];
  int32_t heldNotes[LYRANE_MAX_HELD_NOTES];
  double heldVelocities[LYRANE_MAX_HELD_NOTES];
  double heldStamps[LYRANE_MAX_HELD_NOTES];
  int32_t heldCount[1];
  double counters[3];
  double lfo[2];
  int32_t voiceActive[kSlots];
  int32_t order[kSlots];
  int32_t orderLength[1];
  double slotLogicalId[kSlots];
  int32_t slotNote[kSlots];
  double slotCurrentNote[kSlots];
  int32_t slotTargetNote[kSlots];
  int32_t slotBaseNote[kSlots];
  int32_t slotReleased[kSlots];
  double slotUnisonDetune[kSlots];
  double slotPan[kSlots];
  int32_t slotUnisonCount[kSlots];
  int32_t slotAlgorithm[kSlots];
  int32_t slotGlideFrames[kSlots];
  double slotGlideStep[kSlots];
  int32_t pitchStage[kSlots];
  double pitchLevel[kSlots];
  double pitchTarget[kSlots];
  double pitchIncrement[kSlots];
  int32_t pitchRising[kSlots];
  int32_t pitchGate[kSlots];
  double pitchStageRates[kSlotStages];
  double pitchStageLevels[kSlotStages];
  double opOutput[kSlotOps];
  int32_t opEnabled[kSlotOps];
  double opGain[kSlotOps];
  double opIncrement[kSlotOps];
  int32_t opFixed[kSlotOps];
  int32_t opAmpModSensitivity[kSlotOps];
  double opPhase[kSlotOps];
  int32_t envStage[kSlotOps];
  double envLevel[kSlotOps];
  double envTarget[kSlotOps];
  double envIncrement[kSlotOps];
  int32_t envRising[kSlotOps];
  int32_t envGate[kSlotOps];
  int32_t envRateScaling[kSlotOps];
  double envStageRates[kSlotOpStages];
  double envStageLevels[kSlotOpStages];

  // Derived values that the tick reuses while their inputs hold still. They
  // are exact functions of the fields above, so reusing them changes no bit.
  double opAmp[kSlotOps];          // 2^((level - 3824) / 256) ...
  double opAmpLevel[kSlotOps];     // ... for this envLevel (NaN: not yet computed)
  double slotPitchEnvFactor[kSlots];  // 2^(pitchLevel / 32) ...
  double slotPitchEnvLevel[kSlots];   // ... for this pitchLevel
  double slotGlideRatio[kSlots];      // 2^((n - slotBaseNote) / 12) ...
  double slotGlideNote[kSlots];       // ... for this n
  double slotPanCos[kSlots];          // cos and sin of the slot's pan angle
  double slotPanSin[kSlots];
  double slotUnisonRoot[kSlots];      // sqrt(slotUnisonCount)

  // Scratch of a frame's tick: the amplitudes that moved, queued for their
  // powers of two; per sounding slot its pitch factor and sample; a
  // wave's sine arguments across the slots.
  double ampArgs[kSlotOps];
  int32_t ampIndex[kSlotOps];
  double tickPitch[kSlots];
  double tickOut[kSlots];
  double sinArgs[kSlotOps];
  int32_t sinIndex[kSlotOps];

  MathPath mathPath;  // the code that computes powers of two; all give the same bits
};

// A new record at the given rate (48000 when not above 0), default patch,
// nothing sounding. Null when memory runs out; the caller raises the trap.
VoiceEngineState* lyraneInitVoice(int lane, double sampleRate);
void lyraneFreeVoice(VoiceEngineState* state);

// Writes the default patch into params and touches nothing else.
void setLyraneDefaults(VoiceEngineState& state);

}  // namespace ostra::kernel
