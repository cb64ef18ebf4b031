// The per-sample tick of one voice slot: the operator envelopes and their
// amplitudes, glide, pitch envelope, the six operators in algorithm order with
// feedback, and the carrier mix. Inline, because the render calls it once per
// sounding slot and frame.
#pragma once

#include <cmath>

#include "kmath.h"
#include "knum.h"
#include "math_path.h"
#include "operator.h"
#include "tables.h"

namespace ostra::kernel {

// What the render computes once per frame for every slot.
struct FrameModulation {
  bool glissando;
  double feedbackFactor;  // 2^(clamp(feedback, 0, 7) - 7)
  double pitchScale;      // pitchMod x pitchFactor
  double ampFactor[4];    // 1 - AMP_MOD_DEPTH[sensitivity] x ampMod, per sensitivity
};

// One envelope step of an operator that sounds; reaching the target enters the next stage.
inline void stepEnvelope(VoiceEngineState& v, int slot, int op) {
  const int i = slot * LYRANE_OPERATOR_COUNT + op;
  const int stage = v.envStage[i];
  if (!(stage < 3 || (stage == 3 && v.envGate[i] == 0))) return;
  bool reached;
  if (v.envRising[i] != 0) {
    if (v.envLevel[i] < 1716) v.envLevel[i] = 1716;
    v.envLevel[i] += v.envIncrement[i] * ((v.envTarget[i] - v.envLevel[i]) / 256 + 2);
    reached = v.envLevel[i] >= v.envTarget[i];
  } else {
    v.envLevel[i] -= v.envIncrement[i];
    reached = v.envLevel[i] <= v.envTarget[i];
  }
  if (reached) {
    v.envLevel[i] = v.envTarget[i];
    dxEnvelopeAdvance(v, slot, op, stage + 1);
  }
}

// The envelopes of every operator that sounds, each amplitude that moved
// queued in ampArgs from `queued` on; returns the new queue length. The rest
// of the tick reads neither, so stepping them before it changes no bit.
inline int stepEnvelopes(VoiceEngineState& v, int slot, int queued) {
  const int base = slot * LYRANE_OPERATOR_COUNT;
  for (int op = LYRANE_OPERATOR_COUNT - 1; op >= 0; --op) {
    const int i = base + op;
    if (v.opEnabled[i] == 0) continue;
    stepEnvelope(v, slot, op);
    // amplitude, reused while the envelope level holds
    if (!(v.envLevel[i] == v.opAmpLevel[i])) {
      v.opAmpLevel[i] = v.envLevel[i];
      v.ampIndex[queued] = i;
      v.ampArgs[queued++] = (v.envLevel[i] - 3824) / 256;
    }
  }
  return queued;
}

// The queued amplitudes' powers of two, all together.
inline void applyAmplitudes(VoiceEngineState& v, int queued) {
  if (queued == 0) return;
  pow2Batch(v.mathPath, v.ampArgs, v.ampArgs, queued);
  for (int c = 0; c < queued; ++c) v.opAmp[v.ampIndex[c]] = v.ampArgs[c];
}

// The rest of the tick for the sounding slots of a frame, once
// applyAmplitudes has run; out[k] is slot slots[k]'s sample. Slots share no
// state, so each operator runs across all of them before the next, its sines
// together: within a slot the order of every step is as one slot alone.
inline void tickSlots(VoiceEngineState& v, const int32_t* slots, int count, const FrameModulation& mod,
                      double* out) {
  for (int k = 0; k < count; ++k) {
    const int slot = slots[k];
    // 1. glide
    if (v.slotGlideFrames[slot] >= 1) {
      v.slotCurrentNote[slot] += v.slotGlideStep[slot];
      v.slotGlideFrames[slot] -= 1;
      if (v.slotGlideFrames[slot] == 0) v.slotCurrentNote[slot] = v.slotTargetNote[slot];
    }
    // 2. glide ratio, reused while the note stands still
    const double n = mod.glissando ? kRound(v.slotCurrentNote[slot]) : v.slotCurrentNote[slot];
    if (!(n == v.slotGlideNote[slot])) {
      v.slotGlideNote[slot] = n;
      v.slotGlideRatio[slot] = pow2On(v.mathPath, (n - v.slotBaseNote[slot]) / 12);
    }

    // 3. pitch-envelope step
    const int pitchStage = v.pitchStage[slot];
    if (pitchStage < 3 || (pitchStage == 3 && v.pitchGate[slot] == 0)) {
      bool reached;
      if (v.pitchRising[slot] != 0) {
        v.pitchLevel[slot] += v.pitchIncrement[slot];
        reached = v.pitchLevel[slot] >= v.pitchTarget[slot];
      } else {
        v.pitchLevel[slot] -= v.pitchIncrement[slot];
        reached = v.pitchLevel[slot] <= v.pitchTarget[slot];
      }
      if (reached) {
        v.pitchLevel[slot] = v.pitchTarget[slot];
        pitchEnvelopeAdvance(v, slot, pitchStage + 1);
      }
    }
    // 4. pitch-envelope factor, reused while the level holds
    if (!(v.pitchLevel[slot] == v.slotPitchEnvLevel[slot])) {
      v.slotPitchEnvLevel[slot] = v.pitchLevel[slot];
      v.slotPitchEnvFactor[slot] = pow2On(v.mathPath, v.pitchLevel[slot] / 32);
    }
    v.tickPitch[k] = mod.pitchScale * v.slotPitchEnvFactor[slot];
  }

  // 5. the operators wave by wave, with the amplitudes ready: a wave's
  // modulation is read before any of its outputs is written, so a wave reads
  // exactly what the order 6 down to 1 would have it read
  // (an algorithm's waves are consecutive: after one no slot has, none follows)
  bool more = true;
  for (int wave = 0; more && wave < LYRANE_OPERATOR_COUNT; ++wave) {
    more = false;
    int lanes = 0;
    for (int k = 0; k < count; ++k) {
      const int slot = slots[k];
      const int base = slot * LYRANE_OPERATOR_COUNT;
      const int a = v.slotAlgorithm[slot];
      const auto* start = &ALGORITHM_WAVE_START[static_cast<std::size_t>(a * (LYRANE_OPERATOR_COUNT + 1) + wave)];
      more = more || start[0] < start[1];
      for (int w = start[0]; w < start[1]; ++w) {
        const int op = ALGORITHM_WAVE_ORDER[static_cast<std::size_t>(a * LYRANE_OPERATOR_COUNT + w)];
        const int i = base + op;
        const int row = a * LYRANE_OPERATOR_COUNT + op;
        double m = 0;
        const int sources = ALGORITHM_MODULATION_COUNT[static_cast<std::size_t>(row)];
        for (int s = 0; s < static_cast<int>(ALGORITHM_MAX_SOURCES) && s < sources; ++s) {
          const int src = ALGORITHM_MODULATION[static_cast<std::size_t>(row * 3 + s)];
          if (src == op)
            m += v.opOutput[i] * mod.feedbackFactor;
          else
            m += v.opOutput[base + src] * v.opGain[base + src];
        }
        // a reader of it in this wave is a higher operator that read its
        // previous sample already
        if (v.opEnabled[i] == 0) {
          v.opOutput[i] = 0;
          continue;
        }
        double step = v.tickPitch[k] * v.opIncrement[i] * (v.opFixed[i] == 0 ? v.slotGlideRatio[slot] : 1);
        if (!std::isfinite(step)) step = 0;  // an extreme transpose can overflow the product
        const double phase = advancePhase(v, i, step);
        v.sinIndex[lanes] = i;
        v.sinArgs[lanes++] = m + phase;
      }
    }
    if (lanes == 0) continue;
    sinBatch(v.mathPath, v.sinArgs, v.sinArgs, lanes);
    for (int c = 0; c < lanes; ++c) {
      const int i = v.sinIndex[c];
      v.opOutput[i] = mod.ampFactor[v.opAmpModSensitivity[i]] * (v.sinArgs[c] * v.opAmp[i]);
    }
  }

  // 6. carrier mix; a disabled carrier still counts in the divisor
  for (int k = 0; k < count; ++k) {
    const int slot = slots[k];
    const int base = slot * LYRANE_OPERATOR_COUNT;
    const int a = v.slotAlgorithm[slot];
    const int carriers = ALGORITHM_OUTPUT_COUNT[static_cast<std::size_t>(a)];
    double sum = 0;
    for (int c = 0; c < LYRANE_OPERATOR_COUNT && c < carriers; ++c) {
      const int j = base + ALGORITHM_OUTPUT_MIX[static_cast<std::size_t>(a * LYRANE_OPERATOR_COUNT + c)];
      if (v.opEnabled[j] != 0) sum += v.opOutput[j] * v.opGain[j];
    }
    out[k] = carriers == 0 ? 0 : sum / carriers;
  }
}

// One slot's whole tick; the render runs the same steps over every sounding
// slot at once.
inline double voiceTick(VoiceEngineState& v, int slot, const FrameModulation& mod) {
  applyAmplitudes(v, stepEnvelopes(v, slot, 0));
  const int32_t slots[1] = {slot};
  double out = 0;
  tickSlots(v, slots, 1, mod, &out);
  return out;
}

}  // namespace ostra::kernel
