/*
 * Turns the patch parameters and a note into the state of one voice slot: operator phases,
 * increments and gains, both kinds of envelope, and pan. initVoiceSlot copies the envelope stages
 * into the slot, then enters stage 0 through the two advance functions, which read those copies
 * rather than the patch. Level and rate scaling must be set before that call, because the
 * direction and speed of a stage are derived from them.
 */
#include "operator.h"

#include <cmath>

#include "kmath.h"
#include "knum.h"
#include "tables.h"

namespace ostra::kernel {
namespace {

// Non-finite input gives 0 and the rest is clamped to 0..hi, so the result fits a table of hi + 1
// entries.
int tableIndex(double x, double hi) { return static_cast<int>(kRound(kClamp(finiteOr(x, 0), 0, hi))); }

// Phase increment in radians per frame at the slot's base note.
double operatorIncrement(const VoiceEngineState& v, const double* p, double base, double unisonCents) {
  const double coarse = p[LYRANE_OP_COARSE];
  const double fine = p[LYRANE_OP_FINE];
  const double detune = p[LYRANE_OP_DETUNE];
  double f;
  if (p[LYRANE_OP_OSC_MODE] < 0.5) {
    // Coarse 0 means a ratio of one half. Coarse 2 with fine 50 and no detune gives 2 * 1.5 = 3
    // times the base.
    double c = kClamp(kRound(coarse), 0, 31);
    if (c == 0) c = 0.5;
    f = base * (c * (kClamp(fine, 0, 99) / 100 + 1)) * kPow(1.0006771307, detune);
  } else {
    static constexpr double kFixedScale[4] = {1, 10, 100, 1000};
    // Only the low two bits of coarse count, so 5 selects the same scale as 1, which is 10.
    double m = kFixedScale[kAnd(kRound(coarse), 3)];
    f = m * (kClamp(fine, 0, 99) / 99 * 8.772 + 1) * pow2On(v.mathPath, kMax(0, detune) / 1200);
  }
  // an extreme raw transpose or detune must not turn the phase into NaN
  if (!std::isfinite(f)) f = 0;
  double increment = TWO_PI * kMax(0, f) * pow2On(v.mathPath, unisonCents / 1200) / v.sampleRate;
  return std::isfinite(increment) ? increment : 0;
}

// Keyboard level scaling, output level and velocity, as a linear gain.
double operatorGain(MathPath path, const double* p, double note, double velocity) {
  double x = note - p[LYRANE_OP_BREAKPOINT] - 17;
  double depth, curve, g;
  if (x >= 0) {
    depth = p[LYRANE_OP_RIGHT_DEPTH];
    curve = p[LYRANE_OP_RIGHT_CURVE];
    // One step per three notes: x = 0 and 1 give 0, x = 2 gives 1. The left side mirrors this with
    // -1 and -2.
    g = std::floor((x + 1) / 3);
  } else {
    depth = p[LYRANE_OP_LEFT_DEPTH];
    curve = p[LYRANE_OP_LEFT_CURVE];
    g = std::floor((1 - x) / 3);
  }
  double s;
  // Curves 0 and 3 grow linearly with distance, the others follow the table, whose index is capped
  // at 32. Curves below 2 then lower the level instead of raising it.
  if (curve == 0 || curve == 3) {
    s = kShr(depth * g * 329, 12);
  } else {
    s = kShr(depth * EXP_SCALE_DATA[static_cast<std::size_t>(kMin(g, 32))] * 329, 15);
  }
  if (curve < 2) s = -s;

  const double outputLevel = p[LYRANE_OP_OUTPUT_LEVEL];
  int ol = tableIndex(outputLevel, 99);
  // From 20 up the level is shifted by 28, so 20 gives 48 and 99 gives 127, the top of the range
  // clamped below.
  double scaled = ol >= 20 ? ol + 28 : LOW_OUTPUT_LEVELS[static_cast<std::size_t>(ol)];

  int step = kShr(kRound(kClamp(finiteOr(velocity, 0), 0, 1) * 127), 1);
  double kvs = p[LYRANE_OP_KEY_VELOCITY_SENSITIVITY];
  // The +7 makes the shift round eighths up, and the result counts in half levels: a product of 1
  // gives 1, then 16 / 32 = 0.5.
  double vt = kShl(kShr(kvs * (VELOCITY_DATA[static_cast<std::size_t>(step)] - 239) + 7, 3), 4) / 32.0;

  double t = s + scaled + vt;
  t = kClamp(finiteOr(t, 0), 0, 127);
  // Without this an operator turned fully down would still leak, as 2^(-127/8) is not zero.
  if (outputLevel <= 0 && t == 0) return 0;
  // Eight levels double the gain; 127 gives the full 13.12273.
  return pow2On(path, (t - 127) / 8) * 13.12273;
}

}  // namespace

void initVoiceSlot(VoiceEngineState& v, int slot, double logicalId, double note, double velocity,
                   double unisonCents, double pan, double unisonCount, double startNote) {
  const double* params = v.params;
  v.voiceActive[slot] = 1;
  v.slotReleased[slot] = 0;
  v.slotLogicalId[slot] = logicalId;
  v.slotNote[slot] = toI32(note);
  v.slotTargetNote[slot] = toI32(note);
  v.slotBaseNote[slot] = toI32(note);
  v.slotCurrentNote[slot] = startNote;
  v.slotUnisonDetune[slot] = unisonCents;
  v.slotPan[slot] = pan;
  v.slotUnisonCount[slot] = toI32(unisonCount);
  v.slotGlideFrames[slot] = 0;
  v.slotGlideStep[slot] = 0;

  double algorithm = params[0];
  // The parameter counts from 1, the stored index from 0, so 32 becomes 31.
  v.slotAlgorithm[slot] = std::isfinite(algorithm) ? toI32(kClamp(kRound(algorithm) - 1, 0, 31)) : 0;

  // A transpose of 24 is neutral: note 69 then gives 440, and note 81 gives 880.
  const double base = 440 * pow2On(v.mathPath, (params[LYRANE_PARAM_VOICE_TRANSPOSE] - 24 + note - 69) / 12);
  const bool keySync = params[LYRANE_PARAM_VOICE_OSC_KEY_SYNC] >= 0.5;

  for (int op = 0; op < LYRANE_OPERATOR_COUNT; ++op) {
    const int i = slot * LYRANE_OPERATOR_COUNT + op;
    const double* p = params + operatorParam(op, 0);
    v.opPhase[i] = 0;
    v.opOutput[i] = 0;
    if (!keySync) {
      // Without key sync the start phase is a fraction of a turn derived from id, note and
      // operator, so operators start apart yet the same inputs repeat exactly.
      advancePhase(v, i, TWO_PI * std::fmod((logicalId * 31 + note * 7 + op + 1) * 0.61803398875, 1));
    }
    v.envLevel[i] = 0;
    v.envTarget[i] = 0;
    v.envIncrement[i] = 0;
    v.envRising[i] = 1;
    v.envGate[i] = 1;
    for (int s = 0; s < LYRANE_ENVELOPE_STAGE_COUNT; ++s) {
      v.envStageRates[4 * i + s] = p[LYRANE_OP_RATE1 + s];
      v.envStageLevels[4 * i + s] = p[LYRANE_OP_LEVEL1 + s];
    }
    // Note 60 gives 20 - 7 = 13; with a rate scaling of 7 that is 91 >> 3 = 11.
    v.envRateScaling[i] = kShr(p[LYRANE_OP_RATE_SCALING] * kMin(31, kMax(0, std::floor(note / 3) - 7)), 3);
    dxEnvelopeAdvance(v, slot, op, 0);
    v.opFixed[i] = p[LYRANE_OP_OSC_MODE] >= 0.5 ? 1 : 0;
    v.opIncrement[i] = operatorIncrement(v, p, base, unisonCents);
    v.opGain[i] = operatorGain(v.mathPath, p, note, velocity);
    v.opEnabled[i] = p[0] >= 0.5 ? 1 : 0;
    v.opAmpModSensitivity[i] = toI32(kRound(kClamp(finiteOr(p[LYRANE_OP_AMP_MOD_SENSITIVITY], 0), 0, 3)));
    // NaN compares unequal to everything, so no level can match this entry until a real one is
    // stored.
    v.opAmpLevel[i] = NAN;
  }

  for (int s = 0; s < LYRANE_ENVELOPE_STAGE_COUNT; ++s) {
    v.pitchStageRates[4 * slot + s] = params[LYRANE_PARAM_PITCH_RATE1 + s];
    v.pitchStageLevels[4 * slot + s] = params[LYRANE_PARAM_PITCH_LEVEL1 + s];
  }
  v.pitchTarget[slot] = 0;
  v.pitchIncrement[slot] = 0;
  v.pitchRising[slot] = 1;
  v.pitchGate[slot] = 1;
  // The pitch envelope starts at its level 4, set before the advance below compares the first
  // target with it.
  v.pitchLevel[slot] = PITCH_LEVELS[static_cast<std::size_t>(tableIndex(params[LYRANE_PARAM_PITCH_LEVEL4], 99))];
  pitchEnvelopeAdvance(v, slot, 0);

  // fixed for the life of the note; the render reads them every frame
  double angle = ((kClamp(finiteOr(pan, -1), -1, 1) + 1) * kPi) * 0.25;
  // Equal-power pan: -1 gives angle 0, 0 gives pi/4 with both gains near 0.707, and 1 gives pi/2.
  v.slotPanCos[slot] = kCos(angle);
  v.slotPanSin[slot] = kSin(angle);
  v.slotUnisonRoot[slot] = std::sqrt(static_cast<double>(v.slotUnisonCount[slot]));
  v.slotPitchEnvLevel[slot] = NAN;
  v.slotGlideNote[slot] = NAN;
}

// A stage past the last is recorded, but target and increment keep their old values.
void dxEnvelopeAdvance(VoiceEngineState& v, int slot, int op, int stage) {
  const int i = slot * LYRANE_OPERATOR_COUNT + op;
  v.envStage[i] = stage;
  if (stage >= LYRANE_ENVELOPE_STAGE_COUNT) return;
  int level = tableIndex(v.envStageLevels[4 * i + stage], 99);
  v.envTarget[i] = kMax(0, kShl(ENVELOPE_LEVELS[static_cast<std::size_t>(level)], 5) - 224);
  v.envRising[i] = v.envTarget[i] > v.envLevel[i] ? 1 : 0;
  int rate = tableIndex(v.envStageRates[4 * i + stage], 99);
  // Rate 99 already gives 4059 >> 6 = 63, so scaling cannot speed it up further.
  double q = kMin(63, kShr(rate * 41, 6) + v.envRateScaling[i]);
  // Four steps of q double the increment; the last factor halves it at 88200 so that timing does
  // not depend on the sample rate.
  v.envIncrement[i] = pow2On(v.mathPath, q / 4) * 0.00048828125 * (44100 / v.sampleRate);
}

void pitchEnvelopeAdvance(VoiceEngineState& v, int slot, int stage) {
  v.pitchStage[slot] = stage;
  if (stage >= LYRANE_ENVELOPE_STAGE_COUNT) return;
  v.pitchTarget[slot] = PITCH_LEVELS[static_cast<std::size_t>(tableIndex(v.pitchStageLevels[4 * slot + stage], 99))];
  v.pitchRising[slot] = v.pitchTarget[slot] > v.pitchLevel[slot] ? 1 : 0;
  int rate = tableIndex(v.pitchStageRates[4 * slot + stage], 99);
  v.pitchIncrement[slot] = PITCH_RATES[static_cast<std::size_t>(rate)] * 32 / (v.sampleRate * 21.3);
}

}  // namespace ostra::kernel
