/*
 * Defines the constant curves that turn small parameter steps into the engine's level, rate,
 * frequency and depth values. Most are literal lists; the envelope and pitch level tables are
 * built at compile time by two helper functions, the first of which reads the low output curve
 * defined ahead of it. The header's extern declarations give these constexpr arrays external
 * linkage, so it must be included before them.
 */
#include "tables.h"

namespace ostra::kernel {

constexpr std::array<std::int32_t, LOW_OUTPUT_LEVELS_LENGTH> LOW_OUTPUT_LEVELS = {
    0, 5, 9, 13, 17, 20, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 42, 43, 45, 46,
};

namespace {

// Below 20 the envelope follows the low output curve; from 20 it is linear,
// so the step from 19 (46) to 20 (48) is 2.
constexpr std::array<std::int32_t, ENVELOPE_LEVELS_LENGTH> makeEnvelopeLevels() {
    std::array<std::int32_t, ENVELOPE_LEVELS_LENGTH> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // From 20 on the level is i + 28, so 20 gives 48 and the last entry, 99, gives 127.
        levels[i] = i < LOW_OUTPUT_LEVELS_LENGTH ? LOW_OUTPUT_LEVELS[i]
                                                 : static_cast<std::int32_t>(i) + 28;
    }
    return levels;
}

// Linear (i - 50) in the middle, steeper toward both ends.
constexpr std::array<std::int32_t, PITCH_LEVELS_LENGTH> makePitchLevels() {
    // The two lists cover levels 0 to 16 and 86 to 99; with the linear part from 17 to 85 they
    // fill the 100 entries exactly.
    constexpr std::int32_t low[17] = {-128, -116, -104, -95, -85, -76, -68, -61, -56,
                                      -52,  -49,  -46,  -43, -41, -39, -37, -35};
    constexpr std::int32_t high[14] = {38, 40, 43, 46, 49, 53, 58, 65, 73, 82, 92, 103, 115, 127};
    std::array<std::int32_t, PITCH_LEVELS_LENGTH> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i < 17) {
            levels[i] = low[i];
        } else if (i <= 85) {
            // The cast comes before the subtraction because i is unsigned and i - 50 would wrap
            // below 50. Level 50 gives 0, the neutral pitch, and 85 gives 35, just under the 38
            // that starts the high list.
            levels[i] = static_cast<std::int32_t>(i) - 50;
        } else {
            levels[i] = high[i - 86];
        }
    }
    return levels;
}

}  // namespace

constexpr std::array<std::int32_t, ENVELOPE_LEVELS_LENGTH> ENVELOPE_LEVELS = makeEnvelopeLevels();

// The curve rises steeply at first, from 0 to 70 in one step, and flattens toward 254. A list
// shorter than the declared length would still compile, with zeros at its end, so keep the count
// at 64.
constexpr std::array<std::int32_t, VELOCITY_DATA_LENGTH> VELOCITY_DATA = {
    0,   70,  86,  97,  106, 114, 121, 126, 132, 138, 142, 148, 152, 156, 160, 163,
    166, 170, 173, 174, 178, 181, 184, 186, 189, 190, 194, 196, 198, 200, 202, 205,
    206, 209, 211, 214, 216, 218, 220, 222, 224, 225, 227, 229, 230, 232, 233, 235,
    237, 238, 240, 241, 242, 243, 244, 246, 246, 248, 249, 250, 251, 252, 253, 254,
};

// Nearly linear up to group 9, then increasingly steep until the steps settle at 16 from group 22
// to 31; the last step is 12.
constexpr std::array<std::int32_t, EXP_SCALE_DATA_LENGTH> EXP_SCALE_DATA = {
    0,  1,  2,  3,  4,  5,   6,   7,   8,   9,   11,  14,  16,  19,  23,  27,  33,
    39, 47, 56, 66, 80, 94, 110, 126, 142, 158, 174, 190, 206, 222, 238, 250,
};

constexpr std::array<std::int32_t, PITCH_LEVELS_LENGTH> PITCH_LEVELS = makePitchLevels();

// Low rates share speeds in places, such as 3 for both rates 2 and 3, so neighbouring settings can
// behave alike. The values never fall as the rate rises.
constexpr std::array<std::int32_t, PITCH_RATES_LENGTH> PITCH_RATES = {
    1,   2,   3,   3,   4,   4,   5,   5,   6,   6,   7,   7,   8,   8,   9,   9,   10,  10,  11,  11,
    12,  12,  13,  13,  14,  14,  15,  16,  16,  17,  18,  18,  19,  20,  21,  22,  23,  24,  25,  26,
    27,  28,  30,  31,  33,  34,  36,  37,  38,  39,  41,  42,  44,  46,  47,  49,  51,  53,  54,  56,
    58,  60,  62,  64,  66,  68,  70,  72,  74,  76,  79,  82,  85,  88,  91,  94,  98,  102, 106, 110,
    115, 120, 125, 130, 135, 141, 147, 153, 159, 165, 171, 178, 185, 193, 202, 211, 232, 243, 254, 255,
};

// Exact decimal values, not a formula: renders depend on these very doubles.
constexpr std::array<double, LFO_FREQUENCIES_LENGTH> LFO_FREQUENCIES = {
    0.062541,  0.125031,  0.312393,  0.43712,   0.62461,   0.750694,  0.93633,   1.125302,  1.249609,  1.436782,
    1.560915,  1.752081,  1.875117,  2.062494,  2.247191,  2.374451,  2.560492,  2.686728,  2.873976,  2.99895,
    3.188013,  3.36984,   3.500175,  3.682224,  3.812065,  4.0008,    4.186202,  4.310716,  4.50126,   4.623209,
    4.814636,  4.93048,   5.121901,  5.315191,  5.434783,  5.617346,  5.750431,  5.946717,  6.062811,  6.248438,
    6.431695,  6.564264,  6.74946,   6.868132,  7.052186,  7.25058,   7.375719,  7.556294,  7.687577,  7.877738,
    7.993605,  8.181967,  8.372405,  8.504848,  8.685079,  8.810573,  8.986341,  9.122423,  9.300595,  9.500285,
    9.607994,  9.798158,  9.950249,  10.117361, 11.251125, 11.384335, 12.562814, 13.676149, 13.904338, 15.092062,
    16.366612, 16.638935, 17.869907, 19.193858, 19.425019, 20.833333, 21.034918, 22.50225,  24.003841, 24.260068,
    25.746653, 27.173913, 27.578599, 29.052876, 30.693677, 31.191516, 32.658393, 34.31709,  34.674064, 36.416606,
    38.197097, 38.550501, 40.387722, 40.749796, 42.625746, 44.326241, 44.883303, 46.772685, 48.590865, 49.261084,
};

// The block render uses factor * depth / 99 + 1 as the base of a power. Sensitivity 0 gives base 1
// and no pitch change, while 7 at depth 99 gives base 2, one octave either way.
constexpr std::array<double, PITCH_MOD_DEPTH_LENGTH> PITCH_MOD_DEPTH = {
    0, 0.0264, 0.0534, 0.0889, 0.1612, 0.2769, 0.4967, 1,
};

// Each entry scales how far the LFO lowers an amplitude factor: at full modulation, sensitivity 1
// leaves 1 - 0.259 = 0.741 and sensitivity 3 leaves 0.
constexpr std::array<double, AMP_MOD_DEPTH_LENGTH> AMP_MOD_DEPTH = {0, 0.259, 0.427, 1};

}  // namespace ostra::kernel
