// Setup refusals with their log records and standard-error lines, failed
// blocks in the realtime ring, the drain and the log's fixed capacity.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine_fixture.h"

namespace ostra::enginetest {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// This line follows the usual rejection only when the block is too large. A block of 0 gets the
// rejection alone, and the comparison of the whole captured text would notice an extra line.
const char kCeilingLine[] =
    "ostra-plugin-shell: maxBlockFrames exceeds the 16384-frame ceiling; render long fixtures as a LOOP of "
    "<=16384-frame blocks rather than declaring the whole fixture as one block\n";

// The rejection line quotes the rate as it was passed, such as 4e-07 or 4000000.5. The FIFO case
// is different: rate and block size are each acceptable, only their combination is refused, and
// nothing goes to standard error.
TEST(EngineSetup, RefusedFormatsPostOneRecordAndExplainOnStandardError) {
  struct Case {
    const char* name;
    double rate;
    int block;
    const char* message;
    std::string stderrText;
  } const kCases[] = {
      {"rate 0", 0, 512, "host processing configuration is invalid",
       "ostra-plugin-shell: rejected host format (sampleRate=0, maxBlockFrames=512)\n"},
      {"rate NaN", std::numeric_limits<double>::quiet_NaN(), 512, "host processing configuration is invalid",
       "ostra-plugin-shell: rejected host format (sampleRate=nan, maxBlockFrames=512)\n"},
      {"rate above 4 MHz", 4000000.5, 512, "host processing configuration is invalid",
       "ostra-plugin-shell: rejected host format (sampleRate=4000000.5, maxBlockFrames=512)\n"},
      {"rate below a millionth", 4e-7, 512, "host processing configuration is invalid",
       "ostra-plugin-shell: rejected host format (sampleRate=4e-07, maxBlockFrames=512)\n"},
      {"block 0", 48000, 0, "host processing configuration is invalid",
       "ostra-plugin-shell: rejected host format (sampleRate=48000, maxBlockFrames=0)\n"},
      {"block 16385", 48000, 16385, "host processing configuration is invalid",
       std::string("ostra-plugin-shell: rejected host format (sampleRate=48000, maxBlockFrames=16385)\n") +
           kCeilingLine},
      // 16384 frames at 750 Hz are 1048576 kernel frames: past the FIFO ceiling with the margin
      {"FIFO too large", 750, 16384, "host rate requires unsupported SRC FIFO capacity", ""},
  };
  for (const Case& c : kCases) {
    // A fresh engine for each case makes the expected count and sequence number exactly 1.
    auto engine = realEngine();
    // Googletest allows one capture of standard error at a time, so each one is closed right after
    // the setup call and before the checks that follow.
    CaptureStderr();
    const bool ok = engine->setup(c.rate, c.block);
    EXPECT_EQ(GetCapturedStderr(), c.stderrText) << c.name;
    EXPECT_FALSE(ok) << c.name;
    EXPECT_FALSE(engine->isReady()) << c.name;
    const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
    // An assertion, because the checks below read record 0 and would compare an unused slot if
    // nothing was posted.
    ASSERT_EQ(log.record_count, 1u) << c.name;
    EXPECT_EQ(log.records[0].sequence, 1u) << c.name;
    EXPECT_EQ(log.records[0].code, 14u) << c.name;
    EXPECT_EQ(log.records[0].severity, 2) << c.name;
    EXPECT_EQ(log.records[0].phase, 5) << c.name;
    EXPECT_STREQ(log.records[0].message, c.message) << c.name;
    EXPECT_STREQ(log.records[0].detail, "") << c.name;
    // A record of severity 2 counts as an error, so the only record is also the first error.
    EXPECT_EQ(log.first_error_sequence, 1u) << c.name;
  }
}

// At 751 Hz a block of 16384 frames needs about 1047180 kernel frames, just under the 1048576 that
// 750 Hz needs and is refused for. A rate of 44100.0000004 loses its last digits to rounding,
// while 44100.25 is kept.
TEST(EngineSetup, AcceptedFormats) {
  struct Case {
    const char* name;
    double rate;
    int block;
    double storedRate;
  } const kCases[] = {
      {"rounded to a millionth of a hertz", 44100.0000004, 512, 44100},
      {"kept to a millionth of a hertz", 44100.25, 512, 44100.25},
      {"largest block", 96000, 16384, 96000},
      {"FIFO just fits", 751, 16384, 751},
      {"single frame blocks", 48000, 1, 48000},
  };
  for (const Case& c : kCases) {
    auto engine = realEngine();
    EXPECT_TRUE(engine->setup(c.rate, c.block)) << c.name;
    EXPECT_TRUE(engine->isReady()) << c.name;
    // Exact comparison works here because 44100 and 44100.25 have exact double values.
    EXPECT_EQ(engine->currentSampleRate(), c.storedRate) << c.name;
    EXPECT_EQ(engine->currentMaxBlockFrames(), c.block) << c.name;
    EXPECT_EQ(engine->diagnosticLog().record_count, 0u) << c.name;
    EXPECT_FALSE(engine->rateFallback()) << c.name << ": the kernel plays every rate";
    EXPECT_EQ(engine->latencySamples(), 0u) << c.name;
  }
}

// The failed call leaves the rate and block size of the good setup readable, so those getters do
// not tell whether the engine can play. Only isReady() and the block result do, and a later good
// setup brings the engine back.
TEST(EngineSetup, RefusalAfterAGoodSetupLeavesTheEngineUnready) {
  auto engine = realEngine();
  ASSERT_TRUE(engine->setup(44100, 512));
  // The capture only keeps the expected rejection line out of the test output; its text is checked
  // in the refusal test above.
  CaptureStderr();
  EXPECT_FALSE(engine->setup(48000, 0));
  GetCapturedStderr();
  EXPECT_EQ(engine->currentSampleRate(), 44100) << "nothing else changes";
  EXPECT_EQ(engine->currentMaxBlockFrames(), 512);
  // Filled with 1 so that zeros afterwards prove the failed block cleared the buffers.
  std::vector<float> left(64, 1.0f), right(64, 1.0f);
  float* outs[] = {left.data(), right.data()};
  engine->processBlock(nullptr, 0, outs, 2, 64);
  EXPECT_TRUE(engine->lastBlockFailed());
  EXPECT_TRUE(allZero(left, 0, 64) && allZero(right, 0, 64));
  ASSERT_TRUE(engine->setup(48000, 512));
  engine->processBlock(nullptr, 0, outs, 2, 64);
  EXPECT_FALSE(engine->lastBlockFailed());
}

TEST_F(SeamTest, KernelThatRefusesEveryRateFailsTheSetup) {
  // The flag is static and shared by the engines made through the seam, so it must be set before
  // setup asks for a kernel.
  Seam::refuseAll = true;
  auto engine = seamEngine();
  CaptureStderr();
  EXPECT_FALSE(engine->setup(44100, 512));
  EXPECT_EQ(GetCapturedStderr(), "ostra-plugin-shell: kernel setup failed at 44100 Hz\n");
  EXPECT_FALSE(engine->isReady());
  EXPECT_FALSE(engine->rateFallback());
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  // One failed setup leaves two records here: first the failed creation, then the finding that no
  // kernel is available. The first error stays at the earlier one.
  ASSERT_EQ(log.record_count, 2u);
  EXPECT_EQ(log.records[0].code, 1u);
  EXPECT_EQ(log.records[0].severity, 3);
  EXPECT_EQ(log.records[0].phase, 5);
  EXPECT_STREQ(log.records[0].message, "product kernel instance creation failed");
  EXPECT_EQ(log.records[1].sequence, 2u);
  EXPECT_EQ(log.records[1].code, 15u);
  EXPECT_EQ(log.records[1].severity, 3);
  EXPECT_STREQ(log.records[1].message, "kernel runtime is unavailable after setup");
  EXPECT_EQ(log.first_error_sequence, 1u);
}

// For drained records the message points into the engine's log, so a Drained must not be used
// after its engine is gone.
struct Drained {
  uint32_t code;
  uint8_t severity;
  const char* message;
};

// Runs one block and drains the ring into the log.
std::vector<Drained> failedBlockRecords(KernelEngine& engine, float* const* outputs, int numOutputs, int frames) {
  engine.processBlock(nullptr, 0, outputs, numOutputs, frames);
  // The failure reaches the log only through this drain; processBlock itself just posts to the
  // ring.
  engine.drainRuntimeDiagnostics();
  std::vector<Drained> out;
  const ostra_runtime_diagnostic_ring& log = engine.diagnosticLog();
  // The loop goes over the whole log and expects phase 7 throughout, so the engine passed in must
  // not hold records from a refused setup, which carry phase 5.
  for (uint32_t k = 0; k < log.record_count; ++k) {
    EXPECT_EQ(log.records[k].phase, 7);
    EXPECT_STREQ(log.records[k].detail, "audio callback");
    out.push_back({log.records[k].code, log.records[k].severity, log.records[k].message});
  }
  return out;
}

// The same failure code 4 comes with severity 3 when the engine was never set up and with 2 when a
// ready engine gets a bad call. Null channels are no failure, and a refused note is reported while
// its block still succeeds.
TEST(EngineRealtimeRing, BlockFailuresAreDrainedAsRecords) {
  std::vector<float> left(1024, 1.0f), right(1024, 1.0f);
  float* outs[] = {left.data(), right.data()};
  float* nulls[] = {nullptr, nullptr};
  const char* kFailed = "audio process callback failed; output was cleared";
  struct Case {
    const char* name;
    bool setUp;
    float* const* outputs;
    int numOutputs;
    int frames;
    int pitch;  // a note queued first, -1 for none
    // A null message means that no record is expected.
    Drained want;
    bool failed;
  } const kCases[] = {
      {"not ready", false, outs, 2, 64, -1, {4, 3, kFailed}, true},
      {"block above the maximum", true, outs, 2, 1024, -1, {4, 2, kFailed}, true},
      {"no output list", true, nullptr, 2, 64, -1, {4, 2, kFailed}, true},
      {"no output channel", true, outs, 0, 64, -1, {4, 2, kFailed}, true},
      {"null channels render", true, nulls, 2, 64, -1, {0, 0, nullptr}, false},
      {"note refused by the kernel", true, outs, 2, 64, 200, {22, 2, "runtime diagnostic observed on the audio callback"},
       false},
  };
  for (const Case& c : kCases) {
    auto engine = realEngine();
    if (c.setUp) {
      ASSERT_TRUE(engine->setup(48000, 512)) << c.name;
    }
    if (c.pitch >= 0) engine->pushNoteOn(c.pitch, 0.8, 0, 0, 0);
    // The buffers are shared by the cases, so zeros left by an earlier one would make the clearing
    // check pass by accident.
    std::fill(left.begin(), left.end(), 1.0f);
    const std::vector<Drained> got = failedBlockRecords(*engine, c.outputs, c.numOutputs, c.frames);
    EXPECT_EQ(engine->lastBlockFailed(), c.failed) << c.name;
    // This matters for the note case: the refused note must have left the queue, or it would be
    // tried again in the next block.
    EXPECT_EQ(engine->queuedEventCount(), 0) << c.name;
    if (c.want.message == nullptr) {
      EXPECT_TRUE(got.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].code, c.want.code) << c.name;
    EXPECT_EQ(got[0].severity, c.want.severity) << c.name;
    EXPECT_STREQ(got[0].message, c.want.message) << c.name;
    if (c.failed) {
      EXPECT_TRUE(engine->lastOutputSilent()) << c.name;
      // Only cases that really passed the buffers can expect them cleared. For the block above the
      // maximum this covers all 1024 frames, although setup allowed 512.
      if (c.outputs == outs && c.numOutputs > 0) {
        EXPECT_TRUE(allZero(left, 0, c.frames)) << c.name << ": cleared";
      }
    }
  }
}

// Codes 4 and 2 have texts of their own, while 22 and 26 share the general one. Order and severity
// pass through the ring unchanged.
TEST(EngineRealtimeRing, DrainNamesEachCodeAndLeavesAnEmptyRingAlone) {
  auto engine = realEngine();
  engine->drainRuntimeDiagnostics();
  ostra_runtime_diagnostic_ring before = engine->diagnosticLog();
  engine->drainRuntimeDiagnostics();
  // Comparing the whole structure also covers the counters, so an empty drain may not even use up
  // a sequence number.
  EXPECT_EQ(std::memcmp(&before, &engine->diagnosticLog(), sizeof before), 0);

  engine->recordRealtimeDiagnostic(4, 2, 7);
  engine->recordRealtimeDiagnostic(2, 2, 7);
  engine->recordRealtimeDiagnostic(22, 2, 7);
  engine->recordRealtimeDiagnostic(26, 1, 7);
  engine->drainRuntimeDiagnostics();
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  ASSERT_EQ(log.record_count, 4u);
  EXPECT_STREQ(log.records[0].message, "audio process callback failed; output was cleared");
  EXPECT_STREQ(log.records[1].message, "sample-rate adapter failed; output was cleared");
  EXPECT_STREQ(log.records[2].message, "runtime diagnostic observed on the audio callback");
  EXPECT_STREQ(log.records[3].message, "runtime diagnostic observed on the audio callback");
  EXPECT_EQ(log.records[3].severity, 1);
  EXPECT_EQ(log.dropped_count, 0u);
  // The snapshot is taken again after the four records, to show that a drain empties the ring and
  // does not post them twice.
  before = log;
  engine->drainRuntimeDiagnostics();
  EXPECT_EQ(std::memcmp(&before, &engine->diagnosticLog(), sizeof before), 0);
}

TEST(EngineRealtimeRing, FortyFailedBlocksKeepThirtyTwoAndCountTheRest) {
  auto engine = realEngine();  // never set up: every block fails
  std::vector<float> left(64), right(64);
  float* outs[] = {left.data(), right.data()};
  // Nothing is drained in between, so 32 failures fill the ring and the other 8 are merged into
  // one overflow record.
  for (int b = 0; b < 40; ++b) engine->processBlock(nullptr, 0, outs, 2, 64);
  engine->drainRuntimeDiagnostics();
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  ASSERT_EQ(log.record_count, 32u);
  for (uint32_t k = 0; k < 32; ++k) {
    EXPECT_EQ(log.records[k].sequence, k + 1) << k;
    EXPECT_EQ(log.records[k].code, 4u) << k;
    EXPECT_EQ(log.records[k].severity, 3) << k;
  }
  // the overflow record comes 33rd, where the log is full: only its sequence shows
  EXPECT_EQ(log.dropped_count, 1u);
  // Sequences 1 to 32 are stored and the overflow record takes 33, so 34 is next. The drop count
  // is 1 because it counts records the log could not store, not the 8 lost failures.
  EXPECT_EQ(log.next_sequence, 34u);

  // the ring is free again: more failures are posted and counted as drops in the log
  engine->processBlock(nullptr, 0, outs, 2, 64);
  engine->drainRuntimeDiagnostics();
  // The reference shows the engine's live log, so the new counts appear without fetching it again.
  // The extra failure used up sequence 34.
  EXPECT_EQ(log.dropped_count, 2u);
  EXPECT_EQ(log.next_sequence, 35u);
}

TEST(EngineLog, ThirtyThirdRecordIsCountedButNotStored) {
  auto engine = realEngine();
  // Severity 0 fills the log without setting a first error, so the later check for 0 depends only
  // on the two dropped records.
  for (int k = 0; k < 32; ++k) engine->recordDiagnostic(5, 0, 7, "info", nullptr);
  engine->recordDiagnostic(14, 2, 5, "thirty-third", "x");
  engine->recordDiagnostic(14, 2, 5, "thirty-fourth", "y");
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  EXPECT_EQ(log.record_count, 32u);
  EXPECT_EQ(log.records[31].sequence, 32u);
  EXPECT_EQ(log.dropped_count, 2u);
  EXPECT_EQ(log.next_sequence, 35u) << "the dropped records used up 33 and 34";
  EXPECT_EQ(log.first_error_sequence, 0u) << "only stored records count as the first error";
}

// The first record has severity 1, which is not an error, so the first error is sequence 2. The
// more severe record after it does not replace that number.
TEST(EngineLog, FirstErrorSequenceAndTextLimits) {
  auto engine = realEngine();
  const std::string longMessage(300, 'm');
  const std::string longDetail(200, 'd');
  engine->recordDiagnostic(25, 1, 7, "warning", nullptr);
  // Long texts are cut, not refused: 300 characters become 191 and 200 become 127.
  engine->recordDiagnostic(14, 2, 5, longMessage.c_str(), longDetail.c_str());
  engine->recordDiagnostic(1, 3, 5, nullptr, "later fatal");
  const ostra_runtime_diagnostic_ring& log = engine->diagnosticLog();
  ASSERT_EQ(log.record_count, 3u);
  EXPECT_EQ(log.first_error_sequence, 2u);
  EXPECT_EQ(std::string(log.records[1].message), longMessage.substr(0, 191));
  EXPECT_EQ(std::string(log.records[1].detail), longDetail.substr(0, 127));
  EXPECT_STREQ(log.records[0].detail, "");
  // A null message or detail is stored as an empty string, so readers of the log need no null
  // check.
  EXPECT_STREQ(log.records[2].message, "");
}

}  // namespace
}  // namespace ostra::enginetest
