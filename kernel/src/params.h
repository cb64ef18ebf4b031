// The one numbering of the kernel's 164 parameters: index, key and default.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostra::kernel {

inline constexpr int LYRANE_PARAM_COUNT = 164;
inline constexpr int LYRANE_PARAM_OPERATOR_BASE = 19;
inline constexpr int LYRANE_OPERATOR_PARAM_STRIDE = 22;

inline constexpr int LYRANE_PARAM_VOICE_FEEDBACK = 1;
inline constexpr int LYRANE_PARAM_VOICE_OSC_KEY_SYNC = 2;
inline constexpr int LYRANE_PARAM_PITCH_RATE1 = 3;
inline constexpr int LYRANE_PARAM_PITCH_RATE2 = 4;
inline constexpr int LYRANE_PARAM_PITCH_RATE3 = 5;
inline constexpr int LYRANE_PARAM_PITCH_RATE4 = 6;
inline constexpr int LYRANE_PARAM_PITCH_LEVEL1 = 7;
inline constexpr int LYRANE_PARAM_PITCH_LEVEL2 = 8;
inline constexpr int LYRANE_PARAM_PITCH_LEVEL3 = 9;
inline constexpr int LYRANE_PARAM_PITCH_LEVEL4 = 10;
inline constexpr int LYRANE_PARAM_LFO_SPEED = 11;
inline constexpr int LYRANE_PARAM_LFO_DELAY = 12;
inline constexpr int LYRANE_PARAM_LFO_PITCH_MOD_DEPTH = 13;
inline constexpr int LYRANE_PARAM_LFO_AMP_MOD_DEPTH = 14;
inline constexpr int LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY = 15;
inline constexpr int LYRANE_PARAM_LFO_WAVEFORM = 16;
inline constexpr int LYRANE_PARAM_LFO_SYNC = 17;
inline constexpr int LYRANE_PARAM_VOICE_TRANSPOSE = 18;
inline constexpr int LYRANE_PARAM_MASTER_LEVEL = 151;
inline constexpr int LYRANE_PARAM_VOICE_MODE = 152;
inline constexpr int LYRANE_PARAM_VOICE_POLYPHONY = 153;
inline constexpr int LYRANE_PARAM_VOICE_NOTE_PRIORITY = 154;
inline constexpr int LYRANE_PARAM_PORTAMENTO_MODE = 155;
inline constexpr int LYRANE_PARAM_PORTAMENTO_TIME = 156;
inline constexpr int LYRANE_PARAM_PORTAMENTO_GLISSANDO = 157;
inline constexpr int LYRANE_PARAM_UNISON_VOICES = 158;
inline constexpr int LYRANE_PARAM_UNISON_DETUNE = 159;
inline constexpr int LYRANE_PARAM_UNISON_SPREAD = 160;
inline constexpr int LYRANE_PARAM_PITCH_BEND_RANGE = 161;
inline constexpr int LYRANE_PARAM_PITCH_BEND_VALUE = 162;
inline constexpr int LYRANE_PARAM_TUNING_MASTER = 163;

// Field offsets within an operator block.
inline constexpr int LYRANE_OP_RATE1 = 1;
inline constexpr int LYRANE_OP_RATE2 = 2;
inline constexpr int LYRANE_OP_RATE3 = 3;
inline constexpr int LYRANE_OP_RATE4 = 4;
inline constexpr int LYRANE_OP_LEVEL1 = 5;
inline constexpr int LYRANE_OP_LEVEL2 = 6;
inline constexpr int LYRANE_OP_LEVEL3 = 7;
inline constexpr int LYRANE_OP_LEVEL4 = 8;
inline constexpr int LYRANE_OP_BREAKPOINT = 9;
inline constexpr int LYRANE_OP_LEFT_DEPTH = 10;
inline constexpr int LYRANE_OP_RIGHT_DEPTH = 11;
inline constexpr int LYRANE_OP_LEFT_CURVE = 12;
inline constexpr int LYRANE_OP_RIGHT_CURVE = 13;
inline constexpr int LYRANE_OP_RATE_SCALING = 14;
inline constexpr int LYRANE_OP_AMP_MOD_SENSITIVITY = 15;
inline constexpr int LYRANE_OP_KEY_VELOCITY_SENSITIVITY = 16;
inline constexpr int LYRANE_OP_OUTPUT_LEVEL = 17;
inline constexpr int LYRANE_OP_OSC_MODE = 18;
inline constexpr int LYRANE_OP_COARSE = 19;
inline constexpr int LYRANE_OP_FINE = 20;
inline constexpr int LYRANE_OP_DETUNE = 21;

// Index of field `offset` of operator op (0..5).
constexpr int operatorParam(int op, int offset) {
  return LYRANE_PARAM_OPERATOR_BASE + LYRANE_OPERATOR_PARAM_STRIDE * op + offset;
}

// Writes the key of index 0..163 into out (at least 32 bytes); false for any other index.
bool parameterKey(int index, char* out, std::size_t capacity);

// The default plain value of index 0..163 (the default patch).
double parameterDefault(int index);

// Exact, case-sensitive lookup of a global key; -1 when none matches.
int globalParameterIndexFor(std::string_view key);

// Index of an operator key "op1.enabled" .. "op6.detune"; -1 for any other text.
double operatorParameterIndexFor(std::string_view key);

// Global keys first, then operator keys; -1 when the key names no parameter.
int parameterIndexFor(std::string_view key);

}  // namespace ostra::kernel
