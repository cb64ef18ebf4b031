// The engine at the host rate: host blocks cut into kernel blocks, events at
// their frames, republication of values, recovery from a failed kernel block.
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine_fixture.h"

namespace ostra::enginetest {
namespace {

// The reference renders the 1024 frames as 512 + 512, and every cut must give the same bits. Any
// state that depended on where a host block ends, such as an event landing one frame off after a
// cut, would show up as a differing sample.
TEST(KernelEngine, OneTimelineGivesTheSameOutputInEveryBlockCut) {
  auto reference = realEngine();
  ASSERT_TRUE(reference->setup(48000, 512));
  const Render want = render(*reference, blockCutTimeline(), {512, 512});
  // Two silent renders would also be identical, so the reference has to contain sound before the
  // comparisons mean anything.
  ASSERT_NE(firstNonZero(want.left()), -1);
  for (const BlockCut& c : blockCuts()) {
    auto engine = realEngine();
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    const Render got = render(*engine, blockCutTimeline(), c.blocks);
    EXPECT_EQ(firstDifference(got.left(), want.left()), -1) << c.name;
    EXPECT_EQ(firstDifference(got.right(), want.right()), -1) << c.name;
  }
}

TEST(KernelEngine, NoteAtAnOffsetIsTheOffsetZeroRenderShifted) {
  // The offsets lie on both sides of the kernel-block edge at 128, at the last frame of the host
  // block, and at places inside a kernel block.
  const int kOffsets[] = {1, 57, 127, 128, 200, 511};
  auto reference = realEngine();
  ASSERT_TRUE(reference->setup(48000, 512));
  const Render at0 = render(*reference, {noteOn(0, 60)}, repeatBlocks(512, 3));
  for (int n : kOffsets) {
    auto engine = realEngine();
    ASSERT_TRUE(engine->setup(48000, 512));
    const Render got = render(*engine, {noteOn(n, 60)}, repeatBlocks(512, 3));
    EXPECT_TRUE(allZero(got.left(), 0, n) && allZero(got.right(), 0, n)) << "offset " << n;
    for (int c = 0; c < 2; ++c) {
      // Both sides are cut to the same length. For offset 200, frames 200 to 1535 of the shifted
      // render are compared with frames 0 to 1335 of the reference.
      const std::vector<float> shifted(got.channels[c].begin() + n, got.channels[c].end());
      const std::vector<float> head(at0.channels[c].begin(), at0.channels[c].end() - n);
      EXPECT_EQ(firstDifference(shifted, head), -1) << "offset " << n << " channel " << c;
    }
  }
}

// A row id with its value in plain units, the form setParamValue takes and the kernel receives,
// unlike the normalized values in Ev.
struct Value {
  unsigned id;
  double plain;
};

// Values set before setup are compared with the defaults the kernel starts from, and the ones that
// differ are sent at frame 0. A point at offset 0 replaces the restored value, so the id is sent
// once; a point at 200 leaves the restored value to be sent first and follows at its own frame.
TEST_F(SeamTest, ChangedValuesAreRepublishedAtFrameZeroOfTheFirstKernelBlock) {
  struct Case {
    const char* name;
    std::vector<Value> restored;  // set with setParamValue before the first block
    std::vector<Ev> points;
    std::vector<Value> sentAt0;   // kind-1 pushes at frame 0, in order
    // The status in these entries only completes the struct and is not compared.
    std::vector<Pushed> later;    // kind-1 pushes after frame 0 (kind, at, a, value)
  } const kCases[] = {
      {"changed values in id order", {{kMasterLevel, 0.5}, {40, -3}, {0, 5}}, {}, {{0, 5}, {40, -3}, {kMasterLevel, 0.5}}, {}},
      {"default values are not sent", {{kMasterLevel, 0.72}, {40, 0}}, {}, {}, {}},
      {"a point at offset 0 wins", {{kMasterLevel, 0.5}}, {point(0, kMasterLevel, 0.25)}, {{kMasterLevel, 0.25}}, {}},
      {"a later point does not", {{kMasterLevel, 0.5}}, {point(200, kMasterLevel, 0.25)}, {{kMasterLevel, 0.5}},
       {{1, 200, kMasterLevel, 0.25, 0}}},
      {"points alone", {}, {point(0, kOp1Coarse, normalizedFor(kOp1Coarse, 3)), point(300, kPitchBend, 1.0)},
       {{kOp1Coarse, 3}}, {{1, 300, kPitchBend, 1.0, 0}}},
  };
  for (const Case& c : kCases) {
    // The seam's records are static and would otherwise carry over from the case before.
    Seam::reset();
    auto engine = seamEngine();
    for (const Value& v : c.restored) engine->setParamValue(v.id, v.plain);
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    render(*engine, c.points, {512, 512});
    std::vector<Pushed> sent = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER);
    std::size_t k = 0;
    for (const Value& v : c.sentAt0) {
      ASSERT_LT(k, sent.size()) << c.name;
      EXPECT_EQ(sent[k].at, 0u) << c.name << " #" << k;
      EXPECT_EQ(sent[k].a, v.id) << c.name << " #" << k;
      EXPECT_EQ(sent[k].value, v.plain) << c.name << " #" << k;
      EXPECT_EQ(sent[k].status, 0.0) << c.name << " #" << k;
      ++k;
    }
    for (const Pushed& want : c.later) {
      ASSERT_LT(k, sent.size()) << c.name;
      EXPECT_EQ(sent[k].at, want.at) << c.name << " #" << k;
      EXPECT_EQ(sent[k].a, want.a) << c.name << " #" << k;
      EXPECT_EQ(sent[k].value, want.value) << c.name << " #" << k;
      ++k;
    }
    // The render covers two host blocks, so this count also shows that a value the kernel has
    // accepted is not sent again later.
    EXPECT_EQ(sent.size(), k) << c.name << ": nothing else is sent, in either block";
  }
}

// The first 200 frames are rendered with default values, so nothing is sent. The change made
// between calls then arrives at kernel frame 200, the start of the next host block, and the second
// block of 100 frames does not repeat it.
TEST_F(SeamTest, ValueSetAfterPlayingReachesTheNextKernelBlock) {
  auto engine = seamEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  render(*engine, {}, {200});
  engine->setParamValue(kMasterLevel, 0.25);
  engine->setParamValue(kOp1Coarse, 1);  // equal to what the kernel holds
  render(*engine, {}, {100, 100});
  const std::vector<Pushed> sent = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].at, 200u);
  EXPECT_EQ(sent[0].a, kMasterLevel);
  EXPECT_EQ(sent[0].value, 0.25);
  EXPECT_EQ(engine->paramValue(kMasterLevel), 0.25);
}

// The kernel queue takes 64 entries a block, and ids 3 to 67 make 65 changes. The first 64 go out
// at the host's offset, and id 67 waits for the second kernel block at frame 128, still inside the
// same 256-frame host block.
TEST_F(SeamTest, ParameterBeyondAFullKernelQueueIsSentInTheNextKernelBlock) {
  struct Case {
    const char* name;
    int offset;
  } const kCases[] = {
      {"inside the block", 5},
      // a host loading a voice sends every value at offset 0
      {"at offset 0", 0},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    std::vector<Ev> points;
    for (unsigned id = 3; id < 3 + 65; ++id) points.push_back(point(c.offset, id, awayFromDefault(id)));
    render(*engine, points, {256});
    const std::vector<Pushed> sent = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER);
    ASSERT_EQ(sent.size(), 65u) << c.name;
    for (std::size_t k = 0; k < 64; ++k) {
      EXPECT_EQ(sent[k].at, static_cast<uint64_t>(c.offset)) << c.name << " " << k;
      // Status 0 on each push means the engine held the extra value back itself instead of having
      // it refused by a full queue.
      EXPECT_EQ(sent[k].status, 0.0) << c.name << " " << k;
    }
    EXPECT_EQ(sent[64].a, 3u + 64) << c.name;
    EXPECT_EQ(sent[64].at, 128u) << c.name;
    EXPECT_EQ(sent[64].value, ostra_param_to_plain(OSTRA_PARAMS[3 + 64], awayFromDefault(3 + 64))) << c.name;
    EXPECT_EQ(sent[64].status, 0.0) << c.name;
    EXPECT_FALSE(engine->lastBlockFailed()) << c.name;
  }
}

// 150 parameters away from their defaults, as after activating with a factory voice.
std::vector<Value> manyChangedValues() {
  // These ids stay at their defaults because the test that uses the list has to hear its notes.
  const unsigned kKeep[] = {0, 19, 24, 25, 26, 36, kMasterLevel, 152, 153};  // keep op 1 audible
  std::vector<Value> out;
  for (unsigned id = 0; id < kEngineParamCount && out.size() < 150; ++id) {
    bool keep = false;
    for (unsigned k : kKeep) keep = keep || k == id;
    if (keep) continue;
    const ostra_param_desc& row = OSTRA_PARAMS[id];
    double plain = row.defaultPlain;
    if (row.kind == OSTRA_PARAM_KIND_TOGGLE) {
      plain = 1 - plain;
    } else if (row.kind == OSTRA_PARAM_KIND_LIST) {
      // The wrap keeps the index in range: with four options, a default of 3 becomes fmod(4, 4) =
      // 0.
      plain = std::fmod(plain + 1, row.optionCount);
    } else {
      // Rows with a step of 0 move by an eighth of their range. If moving up would pass the
      // maximum, the value moves down instead, so it differs from the default either way.
      const double step = row.step != 0 ? row.step : (row.max - row.min) / 8;
      plain = plain + step <= row.max ? plain + step : plain - step;
    }
    out.push_back({id, plain});
  }
  return out;
}

// Values must not crowd out the notes. With 64 entries a kernel block, 150 values and two notes
// need at least three of the host block's four kernel blocks, so some values arrive late while
// both notes keep their exact frames.
TEST_F(SeamTest, NotesRightAfterSetupWithManyChangedValuesSoundAtTheirOffsets) {
  const std::vector<Value> values = manyChangedValues();
  ASSERT_EQ(values.size(), 150u);
  auto engine = seamEngine();
  for (const Value& v : values) engine->setParamValue(v.id, v.plain);
  ASSERT_TRUE(engine->setup(48000, 512));
  const Render got = render(*engine, {noteOn(0, 60), noteOn(200, 67)}, {512});

  const std::vector<Pushed> notes = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_NOTE_ON);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].at, 0u);
  EXPECT_EQ(notes[0].status, 0.0);
  EXPECT_EQ(notes[1].at, 200u);
  EXPECT_EQ(notes[1].status, 0.0);
  int accepted = 0;
  // Refused pushes are recorded by the seam too, so only those with status 0 count as having
  // arrived.
  for (const Pushed& p : Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER)) accepted += p.status == 0 ? 1 : 0;
  EXPECT_EQ(accepted, 150) << "every value reaches the kernel within the host block";
  engine->drainRuntimeDiagnostics();
  EXPECT_EQ(engine->diagnosticLog().record_count, 0u) << "no note was refused";

  // both notes are heard: the second changes the output from frame 200 on
  Seam::reset();
  // The second engine has the same values but only the first note. The two renders must agree for
  // 200 frames and differ after that, which shows that the note at 200 starts there and is
  // audible.
  auto single = seamEngine();
  for (const Value& v : values) single->setParamValue(v.id, v.plain);
  ASSERT_TRUE(single->setup(48000, 512));
  const Render one = render(*single, {noteOn(0, 60)}, {512});
  EXPECT_FALSE(allZero(got.left(), 0, 200));
  EXPECT_EQ(firstDifference(std::vector<float>(got.left().begin(), got.left().begin() + 200),
                            std::vector<float>(one.left().begin(), one.left().begin() + 200)),
            -1);
  EXPECT_NE(firstDifference(got.left(), one.left()), -1);
}

// A failure costs only the kernel block it happens in. What was rendered before it in the host
// block stays, and the next host block plays from a new kernel instance that holds the engine's
// values but nothing of the earlier note.
TEST_F(SeamTest, FailedKernelBlockIsSilentAndTheNextBlocksRenderNormally) {
  auto engine = seamEngine();
  engine->setParamValue(kOp1Coarse, 2);
  ASSERT_TRUE(engine->setup(48000, 512));
  // Calls are counted from 0, so this is the fourth kernel block, frames 3 x 128 = 384 to 511.
  Seam::failProcessCall = 3;  // the last kernel block of the first host block
  const Render got = render(*engine, {noteOn(0, 60), noteOn(512, 64)}, {512, 512});
  EXPECT_TRUE(got.failed[0]);
  EXPECT_FALSE(got.failed[1]);
  EXPECT_FALSE(allZero(got.left(), 0, 384));
  // The render helper fills its buffers with 7 beforehand, so zeros here were written by the
  // engine.
  EXPECT_TRUE(allZero(got.left(), 384, 512) && allZero(got.right(), 384, 512));

  // after the failure the instance starts afresh with every value resent
  auto fresh = realEngine();
  // The fresh engine has the same non-default value. If recovery did not resend it, or if note 60
  // were still sounding, the second block would not match bit for bit.
  fresh->setParamValue(kOp1Coarse, 2);
  ASSERT_TRUE(fresh->setup(48000, 512));
  const Render want = render(*fresh, {noteOn(0, 64)}, {512});
  const std::vector<float> second(got.left().begin() + 512, got.left().end());
  EXPECT_EQ(firstDifference(second, want.left()), -1);

  engine->drainRuntimeDiagnostics();
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  // One failed kernel block leaves exactly one record; the normal blocks around it add none.
  ASSERT_EQ(log.record_count, 1u);
  EXPECT_EQ(log.records[0].code, 4u);
  EXPECT_EQ(log.records[0].severity, 2);
  EXPECT_STREQ(log.records[0].message, "audio process callback failed; output was cleared");
}

// 1e39 is a finite double but lies above the largest float, about 3.4e38. The engine keeps the
// value as it was given and clamps only what it sends. A value the kernel refused would still
// count as unsent and go out again in every block, which the single push rules out.
TEST_F(SeamTest, ValueBeyondSinglePrecisionReachesTheKernelAsTheLargestFloat) {
  auto engine = seamEngine();
  engine->setParamValue(12, 1e39);  // lfo.delay, restored from a damaged state
  ASSERT_TRUE(engine->setup(48000, 512));
  const Render got = render(*engine, {noteOn(0, 60), noteOn(700, 64)}, repeatBlocks(512, 3));
  for (std::size_t b = 0; b < got.failed.size(); ++b) EXPECT_FALSE(got.failed[b]) << "block " << b;
  EXPECT_EQ(engine->paramValue(12), 1e39);
  const std::vector<Pushed> sent = Seam::pushesOfKind(LYRANE_KERNEL_EVENT_PARAMETER);
  ASSERT_EQ(sent.size(), 1u) << "accepted once, not resent every block";
  EXPECT_EQ(sent[0].value, static_cast<double>(FLT_MAX));
  EXPECT_EQ(sent[0].status, 0.0);

  // The kernel must render the clamped value just as it renders 99 on this row.
  auto top = realEngine();
  top->setParamValue(12, 99);
  ASSERT_TRUE(top->setup(48000, 512));
  const Render want = render(*top, {noteOn(0, 60), noteOn(700, 64)}, repeatBlocks(512, 3));
  EXPECT_EQ(firstDifference(got.left(), want.left()), -1);
}

// Both ways in are tried, on range, toggle and list rows: the queue refuses the value and stays
// empty, and setParamValue leaves the row at its default. All cases share one engine, so a value
// that got in would stay there for the later checks.
TEST(KernelEngine, ValuesThatAreNotFiniteNeverEnterTheEngine) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    unsigned id;
    double normalized;
  } const kCases[] = {
      {"range NaN", kMasterLevel, kNan}, {"range +inf", kMasterLevel, kInf}, {"range -inf", kMasterLevel, -kInf},
      {"toggle NaN", 2, kNan},           {"toggle +inf", 2, kInf},           {"list NaN", 16, kNan},
      {"list -inf", 16, -kInf},
  };
  auto engine = realEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  for (const Case& c : kCases) {
    EXPECT_FALSE(engine->pushParamNormalized(c.id, c.normalized, 0)) << c.name;
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
    engine->setParamValue(c.id, c.normalized);
    EXPECT_EQ(engine->paramValue(c.id), OSTRA_PARAMS[c.id].defaultPlain) << c.name;
  }
  // Ids start at 0 and 163 is the last, so 164 is the first one out of range. The valid push after
  // it shows that the earlier refusals did not leave the queue blocked.
  EXPECT_FALSE(engine->pushParamNormalized(164, 0.5, 0));
  EXPECT_TRUE(engine->pushParamNormalized(kMasterLevel, 0.5, 0));
}

TEST(KernelEngine, FullQueueRefusesFurtherEvents) {
  auto engine = realEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  // The offsets wrap at 512 so that each one lies inside a block of the maximum size.
  for (int i = 0; i < kEngineQueueCapacity; ++i) ASSERT_TRUE(engine->pushNoteOff(60, i % 512, 0, 0)) << i;
  EXPECT_FALSE(engine->pushNoteOn(60, 0.8, 0, 0, 0));
  EXPECT_FALSE(engine->pushNoteOff(60, 0, 0, 0));
  EXPECT_FALSE(engine->pushParamNormalized(kMasterLevel, 0.5, 0));
  // A refused event neither replaces a queued one nor changes the count.
  EXPECT_EQ(engine->queuedEventCount(), kEngineQueueCapacity);
}

// Events are ordered by offset, and those with equal offsets keep the order they were queued in.
// The seam adds the frames already processed to the kernel block's own frame, so a note at 130 is
// pushed at frame 2 of the second kernel block and recorded as 130.
TEST_F(SeamTest, EventsReachTheKernelInOrderAtTheirFrames) {
  struct Sent {
    uint32_t kind;
    uint64_t at;
    uint32_t a;
  };
  struct Case {
    const char* name;
    int frames;
    std::vector<Ev> events;
    std::vector<Sent> sent;
  } const kCases[] = {
      {"across kernel blocks", 300, {noteOn(0, 60), noteOn(130, 62), noteOff(299, 60)},
       {{2, 0, 60}, {2, 130, 62}, {3, 299, 60}}},
      {"sorted by offset", 512, {noteOn(200, 60), noteOn(5, 62)}, {{2, 5, 62}, {2, 200, 60}}},
      {"equal offsets keep the host's order", 512, {noteOn(10, 64), noteOn(10, 60), noteOff(10, 64)},
       {{2, 10, 64}, {2, 10, 60}, {3, 10, 64}}},
      {"kernel block edge", 512, {noteOn(127, 60), noteOn(128, 61)}, {{2, 127, 60}, {2, 128, 61}}},
      {"parameters and notes", 512, {point(3, kMasterLevel, 0.5), noteOn(3, 60)}, {{1, 3, kMasterLevel}, {2, 3, 60}}},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    render(*engine, c.events, {c.frames});
    ASSERT_EQ(Seam::pushes.size(), c.sent.size()) << c.name;
    for (std::size_t k = 0; k < c.sent.size(); ++k) {
      EXPECT_EQ(Seam::pushes[k].kind, c.sent[k].kind) << c.name << " #" << k;
      EXPECT_EQ(Seam::pushes[k].at, c.sent[k].at) << c.name << " #" << k;
      EXPECT_EQ(Seam::pushes[k].a, c.sent[k].a) << c.name << " #" << k;
    }
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
  }
}

// Each host call is cut on its own: 300 frames give 128 + 128 + 44, and the single frame after
// them is a kernel block by itself. The short 44-frame block is not filled up from the next call,
// because the host needs its output at once.
TEST_F(SeamTest, HostBlockIsCutIntoKernelBlocksOfAtMost128Frames) {
  auto engine = seamEngine();
  ASSERT_TRUE(engine->setup(44100, 512));
  // The kernel has to run at 44100 itself here; behind the rate adapter the kernel frame counts
  // would not equal the host's.
  EXPECT_FALSE(engine->rateFallback());
  render(*engine, {}, {300, 1, 512});
  EXPECT_EQ(Seam::processFrames, (std::vector<uint32_t>{128, 128, 44, 1, 128, 128, 128, 128}));
}

// In a block of 300 frames the valid offsets are 0 to 299, so 300 is the first one past the end.
// The second render shows that these events are dropped for good and not kept for the next block.
TEST_F(SeamTest, EventsOutsideTheBlockAreDroppedUnsent) {
  auto engine = seamEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  engine->pushParamNormalized(kMasterLevel, 0.25, -1);
  engine->pushParamNormalized(kMasterLevel, 0.5, 300);
  engine->pushNoteOn(60, 0.8, -5, 0, 0);
  engine->pushNoteOn(61, 0.8, 300, 0, 0);
  render(*engine, {}, {300, 300});
  EXPECT_TRUE(Seam::pushes.empty());
  EXPECT_EQ(engine->paramValue(kMasterLevel), OSTRA_PARAMS[kMasterLevel].defaultPlain);
  EXPECT_TRUE(engine->lastOutputSilent());
}

// A host may pass changes in a call without samples or buffers. The queue is applied in offset
// order, so 0.25 at offset 0 is stored first and 0.5 at offset 3 replaces it. The kernel is not
// run, and the caller has to queue the changes again for it to receive them.
TEST_F(SeamTest, ZeroFrameCallStoresQueuedValuesAndSendsNothing) {
  auto engine = seamEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  render(*engine, {}, {64});
  const std::size_t pushesBefore = Seam::pushes.size();
  const int callsBefore = Seam::processCalls;
  engine->pushParamNormalized(kMasterLevel, 0.5, 3);
  engine->pushParamNormalized(kMasterLevel, 0.25, 0);  // sorted first: the later offset wins
  engine->pushParamNormalized(kOp1Coarse, normalizedFor(kOp1Coarse, 2), 0);
  engine->processBlock(nullptr, 0, nullptr, 0, 0);
  EXPECT_FALSE(engine->lastBlockFailed());
  EXPECT_EQ(engine->paramValue(kMasterLevel), 0.5);
  EXPECT_EQ(engine->paramValue(kOp1Coarse), 2);
  EXPECT_EQ(engine->queuedEventCount(), 0);
  EXPECT_EQ(Seam::pushes.size(), pushesBefore);
  EXPECT_EQ(Seam::processCalls, callsBefore);
  // nothing was marked for republication: the processor queues the changes again
  render(*engine, {}, {64});
  EXPECT_EQ(Seam::pushes.size(), pushesBefore);
}

struct SentAt {
  uint32_t kind;
  uint64_t frame;  // within the block
  uint32_t a;
};

// The expected frames count from the start of the block, while the seam's count from the start of
// the instance, so blockStart is added. The failed size check returns from this helper alone,
// before anything is indexed; the calling test goes on with its next case.
void expectPushes(const std::vector<Pushed>& got, uint64_t blockStart, const std::vector<SentAt>& want,
                  const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].kind, want[k].kind) << name << " #" << k;
    EXPECT_EQ(got[k].at, blockStart + want[k].frame) << name << " #" << k;
    EXPECT_EQ(got[k].a, want[k].a) << name << " #" << k;
  }
}

// Every event's frame below is its offset as the host gives it.
TEST_F(SeamTest, NotesOfAZeroFrameCallPlayAtFrameZeroOfTheNextBlock) {
  // Notes from a zero-frame call are held in offset order, then all play at frame 0: offsets -3,
  // 40 and 1000 give keys 61, 60, 62. Points at frame 0 of the next block go ahead of the held
  // notes, and that block's own notes follow them. Points at later offsets keep their frame.
  struct Case {
    const char* name;
    std::vector<Ev> before;                // a block of 64 frames
    std::vector<std::vector<Ev>> flushes;  // zero-frame calls; their points queued again after each
    bool setupAfter;
    std::vector<Ev> next;  // the next block, 64 frames
    std::vector<SentAt> sent;
  } const kCases[] = {
      {"a note-off ends the note", {noteOn(0, 60)}, {{noteOff(0, 60)}}, false, {}, {{3, 0, 60}}},
      {"at any offset of the call", {}, {{noteOn(40, 60), noteOff(-3, 61), noteOff(1000, 62)}}, false, {},
       {{3, 0, 61}, {2, 0, 60}, {3, 0, 62}}},
      {"its changes go first",
       {},
       {{point(0, kMasterLevel, 0.25), noteOn(0, 60), point(5, kOp1Coarse, normalizedFor(kOp1Coarse, 2))}},
       false,
       {},
       {{1, 0, kMasterLevel}, {2, 0, 60}, {1, 5, kOp1Coarse}}},
      {"before the next block's notes, after its changes",
       {noteOn(0, 60)},
       {{noteOff(0, 60)}},
       false,
       {point(0, kMasterLevel, 0.25), noteOn(0, 60)},
       {{1, 0, kMasterLevel}, {3, 0, 60}, {2, 0, 60}}},
      {"calls in a row keep their order", {}, {{noteOn(0, 60)}, {noteOff(0, 60)}, {noteOn(0, 62)}}, false, {},
       {{2, 0, 60}, {3, 0, 60}, {2, 0, 62}}},
      {"a setup empties the queue", {}, {{noteOn(0, 60)}}, true, {noteOn(0, 62), point(0, kMasterLevel, 0.25)},
       {{2, 0, 62}, {1, 0, kMasterLevel}}},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    for (const Ev& e : c.before) pushEvent(*engine, e, e.frame);
    render(*engine, {}, {64});
    for (const std::vector<Ev>& flush : c.flushes) {
      for (const Ev& e : flush) pushEvent(*engine, e, e.frame);
      engine->processBlock(nullptr, 0, nullptr, 0, 0);
      // This stands in for the processor, which repeats the parameter changes for the next block.
      // Notes are not queued again, as the engine carries them over itself and a second copy would
      // play twice.
      for (const Ev& e : flush)
        if (e.type == 0) pushEvent(*engine, e, e.frame);
    }
    if (c.setupAfter) {
      ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    }
    // Read after the optional setup, because creating an instance through the seam sets the frame
    // count back to 0.
    const uint64_t start = Seam::kernelFrames;
    const std::size_t first = Seam::pushes.size();
    for (const Ev& e : c.next) pushEvent(*engine, e, e.frame);
    render(*engine, {}, {64});
    expectPushes({Seam::pushes.begin() + static_cast<long>(first), Seam::pushes.end()}, start, c.sent, c.name);
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
  }
}

// Dropping a note-off would leave its note hanging, so it moves to the closest valid frame: -1
// becomes 0, and 256 in a 256-frame block becomes 255. Its place in the order is kept as well: an
// early one goes before a note-on at frame 0, so the new note is not cut off, and a late one goes
// after everything at the last frame.
TEST_F(SeamTest, NoteOffOutsideTheBlockEndsItsNoteAtTheNearestFrame) {
  // The extreme offsets would overflow if the engine added to or subtracted from them before
  // limiting them.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int frames;
    std::vector<Ev> events;
    std::vector<SentAt> sent;
  } const kCases[] = {
      {"just before", 256, {noteOff(-1, 60)}, {{3, 0, 60}}},
      {"far before", 256, {noteOff(kMin, 60)}, {{3, 0, 60}}},
      {"at the block's length", 256, {noteOff(256, 60)}, {{3, 255, 60}}},
      {"far after", 256, {noteOff(kMax, 60)}, {{3, 255, 60}}},
      {"in the last kernel block", 300, {noteOff(300, 60)}, {{3, 299, 60}}},
      {"before what lies at frame 0", 256, {noteOn(0, 60), noteOff(-1, 60)}, {{3, 0, 60}, {2, 0, 60}}},
      {"after what lies at the last frame", 256, {noteOff(256, 60), noteOn(255, 60)}, {{2, 255, 60}, {3, 255, 60}}},
      {"note-ons and points outside stay dropped", 256,
       {noteOn(-1, 61), noteOn(256, 62), point(-1, kMasterLevel, 0.25), point(256, kMasterLevel, 0.5)}, {}},
  };
  for (const Case& c : kCases) {
    Seam::reset();
    auto engine = seamEngine();
    ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    for (const Ev& e : c.events) pushEvent(*engine, e, e.frame);
    render(*engine, {}, {c.frames});
    expectPushes(Seam::pushes, 0, c.sent, c.name);
    EXPECT_EQ(engine->paramValue(kMasterLevel), OSTRA_PARAMS[kMasterLevel].defaultPlain) << c.name;
  }
}

TEST(KernelEngine, ExtraOutputChannelsCopyChannelZero) {
  const std::vector<Ev> timeline = {point(0, 160, 1.0), point(0, 158, 1.0), noteOn(0, 60), noteOn(10, 67)};
  auto stereo = realEngine();
  ASSERT_TRUE(stereo->setup(48000, 512));
  const Render want = render(*stereo, timeline, {512, 300});
  auto engine = realEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  const Render got = render(*engine, timeline, {512, 300}, 4);
  ASSERT_NE(firstNonZero(want.left()), -1);
  // If left and right were equal, the checks on channels 2 and 3 could not tell a copy of channel
  // 0 from a copy of channel 1.
  ASSERT_NE(firstDifference(want.right(), want.left()), -1) << "unison spread gives the channels their own output";
  EXPECT_EQ(firstDifference(got.left(), want.left()), -1);
  EXPECT_EQ(firstDifference(got.right(), want.right()), -1);
  EXPECT_EQ(firstDifference(got.channels[2], want.left()), -1);
  EXPECT_EQ(firstDifference(got.channels[3], want.left()), -1);

  // a null channel is skipped; a single channel gets the left one
  std::vector<float> left(512), third(512);
  // The null slot sits between two real channels, so the third one shows that skipping it does not
  // shift or stop the copying.
  float* outs[] = {left.data(), nullptr, third.data()};
  engine->pushNoteOn(60, 0.8, 0, 0, 0);
  engine->processBlock(nullptr, 0, outs, 3, 512);
  EXPECT_FALSE(engine->lastBlockFailed());
  EXPECT_NE(firstNonZero(left), -1);
  EXPECT_EQ(firstDifference(third, left), -1);
  float* mono[] = {left.data()};
  engine->processBlock(nullptr, 0, mono, 1, 512);
  EXPECT_FALSE(engine->lastBlockFailed());
}

// Setup already reports silence before any block has run. The note at 600 falls at offset 88 of
// the second block, so the flag has to change between two blocks of one render and describe only
// the latest.
TEST(KernelEngine, SilenceIsReportedPerBlock) {
  auto engine = realEngine();
  ASSERT_TRUE(engine->setup(48000, 512));
  EXPECT_TRUE(engine->lastOutputSilent()) << "setup reports silence";
  const Render got = render(*engine, {noteOn(600, 60)}, {512, 512});
  EXPECT_TRUE(got.silent[0]);
  EXPECT_FALSE(got.silent[1]);
}

}  // namespace
}  // namespace ostra::enginetest
