#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel_fixture.h"
#include "math_path.h"

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

struct OperatorPatch {
  double oscMode, coarse, fine, detune;
  double rates[4], levels[4];
  double outputLevel, breakpoint, leftDepth, rightDepth, leftCurve, rightCurve;
  double rateScaling, ampModSensitivity, keyVelocitySensitivity;
};

// The patch: all six operators on; op5 at a fixed frequency, the others at
// ratios 1, 2 (+fine, +detune), 1 (-detune), 3 (+fine), 4 (+detune); every
// envelope moves through four stages and releases quickly to 0; level scaling
// on op1 and op4, rate scaling on op2 and op5, velocity sensitivity on op1 and
// op4, amplitude modulation on op1, op3 and op6. Feedback 5; key sync off; a
// pitch envelope that rises, dips and settles; the LFO free-running (no sync)
// as a triangle at speed 30 with delay 15, pitch depth 12 at sensitivity 4 and
// amplitude depth 25; unison 2 with detune 9 cents and spread 0.6; bend range
// 3; portamento "Always" at 0.05 s; master level 0.8.
void setRegressionPatch(Synth& s) {
  const OperatorPatch ops[6] = {
      {0, 1, 0, 0, {95, 60, 40, 85}, {99, 85, 70, 0}, 99, 48, 0, 20, 0, 1, 0, 1, 2},
      {0, 2, 5, 3, {90, 50, 35, 80}, {99, 75, 60, 0}, 82, 39, 0, 0, 0, 0, 3, 0, 0},
      {0, 1, 0, -4, {80, 65, 45, 82}, {99, 80, 65, 0}, 90, 39, 0, 0, 0, 0, 0, 2, 0},
      {0, 3, 10, 0, {85, 55, 40, 78}, {95, 70, 50, 0}, 78, 60, 30, 0, 2, 0, 0, 0, 4},
      {1, 2, 20, 0, {75, 45, 30, 84}, {99, 60, 40, 0}, 75, 39, 0, 0, 0, 0, 5, 0, 0},
      {0, 4, 0, 7, {99, 70, 50, 88}, {99, 50, 30, 0}, 72, 39, 0, 0, 0, 0, 0, 3, 0},
  };
  for (int op = 0; op < 6; ++op) {
    const OperatorPatch& o = ops[op];
    const Setting fields[] = {
        {LYRANE_OP_OSC_MODE, o.oscMode},
        {LYRANE_OP_COARSE, o.coarse},
        {LYRANE_OP_FINE, o.fine},
        {LYRANE_OP_DETUNE, o.detune},
        {LYRANE_OP_OUTPUT_LEVEL, o.outputLevel},
        {LYRANE_OP_BREAKPOINT, o.breakpoint},
        {LYRANE_OP_LEFT_DEPTH, o.leftDepth},
        {LYRANE_OP_RIGHT_DEPTH, o.rightDepth},
        {LYRANE_OP_LEFT_CURVE, o.leftCurve},
        {LYRANE_OP_RIGHT_CURVE, o.rightCurve},
        {LYRANE_OP_RATE_SCALING, o.rateScaling},
        {LYRANE_OP_AMP_MOD_SENSITIVITY, o.ampModSensitivity},
        {LYRANE_OP_KEY_VELOCITY_SENSITIVITY, o.keyVelocitySensitivity},
    };
    for (const Setting& f : fields) s.set(operatorParam(op, f.index), f.value);
    for (int k = 0; k < 4; ++k) {
      s.set(operatorParam(op, LYRANE_OP_RATE1 + k), o.rates[k]);
      s.set(operatorParam(op, LYRANE_OP_LEVEL1 + k), o.levels[k]);
    }
  }
  const Setting voice[] = {
      {LYRANE_PARAM_VOICE_FEEDBACK, 5},        {LYRANE_PARAM_VOICE_OSC_KEY_SYNC, 0},
      {LYRANE_PARAM_PITCH_RATE1, 85},          {LYRANE_PARAM_PITCH_LEVEL1, 60},
      {LYRANE_PARAM_PITCH_RATE2, 70},          {LYRANE_PARAM_PITCH_LEVEL2, 45},
      {LYRANE_PARAM_PITCH_RATE3, 60},          {LYRANE_PARAM_PITCH_LEVEL3, 52},
      {LYRANE_PARAM_PITCH_RATE4, 55},          {LYRANE_PARAM_PITCH_LEVEL4, 50},
      {LYRANE_PARAM_LFO_SPEED, 30},            {LYRANE_PARAM_LFO_WAVEFORM, 0},
      {LYRANE_PARAM_LFO_DELAY, 15},            {LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, 12},
      {LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, 4}, {LYRANE_PARAM_LFO_AMP_MOD_DEPTH, 25},
      {LYRANE_PARAM_LFO_SYNC, 0},              {LYRANE_PARAM_UNISON_VOICES, 2},
      {LYRANE_PARAM_UNISON_DETUNE, 9},         {LYRANE_PARAM_UNISON_SPREAD, 0.6},
      {LYRANE_PARAM_PITCH_BEND_RANGE, 3},      {LYRANE_PARAM_PORTAMENTO_MODE, 1},
      {LYRANE_PARAM_PORTAMENTO_TIME, 0.05},    {LYRANE_PARAM_MASTER_LEVEL, 0.8},
  };
  for (const Setting& x : voice) s.set(x.index, x.value);
}

// The phrase, 2400 frames from `t` (event values travel as floats): the
// algorithm; three overlapping poly notes (48, 55, 64 at velocities 0.9, 0.7,
// 0.5) released in turn, with a bend to +0.5 and back; then mono legato, 72
// gliding down to 67 and back, released; back to poly.
std::vector<TimedEvent> phrase(uint32_t t, int algorithm) {
  return {
      param(t, 0, algorithm),
      noteOn(t, 48, 0.9),
      noteOn(t + 200, 55, 0.7),
      noteOn(t + 400, 64, 0.5),
      param(t + 600, LYRANE_PARAM_PITCH_BEND_VALUE, 0.5),
      noteOff(t + 700, 48),
      noteOff(t + 800, 55),
      param(t + 900, LYRANE_PARAM_PITCH_BEND_VALUE, 0),
      noteOff(t + 1000, 64),
      param(t + 1100, LYRANE_PARAM_VOICE_MODE, 2),
      noteOn(t + 1100, 72, 0.8),
      noteOn(t + 1400, 67, 0.6),
      noteOff(t + 1700, 67),
      noteOff(t + 1900, 72),
      param(t + 2000, LYRANE_PARAM_VOICE_MODE, 0),
  };
}

// One fresh instance per group plays the phrase once per algorithm of the
// group, in order, in 128-frame blocks. The hash is FNV-1a 64 over the float
// bits of every frame (left, right) and, after each block, over the bits of
// its last frame's two doubles before conversion, so that a change below
// single precision (any change in the order of the arithmetic) shows too.
TEST_F(KernelTest, RegressionRenderPerAlgorithmGroup) {
  struct Case {
    const char* name;
    int firstAlgorithm;
    uint64_t hash;
  } const kCases[] = {
      {"algorithms 1-8", 1, 0xc5a8c6df9eef3511ull},
      {"algorithms 9-16", 9, 0x744ff7b36965ebb5ull},
      {"algorithms 17-24", 17, 0x81131ba7e94cc336ull},
      {"algorithms 25-32", 25, 0x63a4e998f79af384ull},
  };
  constexpr uint32_t kPhraseFrames = 2400;
  // every math path gives the same bits
  for (MathPath path : {MathPath::Reference, MathPath::Scalar, MathPath::Avx2, MathPath::Avx512}) {
    if (!mathPathSupported(path)) continue;
    for (const Case& c : kCases) {
      Synth s;
      s.voice().mathPath = path;
      setRegressionPatch(s);
      Fnv1a hash;
      for (int a = c.firstAlgorithm; a < c.firstAlgorithm + 8; ++a) {
        s.schedule(phrase(s.now(), a));
        bool sounded = false;
        for (uint32_t done = 0; done < kPhraseFrames; done += LYRANE_KERNEL_MAX_FRAMES) {
          const uint32_t n = std::min<uint32_t>(LYRANE_KERNEL_MAX_FRAMES, kPhraseFrames - done);
          const Stereo block = s.render(n);
          ASSERT_TRUE(allFinite(block)) << c.name << ", " << mathPathName(path) << ", algorithm " << a;
          sounded = sounded || !silent(block, 0, n);
          hash.add(block);
          hash.add(s.voice().output[0]);
          hash.add(s.voice().output[1]);
        }
        EXPECT_TRUE(sounded) << c.name << ", algorithm " << a;
      }
      EXPECT_EQ(hash.hash, c.hash) << c.name << ", " << mathPathName(path) << ": 0x" << std::hex << hash.hash;
    }
  }
}

}  // namespace
