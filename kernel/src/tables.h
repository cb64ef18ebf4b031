#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Constant lookup tables of the voice engine. Every kernel instance reads the
// same copies; nothing writes them, so they are safe on the audio thread.
namespace ostra::kernel {

inline constexpr std::size_t ENVELOPE_LEVELS_LENGTH = 100;
inline constexpr std::size_t LOW_OUTPUT_LEVELS_LENGTH = 20;
inline constexpr std::size_t VELOCITY_DATA_LENGTH = 64;
inline constexpr std::size_t EXP_SCALE_DATA_LENGTH = 33;
inline constexpr std::size_t PITCH_LEVELS_LENGTH = 100;
inline constexpr std::size_t PITCH_RATES_LENGTH = 100;
inline constexpr std::size_t LFO_FREQUENCIES_LENGTH = 100;
inline constexpr std::size_t PITCH_MOD_DEPTH_LENGTH = 8;
inline constexpr std::size_t AMP_MOD_DEPTH_LENGTH = 4;

// Algorithm routing: a row of ALGORITHM_OPERATORS entries per algorithm, and
// a group of ALGORITHM_MAX_SOURCES source slots per operator.
inline constexpr std::size_t ALGORITHM_COUNT = 32;
inline constexpr std::size_t ALGORITHM_OPERATORS = 6;
inline constexpr std::size_t ALGORITHM_MAX_SOURCES = 3;
inline constexpr std::size_t ALGORITHM_OUTPUT_COUNT_LENGTH = ALGORITHM_COUNT;
inline constexpr std::size_t ALGORITHM_OUTPUT_MIX_LENGTH = ALGORITHM_COUNT * ALGORITHM_OPERATORS;
inline constexpr std::size_t ALGORITHM_MODULATION_COUNT_LENGTH = ALGORITHM_COUNT * ALGORITHM_OPERATORS;
inline constexpr std::size_t ALGORITHM_MODULATION_LENGTH =
    ALGORITHM_COUNT * ALGORITHM_OPERATORS * ALGORITHM_MAX_SOURCES;
inline constexpr std::size_t ALGORITHM_WAVE_ORDER_LENGTH = ALGORITHM_COUNT * ALGORITHM_OPERATORS;
inline constexpr std::size_t ALGORITHM_WAVE_START_LENGTH = ALGORITHM_COUNT * (ALGORITHM_OPERATORS + 1);

// Envelope level parameter 0-99 to scaled level 0-127.
extern const std::array<std::int32_t, ENVELOPE_LEVELS_LENGTH> ENVELOPE_LEVELS;
// Operator output level 0-19 to scaled output level (20 and up are linear).
extern const std::array<std::int32_t, LOW_OUTPUT_LEVELS_LENGTH> LOW_OUTPUT_LEVELS;
// Velocity step 0-63 to curve value 0-254.
extern const std::array<std::int32_t, VELOCITY_DATA_LENGTH> VELOCITY_DATA;
// Keyboard-scaling group count 0-32 to exponential weight 0-250.
extern const std::array<std::int32_t, EXP_SCALE_DATA_LENGTH> EXP_SCALE_DATA;
// Pitch-envelope level 0-99 to offset in 1/32 octave, -128 to 127.
extern const std::array<std::int32_t, PITCH_LEVELS_LENGTH> PITCH_LEVELS;
// Pitch-envelope rate 0-99 to speed 1-255.
extern const std::array<std::int32_t, PITCH_RATES_LENGTH> PITCH_RATES;
// LFO speed 0-99 to frequency in Hz.
extern const std::array<double, LFO_FREQUENCIES_LENGTH> LFO_FREQUENCIES;
// Pitch-modulation sensitivity 0-7 to depth factor.
extern const std::array<double, PITCH_MOD_DEPTH_LENGTH> PITCH_MOD_DEPTH;
// Amplitude-modulation sensitivity 0-3 to depth.
extern const std::array<double, AMP_MOD_DEPTH_LENGTH> AMP_MOD_DEPTH;

// Number of carriers of algorithm a (0-31), 1-6.
extern const std::array<std::int32_t, ALGORITHM_OUTPUT_COUNT_LENGTH> ALGORITHM_OUTPUT_COUNT;
// [a * 6 + k]: operator index 0-5 of the k-th carrier; unused entries 0.
extern const std::array<std::int32_t, ALGORITHM_OUTPUT_MIX_LENGTH> ALGORITHM_OUTPUT_MIX;
// [a * 6 + op]: number of modulation sources of the operator, 0-3.
extern const std::array<std::int32_t, ALGORITHM_MODULATION_COUNT_LENGTH> ALGORITHM_MODULATION_COUNT;
// [(a * 6 + op) * 3 + k]: operator index 0-5 of the k-th source; unused entries 0.
extern const std::array<std::int32_t, ALGORITHM_MODULATION_LENGTH> ALGORITHM_MODULATION;
// [a * 6 + k]: operator index 0-5, wave by wave and within a wave from 6 down
// to 1; an operator's wave is one past that of its highest higher source.
extern const std::array<std::int32_t, ALGORITHM_WAVE_ORDER_LENGTH> ALGORITHM_WAVE_ORDER;
// [a * 7 + w]: where wave w starts in the algorithm's ALGORITHM_WAVE_ORDER
// row; [a * 7 + 6] is 6, and an empty wave starts where the next does.
extern const std::array<std::int32_t, ALGORITHM_WAVE_START_LENGTH> ALGORITHM_WAVE_START;

}  // namespace ostra::kernel
