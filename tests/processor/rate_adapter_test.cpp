// The sample-rate adapter, reached through a kernel that refuses every rate
// but 48 kHz: its latency, its fixed delay, event timing at 48 kHz, and
// output that does not depend on how the host cuts its blocks.
#include <cmath>

#include "engine_fixture.h"

namespace ostra::enginetest {
namespace {

class RateAdapter : public SeamTest {
 protected:
  std::unique_ptr<KernelEngine> adapted(double rate, int block = 512) {
    // The switch is static and has to be set before `setup`, where the rate is offered to the
    // kernel. Setup still succeeds, because the engine falls back to running the kernel at 48 kHz.
    Seam::refuseAllBut48k = true;
    auto engine = seamEngine();
    EXPECT_TRUE(engine->setup(rate, block)) << rate;
    return engine;
  }
};

TEST_F(RateAdapter, FallbackAndLatency) {
  struct Case {
    const char* name;
    double rate;
    bool refusing;
    bool fallback;
    uint32_t latency;
  } const kCases[] = {
      {"44.1 kHz refused", 44100, true, true, 35},
      {"96 kHz refused", 96000, true, true, 56},
      {"48 kHz is never refused", 48000, true, false, 0},
      {"44.1 kHz accepted", 44100, false, false, 0},
  };
  for (const Case& c : kCases) {
    // Seam settings outlive an engine, so each case clears what the last one set.
    Seam::reset();
    Seam::refuseAllBut48k = c.refusing;
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(c.rate, 512)) << c.name;
    EXPECT_EQ(engine->rateFallback(), c.fallback) << c.name;
    EXPECT_EQ(engine->latencySamples(), c.latency) << c.name;
    // The engine goes on reporting the host's rate, even while its kernel runs at 48 kHz.
    EXPECT_EQ(engine->currentSampleRate(), c.rate) << c.name;
  }
}

TEST_F(RateAdapter, OutputIsSilentForTheFixedDelay) {
  const double kRates[] = {22050, 44100, 96000};
  for (double rate : kRates) {
    Seam::reset();
    auto engine = adapted(rate);
    const Render got = render(*engine, {noteOn(0, 60)}, {512, 512});
    EXPECT_FALSE(got.failed[0]) << rate;
    const double delay = 16 + 20 * rate / 48000;
    // A silent render gives -1, which fails the lower bound, so no separate check for sound is
    // needed.
    const long first = firstNonZero(got.left());
    EXPECT_GE(first, static_cast<long>(std::ceil(delay))) << rate;
    // At 44.1 kHz the delay of 34.375 rounds up to 35, so the first sound has to fall on frames 35
    // to 38.
    EXPECT_LT(first, static_cast<long>(std::ceil(delay)) + 4) << rate << ": the note starts right after the delay";
  }
}

TEST_F(RateAdapter, EventsPlayAtTheirExactKernelFrames) {
  struct Case {
    const char* name;
    double rate;
    int offset;
    // Offset 100 at 44.1 kHz is 108.84 and becomes 109; offset 101 at 96 kHz is 50.5 and becomes
    // 51.
    uint64_t kernelFrame;  // offset x 48000 / rate, halves up
    // An event stays queued until the kernel renders its frame. The first host block gets past
    // kernel frame 522 but not as far as 556, although both offsets lie within its 512 frames.
    bool queuedAfterFirstBlock;
  } const kCases[] = {
      {"start", 44100, 0, 0, false},
      {"inside", 44100, 100, 109, false},
      {"last rendered", 44100, 480, 522, false},
      {"stamped, rendered next block", 44100, 511, 556, true},
      {"beyond the host block", 44100, 600, 653, true},
      {"far beyond", 44100, 2000, 2177, true},
      {"half up at 96 kHz", 96000, 101, 51, false},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = adapted(c.rate);
    engine->pushNoteOn(60, 0.8, c.offset, 0, 0);
    render(*engine, {}, {512});
    EXPECT_EQ(engine->queuedEventCount(), c.queuedAfterFirstBlock ? 1 : 0) << c.name;
    // Four more blocks bring the total to 2560 host frames, enough to reach the note at offset
    // 2000.
    render(*engine, {}, repeatBlocks(512, 4));
    const std::vector<Pushed> notes = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_NOTE_ON);
    // Exactly one push shows that a note kept over several blocks is neither lost nor sent again.
    ASSERT_EQ(notes.size(), 1u) << c.name;
    EXPECT_EQ(notes[0].at, c.kernelFrame) << c.name;
    EXPECT_EQ(notes[0].status, 0.0) << c.name;
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
  }
}

TEST_F(RateAdapter, ParameterBeyondAFullKernelQueueAtKernelFrameZeroIsSentInTheNextKernelBlock) {
  auto engine = adapted(44100);
  std::vector<Ev> points;
  // Ids 3 to 67 make 65 points at one frame, one more than the kernel's queue takes.
  for (unsigned id = 3; id < 3 + 65; ++id) points.push_back(point(0, id, awayFromDefault(id)));
  render(*engine, points, {512});
  const std::vector<Pushed> sent = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER);
  ASSERT_EQ(sent.size(), 65u);
  // A zero status for each push shows that the last point was held back and not first offered to a
  // full queue.
  for (const Pushed& p : sent) EXPECT_EQ(p.status, 0.0) << "id " << p.a;
  EXPECT_EQ(sent[63].at, 0u);
  EXPECT_EQ(sent[64].a, 3u + 64);
  // Index 64 is the 65th point, id 67. It goes out at frame 128, where the second kernel block
  // begins.
  EXPECT_EQ(sent[64].at, 128u);
}

TEST_F(RateAdapter, OneTimelineGivesTheSameOutputInEveryBlockCut) {
  auto reference = adapted(44100);
  const Render want = render(*reference, blockCutTimeline(), {512, 512});
  // Without this check, silent renders would agree in every cut and prove nothing.
  ASSERT_NE(firstNonZero(want.left()), -1);
  for (const BlockCut& c : blockCuts()) {
    auto engine = adapted(44100);
    const Render got = render(*engine, blockCutTimeline(), c.blocks);
    // The match is exact, so the adapter's position and history have to carry over block borders
    // without any rounding of their own.
    EXPECT_EQ(firstDifference(got.left(), want.left()), -1) << c.name;
    EXPECT_EQ(firstDifference(got.right(), want.right()), -1) << c.name;
    for (bool failed : got.failed) EXPECT_FALSE(failed) << c.name;
  }
}

TEST_F(RateAdapter, AtTwiceTheKernelRateANoteIsDelayedByWholeFrames) {
  // at 96 kHz two host frames are one kernel frame, so a note two frames later
  // is the same output two frames later, once the interpolator's 16 kernel
  // frames of look-back lie after the start of the stream
  constexpr int kDelay = 56;     // 16 host frames + 20 kernel frames
  constexpr int kLookBack = 32;  // 15 kernel frames before, rounded up to host frames
  constexpr int kSettled = kDelay + kLookBack;
  auto reference = adapted(96000);
  const Render at0 = render(*reference, {noteOn(0, 60)}, repeatBlocks(512, 2));
  // The offsets are even on purpose: an odd one falls between two kernel frames and is rounded, so
  // its output wouldn't be an exact shift.
  const int kOffsets[] = {2, 100, 510};
  for (int n : kOffsets) {
    auto engine = adapted(96000);
    const Render got = render(*engine, {noteOn(n, 60)}, repeatBlocks(512, 2));
    // For a note at frame 2, frames 0 to 25 have to be silent, as 2 + 56 - 32 is 26.
    EXPECT_TRUE(allZero(got.left(), 0, static_cast<std::size_t>(n + kDelay - kLookBack))) << n;
    for (int c = 0; c < 2; ++c) {
      // Both parts have the same length: for offset 100, `shifted` starts at 188 and runs to 1024,
      // while `head` runs from 88 to 924, 836 frames each.
      const std::vector<float> shifted(got.channels[c].begin() + n + kSettled, got.channels[c].end());
      const std::vector<float> head(at0.channels[c].begin() + kSettled, at0.channels[c].end() - n);
      EXPECT_EQ(firstDifference(shifted, head), -1) << "offset " << n << " channel " << c;
    }
  }
}

TEST_F(RateAdapter, ExtraOutputChannelsCopyTheInterpolatedChannelZero) {
  const std::vector<Ev> timeline = {noteOn(0, 60), point(0, 158, 1.0), point(0, 160, 1.0)};
  auto engine = adapted(44100);
  const Render got = render(*engine, timeline, {512, 512}, 4);
  ASSERT_NE(firstNonZero(got.left()), -1);
  // Left and right have to differ here, or the checks below couldn't tell a copy of channel 0 from
  // a copy of channel 1.
  ASSERT_NE(firstDifference(got.right(), got.left()), -1);
  EXPECT_EQ(firstDifference(got.channels[2], got.left()), -1);
  EXPECT_EQ(firstDifference(got.channels[3], got.left()), -1);
  auto stereo = adapted(44100);
  const Render want = render(*stereo, timeline, {512, 512});
  // Asking for four channels must not change the second one either.
  EXPECT_EQ(firstDifference(got.right(), want.right()), -1);
}

TEST_F(RateAdapter, FailedKernelBlockDoesNotStopTheAdapter) {
  auto engine = adapted(44100);
  Seam::failProcessCall = 1;
  // The second note starts in the third host block, well after the failing kernel call, so its
  // sound shows that the adapter kept going.
  const Render got = render(*engine, {noteOn(0, 60), noteOn(1024, 64)}, repeatBlocks(512, 4));
  EXPECT_TRUE(got.failed[0]);
  EXPECT_FALSE(got.failed[1]);
  EXPECT_FALSE(got.failed[2]);
  EXPECT_FALSE(engine->adapterFailed());
  // The range starts 40 frames after the note, just past the latency of 35.
  EXPECT_FALSE(allZero(got.left(), 1024 + 40, 2048)) << "a later note sounds";
  // Records made while rendering reach the log only when drained, so this has to come before the
  // log is read.
  engine->drainRuntimeDiagnostics();
  ASSERT_EQ(engine->diagnosticLog().record_count, 1u);
  EXPECT_EQ(engine->diagnosticLog().records[0].code, 4u);
}

TEST_F(RateAdapter, SetupStartsTheAdapterAfresh) {
  // notes only: values changed by points would stay changed across the setup
  const std::vector<Ev> notes = {noteOn(0, 60), noteOn(300, 64), noteOff(600, 60), noteOn(1000, 67)};
  auto engine = adapted(44100);
  const Render first = render(*engine, notes, {512, 512});
  // The engine is the same one, so history or a position left from the first render would shift or
  // colour the second.
  ASSERT_TRUE(engine->setup(44100, 512));
  const Render again = render(*engine, notes, {512, 512});
  EXPECT_EQ(firstDifference(again.left(), first.left()), -1);
}

}  // namespace
}  // namespace ostra::enginetest
