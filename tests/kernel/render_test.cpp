/*
 * Renders short phrases through the Synth fixture and judges the sound in three ways: bit for bit
 * against a second render that must be equal, by its measured frequency, or by reading the voice
 * record afterwards. Scheduled events carry an absolute frame, while direct events and settings
 * act at the current position, and each render call continues where the last one ended. The LFO
 * tests write a phase into the record, render a single frame and work the LFO value back out of an
 * operator's phase. Comparisons of whole renders are exact, so a change in the order of the
 * arithmetic can break them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel_fixture.h"
#include "tables.h"

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

// measuredHz converts periods to Hz with this rate, so it fits only renders made at 48000 Hz.
constexpr double kRate = 48000;
constexpr int kOp1 = 0;

// Key sync off, feedback, a moving pitch envelope, the LFO on pitch and
// amplitude (restarted by each note-on), two audible carriers with modulators.
void setRichPatch(Synth& s) {
  // The LFO sync stays at its default of 1. Without the restart at the note-on, the idle frames
  // before a shifted phrase would leave the LFO at another phase and the shifted renders could not
  // match.
  const Setting settings[] = {
      {LYRANE_PARAM_VOICE_OSC_KEY_SYNC, 0},   {LYRANE_PARAM_VOICE_FEEDBACK, 6},
      {LYRANE_PARAM_PITCH_RATE1, 70},         {LYRANE_PARAM_PITCH_LEVEL1, 62},
      {LYRANE_PARAM_PITCH_RATE2, 60},         {LYRANE_PARAM_PITCH_LEVEL2, 45},
      {LYRANE_PARAM_LFO_SPEED, 60},           {LYRANE_PARAM_LFO_WAVEFORM, 0},
      {LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, 30}, {LYRANE_PARAM_LFO_AMP_MOD_DEPTH, 40},
      {LYRANE_PARAM_LFO_DELAY, 5},            {operatorParam(0, LYRANE_OP_AMP_MOD_SENSITIVITY), 2},
      {operatorParam(1, LYRANE_OP_OUTPUT_LEVEL), 80}, {operatorParam(1, LYRANE_OP_COARSE), 2},
      {operatorParam(1, LYRANE_OP_RATE2), 40},        {operatorParam(1, LYRANE_OP_LEVEL2), 70},
      {operatorParam(2, LYRANE_OP_OUTPUT_LEVEL), 85}, {operatorParam(3, LYRANE_OP_OUTPUT_LEVEL), 70},
      {operatorParam(5, LYRANE_OP_OUTPUT_LEVEL), 75}, {operatorParam(5, LYRANE_OP_COARSE), 3},
  };
  for (const Setting& x : settings) s.set(x.index, x.value);
}

// A two-note phrase with a release, starting at `at`.
std::vector<TimedEvent> phraseAt(uint32_t at) {
  return {noteOn(at, 60, 0.9), noteOn(at + 90, 67, 0.6), noteOff(at + 400, 60), noteOff(at + 700, 67)};
}

TEST_F(KernelTest, RenderNoteAtAnyFrameIsTheSameNoteShifted) {
  struct Case {
    const char* name;
    uint32_t at;
    uint32_t blockFrames;
  } const kCases[] = {
      {"frame 1", 1, 128},
      {"last frame of a block", 127, 128},
      {"first frame of the second block", 128, 128},
      {"frame 300, blocks of 128", 300, 128},
      {"frame 77, blocks of 64", 77, 64},
      {"frame 200, blocks of 1", 200, 1},
      {"frame 1000, blocks of 100", 1000, 100},
  };
  // The last release comes 700 frames into the phrase, so 1500 frames also cover 800 frames of
  // what follows it.
  constexpr uint32_t kLength = 1500;
  Synth reference;
  setRichPatch(reference);
  reference.schedule(phraseAt(0));
  const Stereo expected = reference.render(kLength);
  ASSERT_FALSE(silent(expected, 0, kLength));

  for (const Case& c : kCases) {
    // The block size varies along with the start, so the note falls on different places within a
    // block: frame 77 in blocks of 64 is frame 13 of the second block.
    Synth shifted(kRate, c.blockFrames);
    setRichPatch(shifted);
    shifted.schedule(phraseAt(c.at));
    // Rendering the lead-in as well leaves a full kLength frames to compare after the shift.
    const Stereo got = shifted.render(c.at + kLength);
    EXPECT_TRUE(silent(got, 0, c.at)) << c.name;
    // firstDifference gives -1 when the two ranges are equal. The match has to be exact, not
    // merely close.
    EXPECT_EQ(firstDifference(got, c.at, expected, 0, kLength), -1) << c.name;
  }
}

TEST_F(KernelTest, RenderParametersOfAFrameReachItsNotesFirst) {
  struct Case {
    const char* name;
    Setting setting;
  } const kCases[] = {
      {"operator coarse, read at note start", {operatorParam(0, LYRANE_OP_COARSE), 2}},
      {"unison voices, read by the group", {LYRANE_PARAM_UNISON_VOICES, 3}},
      {"transpose", {LYRANE_PARAM_VOICE_TRANSPOSE, 31}},
  };
  // Lies inside a block, so the events have to be ordered at a frame in its middle and not just at
  // its start.
  constexpr uint32_t kAt = 50;
  for (const Case& c : kCases) {
    // the note is pushed before the parameter of the same frame
    Synth sameFrame;
    sameFrame.schedule({noteOn(kAt, 69), param(kAt, c.setting.index, c.setting.value)});
    Synth earlier;
    earlier.schedule({param(0, c.setting.index, c.setting.value), noteOn(kAt, 69)});
    // The control case: one frame after the note-on is too late for the note's start. Without it,
    // a parameter that did nothing at all would pass the equality check.
    Synth later;
    later.schedule({noteOn(kAt, 69), param(kAt + 1, c.setting.index, c.setting.value)});
    const Stereo a = sameFrame.render(600);
    const Stereo b = earlier.render(600);
    const Stereo l = later.render(600);
    EXPECT_EQ(firstDifference(a, 0, b, 0, 600), -1) << c.name;
    EXPECT_NE(firstDifference(a, 0, l, 0, 600), -1) << c.name << ": the parameter had no effect on the note";
  }
}

// Frequency from the upward zero crossings, linearly interpolated.
double measuredHz(const std::vector<float>& x, std::size_t skip) {
  // Times are never negative, so -1 marks that no crossing has been found yet.
  double first = -1, last = -1;
  int crossings = 0;
  // Starts one past skip because each step also looks at the sample before it.
  for (std::size_t i = skip + 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      // The crossing is placed where a straight line between the two samples meets zero. With
      // -0.25 and 0.75 the fraction is -0.25 / (-0.25 - 0.75) = 0.25, a quarter of a frame after i
      // - 1. The condition above makes the divisor strictly negative, so it cannot be zero.
      const double t = static_cast<double>(i - 1) + x[i - 1] / (static_cast<double>(x[i - 1]) - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // n crossings enclose n - 1 periods. With fewer than two there is no period to measure, and the
  // 0 returned makes the caller's comparison fail instead of dividing by zero.
  return crossings < 2 ? 0 : (crossings - 1) * kRate / (last - first);
}

// Bend value times range gives semitones, and 100 cents of tuning give one more; a transpose of 24
// is neutral. In the fixed-frequency rows note 50 would sound near 146.8 Hz, or 293.7 Hz at ratio
// 2, so a measured 100 Hz shows that the note is ignored.
TEST_F(KernelTest, RenderPitchOfTheDefaultPatch) {
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    uint32_t note;
    double hz;
  } const kCases[] = {
      {"note 69 plays 440 Hz", {}, 69, 440},
      {"note 81 plays an octave up", {}, 81, 880},
      {"transpose 36 raises an octave", {{LYRANE_PARAM_VOICE_TRANSPOSE, 36}}, 69, 880},
      {"transpose 12 lowers an octave", {{LYRANE_PARAM_VOICE_TRANSPOSE, 12}}, 69, 220},
      {"bend +1 over 2 semitones", {{LYRANE_PARAM_PITCH_BEND_VALUE, 1}}, 69, 440 * std::pow(2, 2.0 / 12)},
      {"bend -1 over 12 semitones",
       {{LYRANE_PARAM_PITCH_BEND_VALUE, -1}, {LYRANE_PARAM_PITCH_BEND_RANGE, 12}}, 69, 220},
      {"bend 0.5 over 24 semitones",
       {{LYRANE_PARAM_PITCH_BEND_VALUE, 0.5}, {LYRANE_PARAM_PITCH_BEND_RANGE, 24}}, 69, 880},
      {"bend range above 24 acts as 24",
       {{LYRANE_PARAM_PITCH_BEND_VALUE, 1}, {LYRANE_PARAM_PITCH_BEND_RANGE, 48}}, 69, 1760},
      {"tuning +100 cents", {{LYRANE_PARAM_TUNING_MASTER, 100}}, 69, 440 * std::pow(2, 1.0 / 12)},
      {"tuning -50 cents", {{LYRANE_PARAM_TUNING_MASTER, -50}}, 69, 440 * std::pow(2, -0.5 / 12)},
      {"tuning above 100 acts as 100", {{LYRANE_PARAM_TUNING_MASTER, 300}}, 69, 440 * std::pow(2, 1.0 / 12)},
      {"bend 1 over 24 and tuning 100: 25 semitones",
       {{LYRANE_PARAM_PITCH_BEND_VALUE, 1}, {LYRANE_PARAM_PITCH_BEND_RANGE, 24}, {LYRANE_PARAM_TUNING_MASTER, 100}},
       69, 440 * std::pow(2, 25.0 / 12)},
      {"op1 coarse 2", {{operatorParam(0, LYRANE_OP_COARSE), 2}}, 69, 880},
      {"fixed 100 Hz ignores the note",
       {{operatorParam(0, LYRANE_OP_OSC_MODE), 1}, {operatorParam(0, LYRANE_OP_COARSE), 2}}, 50, 100},
      {"a fixed operator follows the bend",
       {{operatorParam(0, LYRANE_OP_OSC_MODE), 1},
        {operatorParam(0, LYRANE_OP_COARSE), 2},
        {LYRANE_PARAM_PITCH_BEND_VALUE, 1},
        {LYRANE_PARAM_PITCH_BEND_RANGE, 12}},
       50, 200},
  };
  for (const Case& c : kCases) {
    Synth s;
    std::vector<TimedEvent> events;
    // Settings share frame 0 with the note and still reach it, because a frame's parameters are
    // applied before its notes.
    for (const Setting& x : c.settings) events.push_back(param(0, x.index, x.value));
    events.push_back(noteOn(0, c.note));
    s.schedule(events);
    const Stereo out = s.render(24000);
    // The first 256 frames are left out so that the start of the note does not disturb the
    // measurement. The tolerance is relative: at 440 Hz it allows 0.0044 Hz.
    EXPECT_NEAR(measuredHz(out.left, 256) / c.hz, 1.0, 1e-5) << c.name;
  }
}

TEST_F(KernelTest, RenderMasterLevelZeroSilencesWhileVoicesRun) {
  Synth reference;
  reference.schedule({param(0, LYRANE_PARAM_MASTER_LEVEL, 0.5), noteOn(0, 60), noteOn(10, 64)});
  const Stereo expected = reference.render(2000);

  Synth muted;
  muted.schedule({param(0, LYRANE_PARAM_MASTER_LEVEL, 0), noteOn(0, 60), noteOn(10, 64),
                  param(1000, LYRANE_PARAM_MASTER_LEVEL, 0.5)});
  const Stereo got = muted.render(2000);
  EXPECT_TRUE(silent(got, 0, 1000));
  // From frame 1000 on both renders have level 0.5 and must be equal at once. That requires the
  // muted voices to have advanced normally, and the level to jump to its new value without a ramp.
  EXPECT_EQ(firstDifference(got, 1000, expected, 1000, 1000), -1) << "the voices did not keep running";
}

TEST_F(KernelTest, RenderNothingSoundingIsExactSilenceWhileTheLfoRuns) {
  Synth s;
  const Stereo out = s.render(300);
  EXPECT_TRUE(silent(out, 0, 300));
  // Frames are counted, and the LFO advances, even when there is no voice to render.
  EXPECT_EQ(s.voice().counters[COUNTER_ELAPSED_FRAMES], 300);
  EXPECT_GT(s.voice().lfo[LFO_PHASE], 0);
}

// Identical unison slots (no detune, no spread) sum to sqrt(n) times one slot.
TEST_F(KernelTest, RenderUnisonGain) {
  Synth single;
  single.schedule({noteOn(0, 57)});
  const Stereo one = single.render(1000);
  for (int voices = 2; voices <= 4; ++voices) {
    Synth group;
    // The defaults are 12 cents and 0.65. Either would make the slots differ from each other, and
    // the sum would no longer be a plain multiple of one slot.
    group.set(LYRANE_PARAM_UNISON_DETUNE, 0);
    group.set(LYRANE_PARAM_UNISON_SPREAD, 0);
    group.set(LYRANE_PARAM_UNISON_VOICES, voices);
    group.schedule({noteOn(0, 57)});
    const Stereo many = group.render(1000);
    // Each unison slot takes a voice of its own, so one note fills the order list with as many
    // entries as there are unison voices.
    EXPECT_EQ(group.voice().orderLength[0], voices);
    int checked = 0;
    for (std::size_t k = 0; k < 1000; ++k) {
      // Close to a zero crossing the float rounding error is large compared with the sample, and
      // the ratio would say nothing.
      if (std::fabs(one.left[k]) < 1e-3f) continue;
      ++checked;
      ASSERT_NEAR(many.left[k] / one.left[k], std::sqrt(voices), 1e-5) << voices << " voices, frame " << k;
      ASSERT_NEAR(many.right[k] / one.right[k], std::sqrt(voices), 1e-5) << voices << " voices, frame " << k;
    }
    // Guards against a nearly silent render, where the loop would skip its frames and check next
    // to nothing.
    EXPECT_GT(checked, 500);
  }
  // a centred slot feeds both channels alike
  EXPECT_EQ(firstDifference(Stereo{one.left, one.left}, 0, one, 0, 1000), -1);
}

// With sensitivity 7 and depth 99 the pitch modulation is 2^y, so the LFO
// value y is read back from op1's phase step over one frame.
class LfoProbe {
 public:
  // The note-on and the first frame are needed before valueAt can be used: they give it a sounding
  // slot and an operator increment to divide by. They also use up one frame, which a caller that
  // counts frames has to include.
  explicit LfoProbe(Synth& s) : s_(s) {
    s.set(LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, 7);
    s.set(LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, 99);
    EXPECT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 69, 1));
    s.render(1);
  }
  // Every call renders one frame and overwrites the LFO phase, so the probe moves the synth's time
  // forward by one frame per reading.
  double valueAt(double lfoPhase) {
    VoiceEngineState& v = s_.voice();
    // Operator data lies slot by slot, so the index is the slot times the operators per slot plus
    // the operator. order[0] names the slot that the note was given.
    const int i = v.order[0] * LYRANE_OPERATOR_COUNT + kOp1;
    v.lfo[LFO_PHASE] = lfoPhase;
    // Starting from zero, the phase after one frame is the modulated step itself.
    v.opPhase[i] = 0;
    s_.render(1);
    // The step is the increment times 2^y, so the logarithm of their ratio is y: a step twice the
    // increment reads as 1, one of half the size as -1.
    return std::log2(v.opPhase[i] / v.opIncrement[i]);
  }

 private:
  // Only a reference, so the synth has to outlive the probe.
  Synth& s_;
};

TEST_F(KernelTest, RenderLfoWaveformShapes) {
  // The largest double below half a turn. Together with the row at exactly 0.5 it pins the
  // square's edge: the upper half includes its starting point.
  const double justBelowHalf = std::nextafter(TWO_PI / 2, 0.0);
  struct Case {
    const char* name;
    int waveform;
    double phase;
    double y;
  } const kCases[] = {
      {"triangle u=0", 0, 0, -1},
      {"triangle u=0.25", 0, TWO_PI * 0.25, 0},
      {"triangle u=0.5", 0, TWO_PI * 0.5, 1},
      {"triangle u=0.75", 0, TWO_PI * 0.75, 0},
      {"saw down u=0", 1, 0, 1},
      {"saw down u=0.5", 1, TWO_PI * 0.5, 0},
      {"saw down u=0.75", 1, TWO_PI * 0.75, -0.5},
      {"saw up u=0", 2, 0, -1},
      {"saw up u=0.75", 2, TWO_PI * 0.75, 0.5},
      {"square u=0", 3, 0, -1},
      {"square u just below 0.5", 3, justBelowHalf, -1},
      {"square u=0.5", 3, TWO_PI * 0.5, 1},
      {"sine u=0.25", 4, TWO_PI * 0.25, 1},
      {"sine u=0.75", 4, TWO_PI * 0.75, -1},
      {"sample and hold holds its value", 5, TWO_PI * 0.3, 0.375},
      {"waveform above 5 acts as sample and hold", 9, TWO_PI * 0.6, 0.375},
  };
  for (const Case& c : kCases) {
    Synth s;
    s.set(LYRANE_PARAM_LFO_WAVEFORM, c.waveform);
    LfoProbe probe(s);
    // Written after the probe's own note-on and frame, so that neither can replace it. The phases
    // used with it do not wrap during the frame that is read, so no new value is drawn.
    s.voice().lfo[LFO_RANDOM] = 0.375;
    EXPECT_NEAR(probe.valueAt(c.phase), c.y, 1e-12) << c.name;
  }
}

// A block computes its frames' LFO values ahead; they must be the values the
// LFO takes frame by frame, through every wrap (each a new random draw).
TEST_F(KernelTest, RenderLfoOfABlockIsTheLfoFrameByFrame) {
  struct Case {
    const char* name;
    int waveform;
  } const kCases[] = {
      {"triangle", 0}, {"saw down", 1}, {"saw up", 2}, {"square", 3}, {"sine", 4}, {"sample and hold", 5},
  };
  constexpr uint32_t kLength = 3000;
  for (const Case& c : kCases) {
    // Plays the same phrase with the given block size. Everything else is equal, so a difference
    // can come only from how the frames are grouped.
    auto play = [&](uint32_t blockFrames) {
      Synth s(kRate, blockFrames);
      setRichPatch(s);
      s.set(LYRANE_PARAM_LFO_WAVEFORM, c.waveform);
      s.set(LYRANE_PARAM_LFO_SPEED, 99);  // several turns within a block
      s.set(LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, 7);
      s.schedule(phraseAt(5));
      return s.render(kLength);
    };
    // In blocks of one frame there is nothing to compute ahead, which makes this render the
    // reference.
    const Stereo frameByFrame = play(1);
    ASSERT_FALSE(silent(frameByFrame, 0, kLength)) << c.name;
    EXPECT_EQ(firstDifference(play(128), 0, frameByFrame, 0, kLength), -1) << c.name;
  }
}

TEST_F(KernelTest, RenderLfoDelayRamp) {
  // lfo.delay 99 at 48000 Hz: the ramp rises over 96000 frames from the note-on
  struct Case {
    uint32_t framesSinceNote;
    double ramp;
  } const kCases[] = {{0, 0}, {24000, 0.25}, {48000, 0.5}, {95999, 95999.0 / 96000}, {96000, 1}, {120000, 1}};
  Synth s;
  s.set(LYRANE_PARAM_LFO_DELAY, 99);
  // The square wave is 1 at half a turn, where the loop reads it, so the value read is the delay
  // ramp itself.
  s.set(LYRANE_PARAM_LFO_WAVEFORM, 3);
  LfoProbe probe(s);  // the note-on, and one frame
  uint32_t elapsed = 1;
  for (const auto& c : kCases) {
    // The probe's constructor has already used a frame, so the case at frame 0 needs a new note-on
    // to restart the ramp.
    if (c.framesSinceNote == 0) {
      EXPECT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 69, 1));
      elapsed = 0;
    }
    // valueAt renders the frame that is read, so this stops just before it: after the case at 0,
    // elapsed is 1 and 23999 frames bring the reading to frame 24000, where the ramp is 24000 /
    // 96000 = 0.25. The cases must be in rising order, or the unsigned difference would wrap.
    s.render(c.framesSinceNote - elapsed);
    EXPECT_NEAR(probe.valueAt(TWO_PI / 2), c.ramp, 1e-12) << c.framesSinceNote << " frames";
    elapsed = c.framesSinceNote + 1;
  }
}

// The draw is a fixed function of the frames since the note, (((n * 179 + 17) & 255) + 1) / 128 -
// 1. For n = 2 that is 375 & 255 = 119, then 120 / 128 - 1 = -0.0625. The results are exact in
// binary, hence the plain equality.
TEST_F(KernelTest, RenderSampleAndHoldDrawsFromTheFrameCount) {
  struct Case {
    uint32_t framesSinceNote;
    double value;
  } const kCases[] = {{0, -0.859375}, {1, 0.5390625}, {2, -0.0625}};
  for (const auto& c : kCases) {
    Synth s;
    s.set(LYRANE_PARAM_LFO_SYNC, 0);
    ASSERT_TRUE(s.event(PROCESSOR_EVENT_NOTE_ON, 69, 1));
    s.render(c.framesSinceNote);
    // The last double below a full turn, so that the next frame's step is sure to wrap and draw a
    // value.
    s.voice().lfo[LFO_PHASE] = std::nextafter(TWO_PI, 0.0);
    s.render(1);
    EXPECT_EQ(s.voice().lfo[LFO_RANDOM], c.value) << c.framesSinceNote << " frames";
  }
}

// The LFO phase as one subtraction of 2pi a frame keeps it; slow engine rates
// (below the LFO frequency) must still keep it within one turn.
TEST_F(KernelTest, RenderLfoPhaseWrap) {
  struct Case {
    const char* name;
    double rate;
    int speed;
  } const kCases[] = {
      {"48000 Hz, fastest LFO", 48000, 99},
      {"44100 Hz, slowest LFO", 44100, 0},
      {"1000 Hz, fastest LFO", 1000, 99},
      {"10 Hz, fastest LFO: several turns a frame", 10, 99},
      {"0.5 Hz, middle LFO", 0.5, 50},
  };
  for (const Case& c : kCases) {
    Synth s(c.rate);
    s.set(LYRANE_PARAM_LFO_SPEED, c.speed);
    s.set(LYRANE_PARAM_LFO_WAVEFORM, 2);  // saw up: an unbounded phase gives an unbounded value
    s.set(LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, 7);
    s.set(LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, 99);
    s.set(LYRANE_PARAM_LFO_AMP_MOD_DEPTH, 99);
    s.set(LYRANE_PARAM_LFO_SYNC, 0);
    s.set(operatorParam(0, LYRANE_OP_AMP_MOD_SENSITIVITY), 3);
    s.schedule({noteOn(0, 69)});
    const double step = (LFO_FREQUENCIES[static_cast<std::size_t>(c.speed)] * TWO_PI) / c.rate;
    // A phase below one turn plus a step below one turn is less than two turns, so a single
    // subtraction brings it back. For larger steps only the range and the finite output are
    // checked.
    const bool oneTurnIsEnough = step < TWO_PI;
    double phase = 0;
    double random = 0;
    for (int frame = 0; frame < 4000; ++frame) {
      // One frame at a time, so that the phase can be read after every step.
      const Stereo out = s.render(1);
      ASSERT_TRUE(allFinite(out)) << c.name << ", frame " << frame;
      const double got = s.voice().lfo[LFO_PHASE];
      ASSERT_TRUE(got >= 0 && got < TWO_PI) << c.name << ", frame " << frame << ": phase " << got;
      if (!oneTurnIsEnough) continue;
      // The expected phase is added up frame by frame. Computing frame * step instead would round
      // differently and fail the exact comparison below.
      phase += step;
      // A phase of exactly one turn counts as a wrap and becomes 0, which keeps the range half
      // open.
      if (phase >= TWO_PI) {
        phase -= TWO_PI;
        // the note-on at frame 0 restarted the frame count
        random = (((frame * 179 + 17) & 255) + 1) / 128.0 - 1;
      }
      ASSERT_EQ(got, phase) << c.name << ", frame " << frame;
      // Until the first wrap the expected value is the 0 of a fresh record; after that it must
      // hold steady between wraps.
      ASSERT_EQ(s.voice().lfo[LFO_RANDOM], random) << c.name << ", frame " << frame;
    }
  }
}

}  // namespace
