/*
 * Checks how a voice's operators get their frequency, gain, start phase, envelope and feedback.
 * The lower-level tests build a bare engine, write raw values into params, start a note and read
 * the operator arrays; parameters have to be written before the note starts, as frequency and gain
 * are read back without a tick in between. The feedback and extreme-value tests go through a whole
 * Synth and judge the rendered samples. Arrays such as opPhase are indexed by slot * 6 + op, with
 * op counted from 0 where the messages count from 1.
 */
#include "operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kernel_fixture.h"
#include "tables.h"
#include "voice_alloc.h"
#include "voice_tick.h"

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

// Lets unique_ptr end an engine through lyraneFreeVoice, the counterpart of lyraneInitVoice,
// instead of delete.
struct FreeVoice {
  void operator()(VoiceEngineState* v) const { lyraneFreeVoice(v); }
};
using Engine = std::unique_ptr<VoiceEngineState, FreeVoice>;

// The tables build one engine per case, so no setting carries over from the case before. The
// returned pointer owns the engine and frees it at the end of the case.
Engine newEngine() {
  return Engine(lyraneInitVoice(LYRANE_LANE_WRAP, 48000));
}

// Starts slot 0 as logical voice 1 on its own, as a poly note would.
void startNote(VoiceEngineState& v, double note, double velocity = 1, double cents = 0) {
  initVoiceSlot(v, 0, 1, note, velocity, cents, 0, 1, note);
}

// opIncrement is in radians per frame: at 48000 Hz an increment of about 0.0576 gives back 440 Hz.
// op is used as the index directly, so this reads slot 0.
double hzOf(const VoiceEngineState& v, int op) { return v.opIncrement[op] * v.sampleRate / TWO_PI; }

TEST_F(KernelTest, OperatorFrequencyOfRatioAndFixedOperators) {
  // For a ratio operator, coarse * (1 + fine / 100) multiplies the note's frequency: 31 * 1.99 =
  // 61.69. Each detune step is a factor of 1.0006771307, about 1.17 cents. A fixed operator takes
  // its decade from the low two bits of coarse, so 4 reads as 0 (1 Hz) and -1 as 3 (1000 Hz); its
  // detune counts in cents, and a negative one acts as 0.
  struct Case {
    const char* name;
    double oscMode, coarse, fine, detune, transpose, note, cents;
    double hz;
  } const kCases[] = {
      {"ratio 1, transpose 24, note 69", 0, 1, 0, 0, 24, 69, 0, 440},
      {"transpose 0 lowers two octaves", 0, 1, 0, 0, 0, 69, 0, 110},
      {"note 57 is an octave down", 0, 1, 0, 0, 24, 57, 0, 220},
      {"ratio coarse 0 is a ratio of 0.5", 0, 0, 0, 0, 24, 69, 0, 220},
      {"ratio coarse 31 with fine 99 is 61.69", 0, 31, 99, 0, 24, 69, 0, 440 * 61.69},
      {"ratio coarse above 31 acts as 31", 0, 40, 0, 0, 24, 69, 0, 440 * 31},
      {"ratio coarse 1.4 rounds to 1", 0, 1.4, 0, 0, 24, 69, 0, 440},
      {"ratio fine above 99 acts as 99", 0, 1, 150, 0, 24, 69, 0, 440 * 1.99},
      {"ratio detune +7", 0, 1, 0, 7, 24, 69, 0, 440 * std::pow(1.0006771307, 7)},
      {"ratio detune -7 lowers the pitch", 0, 1, 0, -7, 24, 69, 0, 440 * std::pow(1.0006771307, -7)},
      {"ratio with unison -12 cents", 0, 1, 0, 0, 24, 69, -12, 440 * std::pow(2, -12.0 / 1200)},
      {"fixed coarse 2 is exactly 100 Hz", 1, 2, 0, 0, 24, 69, 0, 100},
      {"fixed fine 99 is 977.2 Hz", 1, 2, 99, 0, 24, 69, 0, 977.2},
      {"fixed detune -7 is detune 0", 1, 2, 0, -7, 24, 69, 0, 100},
      {"fixed detune +12 raises 12 cents", 1, 2, 0, 12, 24, 69, 0, 100 * std::pow(2, 12.0 / 1200)},
      {"fixed coarse 0 is 1 Hz", 1, 0, 0, 0, 24, 69, 0, 1},
      {"fixed coarse 1 is 10 Hz", 1, 1, 0, 0, 24, 69, 0, 10},
      {"fixed coarse 3 is 1000 Hz", 1, 3, 0, 0, 24, 69, 0, 1000},
      {"fixed coarse 4 is 1 Hz again", 1, 4, 0, 0, 24, 69, 0, 1},
      {"fixed coarse -1 keeps its low two bits: 1000 Hz", 1, -1, 0, 0, 24, 69, 0, 1000},
      {"fixed ignores note and transpose", 1, 2, 0, 0, 40, 30, 0, 100},
      {"unison detune reaches fixed operators", 1, 2, 0, 0, 24, 69, 12, 100 * std::pow(2, 12.0 / 1200)},
  };
  for (const Case& c : kCases) {
    Engine v = newEngine();
    const int op = 2;  // any operator; op3 here
    v->params[LYRANE_PARAM_VOICE_TRANSPOSE] = c.transpose;
    v->params[operatorParam(op, LYRANE_OP_OSC_MODE)] = c.oscMode;
    v->params[operatorParam(op, LYRANE_OP_COARSE)] = c.coarse;
    v->params[operatorParam(op, LYRANE_OP_FINE)] = c.fine;
    v->params[operatorParam(op, LYRANE_OP_DETUNE)] = c.detune;
    startNote(*v, c.note, 1, c.cents);
    // Dividing makes the tolerance relative, the same for 1 Hz as for the highest case, 440 *
    // 61.69 = 27143.6 Hz. That one is above half the sample rate, which does not matter as nothing
    // is rendered.
    EXPECT_NEAR(hzOf(*v, op) / c.hz, 1, 1e-12) << c.name << ": " << hzOf(*v, op) << " Hz";
    EXPECT_EQ(v->opFixed[op], c.oscMode >= 0.5 ? 1 : 0) << c.name;
  }
}

// t is the total of level scaling, output level and velocity (0-127); -1
// stands for a gain of exactly 0.
TEST_F(KernelTest, OperatorGainFromLevelScalingOutputLevelAndVelocity) {
  // From 20 up, an output level counts as itself plus 28: 50 gives 78, 99 gives 127. The other
  // terms add to that. Depth 40 at note 80 is worth 25 on the linear curves (78 + 25 = 103, 78 -
  // 25 = 53) and 3 on the exponential ones (75 and 81). Curves 0 and 1 subtract, 2 and 3 add, and
  // 1 and 2 are the exponential pair. Velocity 0 with KVS 7 gives 127 - 104.5 = 22.5.
  struct Case {
    const char* name;
    double outputLevel, kvs, velocity, note, breakpoint, leftDepth, rightDepth, leftCurve, rightCurve;
    double t;
  } const kCases[] = {
      {"OL 99, no scaling, KVS 0: t 127", 99, 0, 1, 60, 39, 0, 0, 0, 0, 127},
      {"OL 0 with no other terms: exactly 0", 0, 0, 1, 60, 39, 0, 0, 0, 0, -1},
      {"OL 0 with a positive total keeps a small gain", 0, 0, 1, 80, 39, 0, 99, 0, 3, 63},
      {"OL 10 reads the low table", 10, 0, 1, 60, 39, 0, 0, 0, 0, 31},
      {"OL 19 reads the low table", 19, 0, 1, 60, 39, 0, 0, 0, 0, 46},
      {"OL 20 is 48: a step of 2", 20, 0, 1, 60, 39, 0, 0, 0, 0, 48},
      {"OL above 99 acts as 99", 150, 0, 1, 60, 39, 0, 0, 0, 0, 127},
      {"velocity 1 with KVS 7 adds 7", 50, 7, 1, 60, 39, 0, 0, 0, 0, 85},
      {"velocity 0 with KVS 7 subtracts 104.5", 99, 7, 0, 60, 39, 0, 0, 0, 0, 22.5},
      {"linear add right of the break point", 50, 0, 1, 80, 39, 0, 40, 0, 3, 103},
      {"linear subtract right of the break point", 50, 0, 1, 80, 39, 0, 40, 0, 0, 53},
      {"exponential subtract", 50, 0, 1, 80, 39, 0, 40, 0, 1, 75},
      {"curve 1.5 is exponential and subtracts", 50, 0, 1, 80, 39, 0, 40, 0, 1.5, 75},
      {"curve 2.5 is exponential and adds", 50, 0, 1, 80, 39, 0, 40, 0, 2.5, 81},
      {"left of the break point the left depth and curve apply", 50, 0, 1, 30, 39, 40, 99, 3, 0, 106},
      {"group counts above 32 read the last exponential entry", 50, 0, 1, 127, -30, 0, 10, 0, 2, 103},
      {"the total is clamped to 127", 99, 0, 1, 80, 39, 0, 99, 0, 3, 127},
      {"a negative total is 0, yet OL above 0 keeps a gain", 1, 0, 1, 80, 39, 0, 99, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    Engine v = newEngine();
    const int op = 4;
    v->params[operatorParam(op, LYRANE_OP_OUTPUT_LEVEL)] = c.outputLevel;
    v->params[operatorParam(op, LYRANE_OP_KEY_VELOCITY_SENSITIVITY)] = c.kvs;
    v->params[operatorParam(op, LYRANE_OP_BREAKPOINT)] = c.breakpoint;
    v->params[operatorParam(op, LYRANE_OP_LEFT_DEPTH)] = c.leftDepth;
    v->params[operatorParam(op, LYRANE_OP_RIGHT_DEPTH)] = c.rightDepth;
    v->params[operatorParam(op, LYRANE_OP_LEFT_CURVE)] = c.leftCurve;
    v->params[operatorParam(op, LYRANE_OP_RIGHT_CURVE)] = c.rightCurve;
    startNote(*v, c.note, c.velocity);
    // The formula below cannot give 0 for these totals, so the silent case needs its own exact
    // comparison.
    if (c.t < 0) {
      EXPECT_EQ(v->opGain[op], 0) << c.name;
    } else {
      // Each 8 in t doubles the gain, which is 13.12273 at t 127. At t 85 the exponent is -5.25;
      // at t 0 it is -15.875, which still leaves a gain of about 0.0002.
      EXPECT_NEAR(v->opGain[op] / (std::pow(2, (c.t - 127) / 8) * 13.12273), 1, 1e-12) << c.name;
    }
  }
}

TEST_F(KernelTest, OperatorKeySyncStartPhases) {
  Engine v = newEngine();
  v->params[LYRANE_PARAM_VOICE_OSC_KEY_SYNC] = 1;
  // Slot 3 and voice 5 differ so that mixing them up would show: the slot picks the array entries,
  // the voice number goes into the phase formula below.
  initVoiceSlot(*v, 3, 5, 60, 1, 0, 0, 1, 60);
  for (int op = 0; op < 6; ++op) EXPECT_EQ(v->opPhase[3 * 6 + op], 0) << "key sync on, op" << op + 1;

  v->params[LYRANE_PARAM_VOICE_OSC_KEY_SYNC] = 0;
  initVoiceSlot(*v, 3, 5, 60, 1, 0, 0, 1, 60);
  for (int op = 0; op < 6; ++op) {
    // For op1 the sum is 155 + 420 + 1 = 576; times 0.61803398875 that is about 355.98758, and
    // 0.98758 of a turn is about 6.205 rad. Voice, note and operator alone decide the phase, so
    // repeating a note on the same voice repeats its phases. The comparison is exact, so
    // regrouping this expression could break it by a rounding.
    const double expected = TWO_PI * std::fmod((5 * 31 + 60 * 7 + op + 1) * 0.61803398875, 1);
    EXPECT_EQ(v->opPhase[3 * 6 + op], expected) << "key sync off, op" << op + 1;
  }
  // the operator envelope starts at 0, the pitch envelope at its level 4
  v->params[LYRANE_PARAM_PITCH_LEVEL4] = 99;
  // The slot is started again because the pitch envelope takes its level 4 at the start of a note;
  // 99 becomes 127.
  initVoiceSlot(*v, 3, 5, 60, 1, 0, 0, 1, 60);
  EXPECT_EQ(v->pitchLevel[3], 127);
  EXPECT_EQ(v->envLevel[3 * 6], 0);
}

// Envelope targets: (ENVELOPE_LEVELS[L] << 5) - 224.
TEST_F(KernelTest, OperatorEnvelopeStages) {
  // A rising level jumps to 1716 before it climbs, so a lower target, such as 768 for level 10, is
  // reached in one tick and the stage moves on to 1. Where levelLo equals levelHi the level must
  // match exactly; at rate 0 the range from 1716.0001 to 1717 asks for the jump plus a small step.
  // Offset 0 in an operator's block is its on switch, hence the setting {0, 0}.
  struct Case {
    const char* name;
    std::vector<Setting> op1;  // offsets within op1's block
    int ticks;
    int noteOffAfter;  // -1: never
    int stage;
    double levelLo, levelHi;
  } const kCases[] = {
      {"a rising stage below 1716 is reached on its first step",
       {{LYRANE_OP_RATE1, 50}, {LYRANE_OP_LEVEL1, 10}, {LYRANE_OP_LEVEL2, 10}},
       1, -1, 1, 768, 768},
      {"a target equal to the level counts as falling and is reached at once",
       {{LYRANE_OP_LEVEL1, 0}, {LYRANE_OP_LEVEL2, 0}},
       1, -1, 1, 0, 0},
      {"rate 0 still moves", {{LYRANE_OP_RATE1, 0}}, 1, -1, 0, 1716.0001, 1717},
      {"stage 3 holds the level-3 target while the gate is open", {{LYRANE_OP_LEVEL3, 50}}, 2000, -1, 3, 2272, 2272},
      {"note-off: the release reaches level 4 and stage 4",
       {{LYRANE_OP_LEVEL4, 30}},
       3000, 1000, 4, 1632, 1632},
      {"a disabled operator never steps, and after note-off stands in stage 3",
       {{0, 0}},
       3000, 1000, 3, 0, 0},
  };
  // The same modulation goes into each tick, so the cases differ by their settings and note-off
  // alone.
  const FrameModulation mod{false, 1.0 / 128, 1, 0};
  for (const Case& c : kCases) {
    Engine v = newEngine();
    for (const Setting& x : c.op1) v->params[operatorParam(0, x.index)] = x.value;
    startNote(*v, 60);
    for (int t = 0; t < c.ticks; ++t) {
      // The note-off comes before the tick of the same number, so that tick already runs released.
      // Of 3000 ticks, a note-off at 1000 leaves 2000 for the release to arrive.
      if (t == c.noteOffAfter) voiceNoteOff(*v, 0);
      voiceTick(*v, 0, mod);
    }
    EXPECT_EQ(v->envStage[0], c.stage) << c.name;
    EXPECT_GE(v->envLevel[0], c.levelLo) << c.name;
    EXPECT_LE(v->envLevel[0], c.levelHi) << c.name;
  }
}

TEST_F(KernelTest, OperatorPhaseAdvance) {
  // Whole turns come off at the upper end, so -1 + 0.5 stays at -0.5. Removing 20 turns one by one
  // can round at each subtraction, hence the tolerance of 1e-12; the other cases must be exact.
  struct Case {
    const char* name;
    double start, increment, expected, tolerance;
  } const kCases[] = {
      {"a step within the turn", 1, 0.5, 1.5, 0},
      {"an increment of 20 turns is removed by the loop", 0.5, 20 * TWO_PI, 0.5, 1e-12},
      {"exactly one turn wraps to 0", 0, TWO_PI, 0, 0},
      {"a negative phase is not wrapped", -1, 0.5, -0.5, 0},
      {"NaN stays NaN", NAN, 0.1, NAN, 0},
  };
  for (const Case& c : kCases) {
    Engine v = newEngine();
    // Entry 7 is op2 of slot 1, so an index stuck at slot 0 would not pass.
    v->opPhase[7] = c.start;
    const double old = advancePhase(*v, 7, c.increment);
    // NaN is unequal even to itself, so the comparisons below cannot be used for it.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(v->opPhase[7])) << c.name;
      continue;
    }
    EXPECT_EQ(old, c.start) << c.name;
    EXPECT_NEAR(v->opPhase[7], c.expected, c.tolerance) << c.name;
    if (c.start >= 0) {
      EXPECT_TRUE(v->opPhase[7] >= 0 && v->opPhase[7] < TWO_PI) << c.name;
    }
  }
  Engine v = newEngine();
  // As doubles, 1e300 minus 2 pi is 1e300 again, so repeated subtraction would not end. The call
  // must still return, with a finite phase.
  advancePhase(*v, 0, 1e300);
  EXPECT_TRUE(std::isfinite(v->opPhase[0])) << "a huge increment leaves a finite phase";
}

// Starts from a new Synth, so two renders differ through their settings alone and can be compared
// sample by sample. The note-off at frame 1500 brings 500 frames of release into the comparison.
Stereo renderPatch(const std::vector<Setting>& settings) {
  Synth s;
  for (const Setting& x : settings) s.set(x.index, x.value);
  s.schedule({noteOn(0, 57), noteOff(1500, 57)});
  return s.render(2000);
}

TEST_F(KernelTest, OperatorFeedbackAmount) {
  // All six operators get a level, so the feedback loop has a signal to work on in each algorithm
  // tried.
  std::vector<Setting> loud;
  for (int op = 0; op < 6; ++op) loud.push_back({operatorParam(op, LYRANE_OP_OUTPUT_LEVEL), 80});
  struct Case {
    const char* name;
    double algorithm, feedbackA, feedbackB;
    bool same;
  } const kCases[] = {
      {"algorithm 1: feedback 7 differs from 0", 1, 0, 7, false},
      {"algorithm 32: feedback 7 differs from 0", 32, 0, 7, false},
      {"algorithm 4: the loop into op6 ignores the amount", 4, 0, 7, true},
      {"algorithm 6: the loop into op6 ignores the amount", 6, 0, 7, true},
      {"feedback below 0 acts as 0", 1, 0, -3, true},
      {"feedback above 7 acts as 7", 1, 7, 9, true},
      {"feedback is not rounded", 1, 3, 3.25, false},
  };
  for (const Case& c : kCases) {
    std::vector<Setting> a = loud, b = loud;
    // Parameter 0 is the algorithm.
    a.push_back({0, c.algorithm});
    a.push_back({LYRANE_PARAM_VOICE_FEEDBACK, c.feedbackA});
    b.push_back({0, c.algorithm});
    b.push_back({LYRANE_PARAM_VOICE_FEEDBACK, c.feedbackB});
    const Stereo x = renderPatch(a);
    const Stereo y = renderPatch(b);
    // Two silent renders would be equal and pass the cases that expect no difference.
    EXPECT_FALSE(silent(x, 0, 2000)) << c.name;
    EXPECT_EQ(firstDifference(x, 0, y, 0, 2000) == -1, c.same) << c.name;
  }

  // In algorithm 32 every operator is a carrier and only op6 feeds itself:
  // op6 alone must differ from op1 alone at feedback 0, while op5 alone does not.
  auto alone = [](int op) {
    std::vector<Setting> p{{0, 32}};
    // Switches on the one operator under test and the other five off, so nothing else can reach
    // the output.
    for (int k = 0; k < 6; ++k) p.push_back({operatorParam(k, 0), k == op ? 1.0 : 0.0});
    p.push_back({operatorParam(op, LYRANE_OP_OUTPUT_LEVEL), 99});
    return renderPatch(p);
  };
  const Stereo op1 = alone(0);
  EXPECT_EQ(firstDifference(alone(4), 0, op1, 0, 2000), -1) << "op5 alone";
  EXPECT_NE(firstDifference(alone(5), 0, op1, 0, 2000), -1) << "op6 alone: feedback 0 still feeds back 2^-7";
}

// Raw values far outside the parameter ranges are stored as given; the output
// must stay finite, and the voice must still end.
TEST_F(KernelTest, OperatorExtremeFrequencySettingsKeepTheOutputFinite) {
  // 1.2e6 cents are 1000 octaves, a factor of 2^1000 that a double still holds. 1e7 cents, like
  // 1e5 semitones, are about 8333 octaves, far past the limit just below 2^1024, so these cases
  // test what becomes of an overflowing frequency.
  struct Case {
    const char* name;
    std::vector<Setting> settings;
  } const kCases[] = {
      {"op1 detune 1e6", {{operatorParam(0, LYRANE_OP_DETUNE), 1e6}}},
      {"op1 detune -1e6", {{operatorParam(0, LYRANE_OP_DETUNE), -1e6}}},
      {"op2 detune 1e300 into op1", {{operatorParam(1, LYRANE_OP_DETUNE), 1e300}, {operatorParam(1, LYRANE_OP_OUTPUT_LEVEL), 99}}},
      {"transpose 1e5", {{LYRANE_PARAM_VOICE_TRANSPOSE, 1e5}}},
      {"transpose -1e5", {{LYRANE_PARAM_VOICE_TRANSPOSE, -1e5}}},
      {"fixed op1 with detune 1e7", {{operatorParam(0, LYRANE_OP_OSC_MODE), 1}, {operatorParam(0, LYRANE_OP_DETUNE), 1e7}}},
      {"fixed op1 with detune 1.2e6: huge but finite",
       {{operatorParam(0, LYRANE_OP_OSC_MODE), 1}, {operatorParam(0, LYRANE_OP_DETUNE), 1.2e6}}},
  };
  for (const Case& c : kCases) {
    Synth s;
    for (const Setting& x : c.settings) s.set(x.index, x.value);
    s.schedule({noteOn(0, 69), noteOn(10, 60), noteOff(300, 69), noteOff(300, 60)});
    const Stereo out = s.render(400);
    EXPECT_TRUE(allFinite(out)) << c.name;
    // Twelve entries are slots 0 and 1, six operators each, enough for the two notes.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(std::isfinite(s.voice().opIncrement[i])) << c.name;
    // Renders on to frame 1000, which is 700 frames after the note-offs; by then the order list
    // must be empty.
    s.render(600);
    EXPECT_EQ(s.voice().orderLength[0], 0) << c.name << ": the voices never ended";
  }
}

// A raw transpose that leaves op1's increment just finite (about 3e303 rad a
// frame), played legato from note 0 to 127 with bend, tuning, pitch envelope
// and LFO all raising the pitch: the product of increment and pitch factors
// in the tick overflows to infinity and the phase turns NaN.
// Left disabled: the tick does not yet guard that product.
TEST_F(KernelTest, OperatorOverflowingPitchProductKeepsTheOutputFinite) {
  Synth s;
  // From 3e303 to the largest double is a factor of about 6e4, just under 16 octaves. The way from
  // note 0 to note 127 takes 10.6 of them, and the bend range of 24 semitones two more.
  const Setting settings[] = {
      {LYRANE_PARAM_VOICE_TRANSPOSE, 12241},       {LYRANE_PARAM_VOICE_MODE, 2},
      {LYRANE_PARAM_PITCH_BEND_VALUE, 1},           {LYRANE_PARAM_PITCH_BEND_RANGE, 24},
      {LYRANE_PARAM_TUNING_MASTER, 100},            {LYRANE_PARAM_PITCH_LEVEL1, 99},
      {LYRANE_PARAM_PITCH_LEVEL2, 99},              {LYRANE_PARAM_PITCH_LEVEL3, 99},
      {LYRANE_PARAM_PITCH_LEVEL4, 99},              {LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, 7},
      {LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, 99},
  };
  for (const Setting& x : settings) s.set(x.index, x.value);
  s.schedule({noteOn(0, 0), noteOn(10, 127)});
  const Stereo out = s.render(200);
  // ASSERT ends the test here if the stored increment is itself infinite, as the samples would
  // then say nothing about the product. order[0] gives the slot that is sounding.
  ASSERT_TRUE(std::isfinite(s.voice().opIncrement[s.voice().order[0] * 6]));
  EXPECT_TRUE(allFinite(out));
}

}  // namespace
