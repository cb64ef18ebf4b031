// The block render: per frame the finished-voice sweep, the engine-wide
// modulation, the tick of every sounding slot, pan, levels and the LFO.
#include <cmath>

#include "kmath.h"
#include "knum.h"
#include "math_path.h"
#include "processor.h"
#include "tables.h"
#include "voice_alloc.h"
#include "voice_tick.h"

namespace ostra::kernel {
namespace {

bool isWhole(double x) { return std::isfinite(x) && x == std::floor(x); }

bool blockIsValid(const ProcessorState& state, const AudioBlock& b) {
  if (!state.prepared) return false;
  if (b.inputChannels != 0 || b.outputChannels != 2) return false;
  if (!(b.capacity >= 1) || !isWhole(b.capacity)) return false;
  if (!(b.frameOffset >= 0) || !isWhole(b.frameOffset)) return false;
  if (!(b.frameCount >= 0) || !isWhole(b.frameCount)) return false;
  if (b.frameCount > LYRANE_MAX_FRAMES) return false;
  if (b.frameOffset + b.frameCount > LYRANE_MAX_FRAMES) return false;
  if (b.frameOffset + b.frameCount > b.capacity) return false;
  return b.outputView.data != nullptr && static_cast<double>(b.outputView.count) >= 2 * b.capacity;
}

// The LFO's value at a phase; for the sine wave its argument, since the caller
// computes a block's sines together.
double lfoValue(double phase, double random, int waveform) {
  const double u = phase / TWO_PI;
  switch (waveform) {
    case 0: return u < 0.5 ? 4 * u - 1 : 3 - 4 * u;
    case 1: return 1 - 2 * u;
    case 2: return 2 * u - 1;
    case 3: return u < 0.5 ? -1 : 1;
    case 4: return phase;
    default: return random;
  }
}

// One frame's LFO advance: the phase wrapped into one turn, and a new random
// value with each turn.
void advanceLfo(double& phase, double& random, double elapsed, double step) {
  phase += step;
  if (phase >= TWO_PI) {
    double p = phase - TWO_PI;
    // at a rate below the LFO's frequency one turn is not enough
    if (p >= TWO_PI) p = p - TWO_PI * std::floor(p / TWO_PI);
    if (!(p >= 0 && p < TWO_PI)) p = 0;
    phase = p;
    random = ((kAnd(elapsed * 179 + 17, 255) + 1) / 128.0) - 1;
  }
}

// Values that change only when a parameter changes; recomputed when a block starts.
struct BlockConstants {
  double lfoFrequency;
  int waveform;
  double delaySeconds;  // 2d
  PowBase pitchModPow;  // depth factor x depth / 99 + 1, prepared for its per-frame power
  double ampModDepth;
  double pitchFactor;
  double feedbackFactor;
  bool glissando;
  double level;
  bool lfoModulates;  // a pitch or amplitude depth is not 0
};

BlockConstants blockConstants(const VoiceEngineState& v) {
  const double* p = v.params;
  BlockConstants c{};
  c.lfoFrequency = LFO_FREQUENCIES[static_cast<std::size_t>(kRound(kClamp(finiteOr(p[LYRANE_PARAM_LFO_SPEED], 0), 0, 99)))];
  c.waveform = static_cast<int>(kRound(kClamp(finiteOr(p[LYRANE_PARAM_LFO_WAVEFORM], 0), 0, 5)));
  c.delaySeconds = 2 * (kClamp(finiteOr(p[LYRANE_PARAM_LFO_DELAY], 0), 0, 99) / 99);
  const double sensitivity =
      PITCH_MOD_DEPTH[static_cast<std::size_t>(kRound(kClamp(finiteOr(p[LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY], 0), 0, 7)))];
  const double pitchModBase = sensitivity * kClamp(finiteOr(p[LYRANE_PARAM_LFO_PITCH_MOD_DEPTH], 0), 0, 99) / 99 + 1;
  c.pitchModPow = kPowBase(pitchModBase);
  c.ampModDepth = kClamp(finiteOr(p[LYRANE_PARAM_LFO_AMP_MOD_DEPTH], 0), 0, 99) / 99;
  const double bend = kClamp(finiteOr(p[LYRANE_PARAM_PITCH_BEND_VALUE], -1), -1, 1);
  const double range = kClamp(finiteOr(p[LYRANE_PARAM_PITCH_BEND_RANGE], 0), 0, 24);
  const double tuning = kClamp(finiteOr(p[LYRANE_PARAM_TUNING_MASTER], -100), -100, 100);
  c.pitchFactor = pow2On(v.mathPath, (bend * range + tuning / 100) / 12);
  c.feedbackFactor = pow2On(v.mathPath, kClamp(finiteOr(p[LYRANE_PARAM_VOICE_FEEDBACK], 0), 0, 7) - 7);
  c.glissando = p[LYRANE_PARAM_PORTAMENTO_GLISSANDO] >= 0.5;
  c.level = PER_VOICE_LEVEL * kClamp(finiteOr(p[LYRANE_PARAM_MASTER_LEVEL], 0), 0, 1);
  c.lfoModulates = pitchModBase != 1 || c.ampModDepth != 0;
  return c;
}

// The LFO's value, delay ramp and pitch modulation per frame of a block.
struct LfoFrames {
  double y[LYRANE_MAX_FRAMES];
  double ramp[LYRANE_MAX_FRAMES];
  double pitchMod[LYRANE_MAX_FRAMES];
};

// Frames [from, to) of it, from the LFO's state at `from`. Nothing but the
// LFO's own advance moves it within a block, so its sines and powers can be
// computed together here, off each frame's path; the frames leave the state
// as they found it.
void lfoFrames(const VoiceEngineState& v, const BlockConstants& c, double lfoStep, int from, int to, LfoFrames& out) {
  double phase = v.lfo[LFO_PHASE];
  double random = v.lfo[LFO_RANDOM];
  double elapsed = v.counters[COUNTER_ELAPSED_FRAMES];
  for (int f = from; f < to; ++f) {
    out.y[f] = lfoValue(phase, random, c.waveform);
    out.ramp[f] = c.delaySeconds != 0 ? kMin(1, elapsed / (c.delaySeconds * v.sampleRate)) : 1;
    advanceLfo(phase, random, elapsed, lfoStep);
    elapsed += 1;
  }
  if (c.waveform == 4) sinBatch(v.mathPath, out.y + from, out.y + from, to - from);
  for (int f = from; f < to; ++f) out.pitchMod[f] = powOn(v.mathPath, c.pitchModPow, out.y[f] * out.ramp[f]);
}

}  // namespace

bool process(ProcessorState& state, AudioBlock& block) {
  if (!blockIsValid(state, block)) return false;
  VoiceEngineState& v = *state.voice;
  // parameters change only between calls, at event frames
  const BlockConstants c = blockConstants(v);
  const double lfoStep = (c.lfoFrequency * TWO_PI) / v.sampleRate;
  const int capacity = static_cast<int>(block.capacity);
  const int first = static_cast<int>(block.frameOffset);
  const int last = first + static_cast<int>(block.frameCount);
  float* out = block.outputView.data;
  LfoFrames lfo;
  bool lfoReady = false;

  for (int frame = first; frame < last; ++frame) {
    compactOrder(v, false, 0);

    FrameModulation mod{};
    mod.glissando = c.glissando;
    mod.feedbackFactor = c.feedbackFactor;
    const double length = v.orderLength[0];
    // with nothing sounding the modulation has no reader; with both depths at
    // 0 it is exactly 1 and 0 whatever the LFO's value
    if (length > 0 && c.lfoModulates) {
      if (!lfoReady) {
        lfoFrames(v, c, lfoStep, frame, last, lfo);
        lfoReady = true;
      }
      const double y = lfo.y[frame];
      const double ramp = lfo.ramp[frame];
      mod.pitchScale = lfo.pitchMod[frame] * c.pitchFactor;
      const double ampMod = ramp * ((y + 1) * 0.5 * c.ampModDepth);
      for (int s = 0; s < 4; ++s) mod.ampFactor[s] = 1 - AMP_MOD_DEPTH[static_cast<std::size_t>(s)] * ampMod;
    } else {
      mod.pitchScale = 1 * c.pitchFactor;
      for (double& f : mod.ampFactor) f = 1;
    }

    const int sounding = length < LYRANE_MAX_VOICES ? static_cast<int>(length) : LYRANE_MAX_VOICES;
    int queued = 0;
    for (int k = 0; k < sounding; ++k) queued = stepEnvelopes(v, v.order[k], queued);
    applyAmplitudes(v, queued);
    tickSlots(v, v.order, sounding, mod, v.tickOut);
    double left = 0;
    double right = 0;
    for (int k = 0; k < sounding; ++k) {
      const int slot = v.order[k];
      double s = v.tickOut[k];
      s = s / v.slotUnisonRoot[slot];
      left += s * v.slotPanCos[slot] * SQRT2;
      right += s * v.slotPanSin[slot] * SQRT2;
    }
    v.output[0] = left * c.level;
    v.output[1] = right * c.level;

    advanceLfo(v.lfo[LFO_PHASE], v.lfo[LFO_RANDOM], v.counters[COUNTER_ELAPSED_FRAMES], lfoStep);
    v.counters[COUNTER_ELAPSED_FRAMES] += 1;

    out[frame] = static_cast<float>(v.output[0]);
    out[capacity + frame] = static_cast<float>(v.output[1]);
  }
  return true;
}

}  // namespace ostra::kernel
