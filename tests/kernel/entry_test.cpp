// The exported entry points: handles and generations, statuses, the event
// queue, frame splitting, views, reset and destroy. Internal state is read
// through the instance table where the outside cannot see it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "instance_table.h"
#include "lyrane_kernel.h"
#include "params.h"

namespace {

using namespace ostra::kernel;

// A quiet NaN compares unequal to everything, itself included, so the cases using it show that the
// argument checks refuse it on purpose, not through a lucky comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 7.5 is exact in single precision, so samples can be compared with == to tell an unwritten frame
// from a rendered one.
constexpr float kSentinel = 7.5f;

// A handle is (generation - 1) * 32 + slot + 1, so 37 gives 36 % 32 = slot 4. The generation is
// dropped: 5 and 37 give the same slot, and 0 wraps around to slot 31.
uint32_t slotOf(uint32_t handle) { return (handle - 1) % MAX_INSTANCES; }

// The count starts at 99, which no test expects, so a count of 0 proves that the view call wrote
// it and did not just leave the struct alone.
struct View {
  float* data = nullptr;
  uint64_t count = 99;
};

View outputView(uint32_t handle) {
  View v;
  lyrane_kernel_output_view(handle, &v.data, &v.count);
  return v;
}

View inputView(uint32_t handle) {
  View v;
  lyrane_kernel_input_view(handle, &v.data, &v.count);
  return v;
}

// Starting the runtime afresh on both sides empties the instance table, so a test can expect its
// first handle to be 1 and need not destroy what it creates. The helpers look only at the slot of
// a handle, never at its generation.
class KernelEntry : public ::testing::Test {
 protected:
  void SetUp() override { lyrane_kernel_runtime_init(); }
  void TearDown() override { lyrane_kernel_runtime_init(); }

  // Asks for the one shape that the tests see accepted: 128 frames, no inputs, two outputs. A
  // result of 0 means that the create was refused.
  static uint32_t create(double rate = 48000) {
    return static_cast<uint32_t>(lyrane_kernel_create(rate, 128, 0, 2));
  }
  // Dereferences the slot's state pointer without checking the handle, so call it only with the
  // handle of a live instance.
  static ProcessorState& stateOf(uint32_t handle) { return *instanceTable().states[slotOf(handle)]; }
  static uint32_t queued(uint32_t handle) { return instanceTable().eventCounts[slotOf(handle)]; }
  // Takes a snapshot because the view points into storage that the next process, reset or create
  // in that slot overwrites.
  static std::vector<float> copyOut(uint32_t handle) {
    View v = outputView(handle);
    return std::vector<float>(v.data, v.data + v.count);
  }
  static void fillOut(uint32_t handle, float value) {
    View v = outputView(handle);
    for (uint64_t i = 0; i < v.count; ++i) v.data[i] = value;
  }
  // any non-zero sample in frames [from, to) of either channel
  static bool soundsIn(uint32_t handle, uint32_t from, uint32_t to) {
    // The channels lie one after the other, the right one starting MAX_FRAMES samples in, even
    // when a shorter block was rendered. Negative zero counts as silence, and `to` must not exceed
    // MAX_FRAMES.
    View v = outputView(handle);
    for (uint32_t f = from; f < to; ++f)
      if (v.data[f] != 0 || v.data[MAX_FRAMES + f] != 0) return true;
    return false;
  }
};

// One event is left queued and the output is copied first, so a collect that disturbed either
// would show. The final process proves that the instance still works.
TEST_F(KernelEntry, AbiVersionAndCollect) {
  EXPECT_EQ(lyrane_kernel_abi_version(), 2.0);
  uint32_t h = create();
  ASSERT_EQ(lyrane_kernel_push_event(h, 2, 0, 60, 1), 0);
  std::vector<float> before = copyOut(h);
  lyrane_kernel_collect();
  EXPECT_EQ(queued(h), 1u);
  EXPECT_EQ(copyOut(h), before);
  EXPECT_EQ(lyrane_kernel_process(h, 128), 0);
}

TEST_F(KernelEntry, HandlesFollowSlotsAndGenerations) {
  // An empty table hands out slots 0 to 31 in order, all at generation 1, so the handles run from
  // 1 to 32.
  for (uint32_t expected = 1; expected <= 32; ++expected) ASSERT_EQ(create(), expected);
  EXPECT_EQ(create(), 0u) << "33rd live instance";

  EXPECT_EQ(lyrane_kernel_destroy(5), 0);
  // The initialisers run in the order written, so all four calls are made here, while slot 4 is
  // still free. The loop below only compares the statuses they returned.
  struct Case {
    const char* name;
    double status;
  } const kStale[] = {
      {"second destroy", lyrane_kernel_destroy(5)},
      {"push_event", lyrane_kernel_push_event(5, 2, 0, 60, 1)},
      {"process", lyrane_kernel_process(5, 128)},
      {"reset", lyrane_kernel_reset(5)},
  };
  for (const Case& c : kStale) EXPECT_EQ(c.status, 1) << c.name;
  EXPECT_EQ(outputView(5).count, 0u);

  // Slot 4 is the only free one, and its generation rises from 1 to 2: (2 - 1) * 32 + 4 + 1 = 37.
  EXPECT_EQ(create(), 37u) << "slot 4 at generation 2";
  EXPECT_EQ(lyrane_kernel_push_event(5, 2, 0, 60, 1), 1) << "stale handle of a reused slot";
  EXPECT_EQ(lyrane_kernel_push_event(37 + 32, 2, 0, 60, 1), 1) << "generation not reached yet";

  // the lowest free slot wins
  EXPECT_EQ(lyrane_kernel_destroy(37), 0);
  // Slots 4 and 2 are now free, and slot 2 is taken first although it was freed last: 32 + 2 + 1 =
  // 35. Slot 4 follows with 2 * 32 + 4 + 1 = 69, the very handle refused above as not reached yet.
  EXPECT_EQ(lyrane_kernel_destroy(3), 0);
  EXPECT_EQ(create(), 35u);
  EXPECT_EQ(create(), 69u) << "slot 4 at generation 3";
}

// The last generation whose handle fits in 32 bits, then a handle that is not 0.
TEST_F(KernelEntry, GenerationsStopBeforeTheHandleOverflows) {
  // For slot 30 the last handle is 134217727 * 32 + 31 = 4294967295, the largest 32-bit value.
  // Slot 31 at that generation would give 4294967296, which wraps to 0, the value for a refused
  // create, so its last generation is one lower.
  struct Case {
    const char* name;
    uint32_t slot;
    uint32_t lastGeneration;
    uint32_t lastHandle;
  } const kCases[] = {
      {"slot 0", 0, 134217728u, 4294967265u},
      {"slot 30", 30, 134217728u, 4294967295u},
      {"slot 31", 31, 134217727u, 4294967264u},
  };
  for (const Case& c : kCases) {
    lyrane_kernel_runtime_init();
    // Create takes the lowest free slot, so the slots below must be occupied for the next create
    // to land in the slot under test.
    for (uint32_t s = 0; s < c.slot; ++s) ASSERT_NE(create(), 0u) << c.name;
    // Create advances the generation before it forms the handle, so storing one less than the last
    // makes the next create use exactly the last. Counting up to it by creating and destroying
    // would take over a hundred million rounds.
    instanceTable().generations[c.slot].store(c.lastGeneration - 1);
    const uint32_t last = create();
    EXPECT_EQ(last, c.lastHandle) << c.name;
    EXPECT_EQ(lyrane_kernel_process(last, 128), 0) << c.name;
    ASSERT_EQ(lyrane_kernel_destroy(last), 0) << c.name;
    // The value of the next handle is left open. It must only be non-zero, differ from the last
    // one and name the same slot, so that the old handle stays refused while the new one works.
    const uint32_t next = create();
    EXPECT_NE(next, 0u) << c.name;
    EXPECT_NE(next, last) << c.name;
    EXPECT_EQ(slotOf(next), c.slot) << c.name;
    EXPECT_EQ(lyrane_kernel_process(next, 128), 0) << c.name;
    EXPECT_EQ(lyrane_kernel_process(last, 128), 1) << c.name;
  }
}

// Handles 2 and 33 are both live when the runtime restarts. They have to be tried before the new
// creates, because generations restart too and the second create makes 2 valid again.
TEST_F(KernelEntry, RuntimeInitStartsAfresh) {
  ASSERT_EQ(create(), 1u);
  ASSERT_EQ(create(), 2u);
  lyrane_kernel_destroy(1);
  ASSERT_EQ(create(), 33u);
  lyrane_kernel_runtime_init();
  EXPECT_EQ(lyrane_kernel_process(2, 128), 1);
  EXPECT_EQ(lyrane_kernel_process(33, 128), 1);
  EXPECT_EQ(create(), 1u);
  EXPECT_EQ(create(), 2u);
}

// These arguments are refused before a slot is chosen, so every generation must still be 0. The
// runtime is not restarted between cases, so the closing create returns 1 only if none of them
// left a trace.
TEST_F(KernelEntry, CreateRefusalsBeforeTheSlotLeaveGenerationsAlone) {
  struct Case {
    const char* name;
    double rate;
    uint32_t frames, inputs, outputs;
  } const kCases[] = {
      {"rate 0", 0, 128, 0, 2},          {"rate -0", -0.0, 128, 0, 2},     {"rate -1", -1, 128, 0, 2},
      {"rate NaN", kNaN, 128, 0, 2},     {"rate +inf", kInf, 128, 0, 2},   {"rate -inf", -kInf, 128, 0, 2},
      {"0 frames", 48000, 0, 0, 2},      {"129 frames", 48000, 129, 0, 2}, {"one input", 48000, 128, 1, 2},
      {"one output", 48000, 128, 0, 1},  {"three outputs", 48000, 128, 0, 3},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(lyrane_kernel_create(c.rate, c.frames, c.inputs, c.outputs), 0) << c.name;
    for (uint32_t s = 0; s < MAX_INSTANCES; ++s)
      ASSERT_EQ(instanceTable().generations[s].load(), 0u) << c.name << ", slot " << s;
  }
  EXPECT_EQ(create(), 1u);
}

TEST_F(KernelEntry, CreateRefusedAfterPickingTheSlotAdvancesItsGeneration) {
  // These arguments pass the first checks, where 0 and 129 frames or an infinite rate already
  // fail, and are refused only once a slot has been picked. 1e39 lies above the largest float,
  // about 3.4e38.
  struct Case {
    const char* name;
    double rate;
    uint32_t frames;
  } const kCases[] = {
      {"64 frames", 48000, 64},
      {"127 frames", 48000, 127},
      // finite, but infinite once rounded to single precision
      {"rate beyond single precision", 1e39, 128},
  };
  for (const Case& c : kCases) {
    lyrane_kernel_runtime_init();
    EXPECT_EQ(lyrane_kernel_create(c.rate, c.frames, 0, 2), 0) << c.name;
    // The failed create used up generation 1 without giving out a handle. Handle 1, which would
    // have named it, must therefore be refused, and the next create gets generation 2: 32 + 0 + 1
    // = 33.
    EXPECT_EQ(instanceTable().generations[0].load(), 1u) << c.name;
    EXPECT_EQ(lyrane_kernel_process(1, 128), 1) << c.name << ": the slot stays free";
    EXPECT_EQ(create(), 33u) << c.name;
  }
}

TEST_F(KernelEntry, CreateRoundsTheRateToSinglePrecision) {
  // Floats near 44100 are 1/256 apart, so 44100.3 becomes 44100.30078125. The ASSERT_NE below
  // guards this choice: with a rate that a float holds exactly, the test could not notice missing
  // rounding.
  const double rate = 44100.3;
  uint32_t h = create(rate);
  ASSERT_NE(h, 0u);
  const double expected = static_cast<double>(static_cast<float>(rate));
  ASSERT_NE(expected, rate);
  EXPECT_EQ(stateOf(h).sampleRate, expected);
  EXPECT_EQ(stateOf(h).voice->sampleRate, expected);
  EXPECT_TRUE(stateOf(h).prepared);
}

TEST_F(KernelEntry, EveryEntryRefusesBadHandles) {
  ASSERT_EQ(create(), 1u);
  ASSERT_EQ(create(), 2u);
  ASSERT_EQ(lyrane_kernel_destroy(2), 0);
  // With no input channels, even a live instance has an input view of count 0 and a non-null
  // pointer. Refused handles must yield this same pointer for both views, so a caller never
  // receives null.
  float* empty = inputView(1).data;
  ASSERT_NE(empty, nullptr);
  struct Case {
    const char* name;
    // Handle 33 names slot 0, which is live but at generation 1, so only the generation can refuse
    // it. The largest handle maps to slot 30, which was never used.
    uint32_t handle;
  } const kCases[] = {
      {"0", 0}, {"destroyed", 2}, {"never created", 3}, {"later generation", 33}, {"largest", 0xFFFFFFFFu},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(lyrane_kernel_push_event(c.handle, 2, 0, 60, 1), 1) << c.name;
    EXPECT_EQ(lyrane_kernel_process(c.handle, 128), 1) << c.name;
    EXPECT_EQ(lyrane_kernel_reset(c.handle), 1) << c.name;
    EXPECT_EQ(lyrane_kernel_destroy(c.handle), 1) << c.name;
    View out = outputView(c.handle);
    EXPECT_EQ(out.count, 0u) << c.name;
    EXPECT_EQ(out.data, empty) << c.name;
    View in = inputView(c.handle);
    EXPECT_EQ(in.count, 0u) << c.name;
    EXPECT_EQ(in.data, empty) << c.name;
  }
  EXPECT_EQ(lyrane_kernel_process(1, 128), 0) << "the live instance is untouched";
}

// Callers may keep a view pointer: it depends on the slot alone and survives process, reset and
// even a new instance in that slot. Neighbouring slots lie 2 * 128 = 256 samples apart.
TEST_F(KernelEntry, ViewsPointIntoFixedStorage) {
  uint32_t a = create();
  uint32_t b = create();
  View va = outputView(a);
  View vb = outputView(b);
  ASSERT_EQ(va.count, 256u);
  ASSERT_EQ(vb.count, 256u);
  EXPECT_EQ(vb.data - va.data, 256);
  View in = inputView(a);
  EXPECT_EQ(in.count, 0u);
  EXPECT_NE(in.data, nullptr);

  lyrane_kernel_push_event(a, 2, 0, 60, 1);
  lyrane_kernel_process(a, 128);
  lyrane_kernel_reset(a);
  EXPECT_EQ(outputView(a).data, va.data) << "after process and reset";
  lyrane_kernel_destroy(a);
  EXPECT_EQ(create(), 33u);
  EXPECT_EQ(outputView(33).data, va.data) << "a new instance in the same slot";
}

TEST_F(KernelEntry, PushEventStatuses) {
  // The mixed rows pin the order of the checks: frame range (1), then kind and payload (2, or 3
  // for a non-finite parameter value), then a full queue (3), then frame order (4). Status 3 thus
  // has two causes, and an earlier frame on a full queue gives 3, not 4.
  struct Case {
    const char* name;
    uint32_t prefill;  // note-offs queued first, all at prefillFrame
    uint32_t prefillFrame;
    uint32_t kind, frame, a;
    double value;
    double status;
  } const kCases[] = {
      {"frame 127", 0, 0, 2, 127, 60, 1, 0},
      {"frame 128", 0, 0, 2, 128, 60, 1, 1},
      {"frame 128 before a bad kind", 0, 0, 9, 128, 60, 1, 1},
      {"parameter 163", 0, 0, 1, 0, 163, 5, 0},
      {"parameter 164", 0, 0, 1, 0, 164, 5, 2},
      {"parameter beyond single precision", 0, 0, 1, 0, 151, 1e39, 0},
      {"parameter NaN", 0, 0, 1, 0, 151, kNaN, 3},
      {"parameter +inf", 0, 0, 1, 0, 151, kInf, 3},
      {"parameter -inf", 0, 0, 1, 0, 151, -kInf, 3},
      {"note-on velocity 0", 0, 0, 2, 0, 60, 0, 0},
      {"note-on velocity 1", 0, 0, 2, 0, 127, 1, 0},
      {"note-on velocity 1.5", 0, 0, 2, 0, 60, 1.5, 2},
      {"note-on velocity -0.1", 0, 0, 2, 0, 60, -0.1, 2},
      {"note-on velocity NaN", 0, 0, 2, 0, 60, kNaN, 2},
      {"note-on velocity inf", 0, 0, 2, 0, 60, kInf, 2},
      {"note-on note 128", 0, 0, 2, 0, 128, 1, 2},
      {"note-off value 0", 0, 0, 3, 0, 60, 0, 0},
      {"note-off value -0", 0, 0, 3, 0, 60, -0.0, 0},
      {"note-off value 0.5", 0, 0, 3, 0, 60, 0.5, 2},
      {"note-off value NaN", 0, 0, 3, 0, 60, kNaN, 2},
      {"note-off note 128", 0, 0, 3, 0, 128, 0, 2},
      {"control change value 1", 0, 0, 4, 0, 127, 1, 0},
      {"control change 128", 0, 0, 4, 0, 128, 0.5, 2},
      {"control change value 1.5", 0, 0, 4, 0, 1, 1.5, 2},
      {"control change NaN", 0, 0, 4, 0, 1, kNaN, 2},
      {"kind 0", 0, 0, 0, 0, 60, 0, 2},
      {"kind 5", 0, 0, 5, 0, 60, 0, 2},
      {"65th event", 64, 0, 2, 0, 60, 1, 3},
      {"bad kind on a full queue", 64, 0, 5, 0, 60, 1, 2},
      {"earlier frame on a full queue", 64, 20, 2, 10, 60, 1, 3},
      {"frame 10 after frame 20", 1, 20, 2, 10, 60, 1, 4},
      {"frame 20 after frame 20", 1, 20, 2, 20, 60, 1, 0},
      {"frame 21 after frame 20", 1, 20, 2, 21, 60, 1, 0},
      {"bad kind at an earlier frame", 1, 20, 5, 10, 60, 1, 2},
      {"parameter NaN at an earlier frame", 1, 20, 1, 10, 151, kNaN, 3},
  };
  for (const Case& c : kCases) {
    lyrane_kernel_runtime_init();
    uint32_t h = create();
    // Note-offs with value 0 are valid at any frame of the block, so they fill the queue without
    // tripping the checks under test. A count of 64 fills it completely.
    for (uint32_t i = 0; i < c.prefill; ++i)
      ASSERT_EQ(lyrane_kernel_push_event(h, 3, c.prefillFrame, 60, 0), 0) << c.name << ", prefill " << i;
    EXPECT_EQ(lyrane_kernel_push_event(h, c.kind, c.frame, c.a, c.value), c.status) << c.name;
    // Only an accepted push may grow the queue. A refused one leaves the count at the number of
    // prefilled events.
    EXPECT_EQ(queued(h), c.prefill + (c.status == 0 ? 1u : 0u)) << c.name;
  }
}

TEST_F(KernelEntry, QueueHoldsEventsInPushOrder) {
  create();
  uint32_t h = create();  // slot 1: its queue starts at entry 64
  // The argument 151 belongs in the parameter column, while note and controller numbers go to the
  // eventA column. The column that a kind does not use must hold 0, as the expected rows show.
  ASSERT_EQ(lyrane_kernel_push_event(h, 1, 3, 151, 0.72), 0);
  ASSERT_EQ(lyrane_kernel_push_event(h, 2, 3, 60, 0.5), 0);
  ASSERT_EQ(lyrane_kernel_push_event(h, 4, 9, 7, 0.25), 0);
  ASSERT_EQ(lyrane_kernel_push_event(h, 3, 9, 60, 0), 0);
  struct Case {
    const char* name;
    uint32_t frame, kind, parameter;
    int32_t a;
    float value;
  } const kExpected[] = {
      {"parameter", 3, 1, 151, 0, 0.72f},
      {"note-on", 3, 2, 0, 60, 0.5f},
      {"control change", 9, 4, 0, 7, 0.25f},
      {"note-off", 9, 3, 0, 60, 0.0f},
  };
  const InstanceTable& t = instanceTable();
  ASSERT_EQ(t.eventCounts[1], 4u);
  for (uint32_t p = 0; p < 4; ++p) {
    const Case& c = kExpected[p];
    // The queues of all slots share one set of arrays, MAX_EVENTS entries per slot, so slot 1 uses
    // entries 64 to 67 here. In slot 0 a missing offset would go unnoticed.
    const uint32_t at = MAX_EVENTS + p;
    EXPECT_EQ(t.eventFrames[at], c.frame) << c.name;
    EXPECT_EQ(t.eventKinds[at], c.kind) << c.name;
    EXPECT_EQ(t.eventParameters[at], c.parameter) << c.name;
    EXPECT_EQ(t.eventA[at], c.a) << c.name;
    EXPECT_EQ(t.eventValues[at], c.value) << c.name;
  }
  EXPECT_EQ(t.eventCounts[0], 0u) << "the neighbour's queue";
}

// The default master level is the double 0.72, which differs from 0.72f widened to double. The
// comparison therefore fails both when the event is ignored and when the value skips the rounding.
TEST_F(KernelEntry, ParameterValuesArriveInSinglePrecision) {
  uint32_t h = create();
  ASSERT_EQ(lyrane_kernel_push_event(h, 1, 0, LYRANE_PARAM_MASTER_LEVEL, 0.72), 0);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  EXPECT_EQ(stateOf(h).voice->params[LYRANE_PARAM_MASTER_LEVEL], static_cast<double>(0.72f));
  EXPECT_EQ(queued(h), 0u);
}

// Within one frame every parameter goes before any note, whatever the push order.
TEST_F(KernelEntry, ParametersOfAFrameGoBeforeItsNotes) {
  struct Push {
    uint32_t kind, frame, a;
    double value;
  };
  // All three events fall on frame 32, so the block has to be split there. The two parameters, if
  // applied late, would leave the start of the note with a different sound.
  constexpr Push kNote{2, 32, 69, 1};
  constexpr Push kCoarse{1, 32, operatorParam(0, LYRANE_OP_COARSE), 3};
  constexpr Push kLevel{1, 32, LYRANE_PARAM_MASTER_LEVEL, 0.25};
  // Restarts the runtime for each render, so the push order is the only difference between
  // results. The checks are EXPECT, since gtest's ASSERT macros return without a value and cannot
  // be used in a function that returns one.
  auto render = [](std::initializer_list<Push> pushes) {
    lyrane_kernel_runtime_init();
    uint32_t h = create();
    for (const Push& p : pushes) EXPECT_EQ(lyrane_kernel_push_event(h, p.kind, p.frame, p.a, p.value), 0);
    EXPECT_EQ(lyrane_kernel_process(h, 128), 0);
    EXPECT_FALSE(soundsIn(h, 0, 32)) << "nothing sounds before the note's frame";
    return copyOut(h);
  };
  const std::vector<float> noteOnly = render({kNote});
  const std::vector<float> paramsFirst = render({kCoarse, kLevel, kNote});
  const std::vector<float> noteFirst = render({kNote, kCoarse, kLevel});
  const std::vector<float> mixed = render({kCoarse, kNote, kLevel});
  // Without this check the two comparisons below would also hold if the parameters had no effect
  // at all.
  EXPECT_NE(paramsFirst, noteOnly) << "the parameters must change the sound";
  EXPECT_EQ(noteFirst, paramsFirst);
  EXPECT_EQ(mixed, paramsFirst);

  // the plainest form: a level of 0 at the note's frame silences the whole block
  lyrane_kernel_runtime_init();
  uint32_t h = create();
  lyrane_kernel_push_event(h, 2, 0, 69, 1);
  lyrane_kernel_push_event(h, 1, 0, LYRANE_PARAM_MASTER_LEVEL, 0);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  EXPECT_FALSE(soundsIn(h, 0, 128));
}

// Events sharing a frame are handled once each, not once per position.
TEST_F(KernelEntry, EveryEventIsHandledOnce) {
  uint32_t h = create();
  // Three events share frame 0 and two share frame 5. Handling a frame's whole group again for
  // each of its events would make 3 * 3 + 2 * 2 = 13 presses instead of 5.
  const uint32_t frames[] = {0, 0, 0, 5, 5};
  uint32_t note = 60;
  for (uint32_t f : frames) ASSERT_EQ(lyrane_kernel_push_event(h, 2, f, note++, 1), 0);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  const VoiceEngineState& v = *stateOf(h).voice;
  EXPECT_EQ(v.heldCount[0], 5);
  // Five presses move the next stamp from 1 to 6. The stamp is checked beside the held count
  // because it also reveals a note that was pressed twice.
  EXPECT_EQ(v.counters[COUNTER_NEXT_NOTE_STAMP], 6) << "one press stamp per note-on";
}

// A block that is too long returns 1, the same status as a bad handle, and leaves the queue alone,
// so the caller can retry with a valid length. The retry with 128 frames plays the note that was
// queued before the failures.
TEST_F(KernelEntry, ProcessStatusesAndQueue) {
  uint32_t h = create();
  lyrane_kernel_push_event(h, 2, 0, 60, 1);
  EXPECT_EQ(lyrane_kernel_process(h, 129), 1);
  EXPECT_EQ(queued(h), 1u) << "129 frames keep the queue";
  EXPECT_EQ(lyrane_kernel_process(h, 0xFFFFFFFFu), 1);
  EXPECT_EQ(queued(h), 1u);
  EXPECT_EQ(lyrane_kernel_process(h, 128), 0);
  EXPECT_EQ(queued(h), 0u);
  EXPECT_TRUE(soundsIn(h, 0, 128));
}

TEST_F(KernelEntry, ProcessZeroFramesDropsTheQueue) {
  uint32_t h = create();
  // The output of a new instance is already zero, so without the sentinel a rendered block of
  // silence would look the same as no rendering at all.
  fillOut(h, kSentinel);
  lyrane_kernel_push_event(h, 2, 0, 60, 1);
  lyrane_kernel_push_event(h, 1, 5, LYRANE_PARAM_MASTER_LEVEL, 0.5);
  EXPECT_EQ(lyrane_kernel_process(h, 0), 0);
  EXPECT_EQ(queued(h), 0u);
  EXPECT_EQ(copyOut(h), std::vector<float>(256, kSentinel)) << "nothing rendered";
  EXPECT_EQ(stateOf(h).voice->params[LYRANE_PARAM_MASTER_LEVEL], 0.72) << "nothing applied";
  EXPECT_EQ(stateOf(h).voice->orderLength[0], 0);
}

TEST_F(KernelEntry, EventsBeyondTheBlockAreDropped) {
  uint32_t h = create();
  fillOut(h, kSentinel);
  // This event changes a parameter without making a sound, so the rendered part of the block must
  // be exactly 0 while the stored value proves that the event was applied.
  lyrane_kernel_push_event(h, 1, 50, LYRANE_PARAM_VOICE_POLYPHONY, 3);
  lyrane_kernel_push_event(h, 1, 100, LYRANE_PARAM_MASTER_LEVEL, 0.5);
  lyrane_kernel_push_event(h, 2, 100, 60, 1);
  EXPECT_EQ(lyrane_kernel_process(h, 64), 0);
  EXPECT_EQ(queued(h), 0u);
  const VoiceEngineState& v = *stateOf(h).voice;
  EXPECT_EQ(v.params[LYRANE_PARAM_VOICE_POLYPHONY], 3) << "frame 50 is inside the block";
  EXPECT_EQ(v.params[LYRANE_PARAM_MASTER_LEVEL], 0.72) << "frame 100 is not";
  EXPECT_EQ(v.orderLength[0], 0);

  // frames 0 to 63 are rewritten, 64 to 127 keep what they held
  View out = outputView(h);
  for (uint32_t ch = 0; ch < 2; ++ch)
    for (uint32_t f = 0; f < 128; ++f)
      ASSERT_EQ(out.data[ch * 128 + f], f < 64 ? 0.0f : kSentinel) << "channel " << ch << ", frame " << f;

  // Events past the end of a block are not carried over. If they were, the note pushed for frame
  // 100 would start in this block or a later one.
  EXPECT_EQ(lyrane_kernel_process(h, 128), 0);
  EXPECT_FALSE(soundsIn(h, 0, 128)) << "the dropped note never starts";
}

TEST_F(KernelEntry, FailedEventKeepsTheQueueUntilReset) {
  // Both events are accepted by push and fail only when process reaches them. The double 1e39 is
  // finite, so it passes the push check, but it is infinite by the time it is applied as a float.
  struct Case {
    const char* name;
    uint32_t kind, a;
    double value;
  } const kCases[] = {
      {"control change", 4, 1, 0.5},
      {"parameter infinite in single precision", 1, LYRANE_PARAM_MASTER_LEVEL, 1e39},
  };
  for (const Case& c : kCases) {
    lyrane_kernel_runtime_init();
    uint32_t h = create();
    fillOut(h, kSentinel);
    ASSERT_EQ(lyrane_kernel_push_event(h, 2, 0, 69, 1), 0) << c.name;
    ASSERT_EQ(lyrane_kernel_push_event(h, c.kind, 40, c.a, c.value), 0) << c.name;
    // A failed process keeps the whole queue, including the note before the failing event, so each
    // further call meets the same event and returns 2 again. Only the reset below ends this.
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(lyrane_kernel_process(h, 128), 2) << c.name << ", round " << round;
      EXPECT_EQ(queued(h), 2u) << c.name << ", round " << round;
    }
    // frames before the failing event stay rendered; the rest is untouched
    EXPECT_TRUE(soundsIn(h, 0, 40)) << c.name;
    View out = outputView(h);
    for (uint32_t f = 40; f < 128; ++f) {
      ASSERT_EQ(out.data[f], kSentinel) << c.name << ", frame " << f;
      ASSERT_EQ(out.data[128 + f], kSentinel) << c.name << ", frame " << f;
    }
    EXPECT_EQ(lyrane_kernel_reset(h), 0) << c.name;
    EXPECT_EQ(queued(h), 0u) << c.name;
    EXPECT_EQ(lyrane_kernel_process(h, 128), 0) << c.name;
  }
}

TEST_F(KernelEntry, ResetZeroesOutputAndRestoresDefaults) {
  uint32_t h = create(44100);
  lyrane_kernel_push_event(h, 1, 0, LYRANE_PARAM_MASTER_LEVEL, 0.5);
  lyrane_kernel_push_event(h, 1, 0, operatorParam(0, LYRANE_OP_COARSE), 2);
  lyrane_kernel_push_event(h, 2, 0, 60, 1);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  ASSERT_TRUE(soundsIn(h, 0, 128));
  // This event stays queued on purpose, so that the reset has something to clear. It also has
  // output to zero and changed parameters to restore, but it must keep the sample rate of 44100.
  lyrane_kernel_push_event(h, 2, 10, 64, 1);

  EXPECT_EQ(lyrane_kernel_reset(h), 0);
  EXPECT_EQ(copyOut(h), std::vector<float>(256, 0.0f));
  EXPECT_EQ(queued(h), 0u);
  const ProcessorState& s = stateOf(h);
  EXPECT_TRUE(s.prepared);
  EXPECT_EQ(s.sampleRate, 44100);
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) ASSERT_EQ(s.voice->params[i], parameterDefault(i)) << "index " << i;
  EXPECT_EQ(s.voice->orderLength[0], 0);

  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  EXPECT_FALSE(soundsIn(h, 0, 128)) << "no voice survives a reset";

  // a note after the reset sounds exactly as on a new instance
  lyrane_kernel_push_event(h, 2, 3, 67, 0.8);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  // The copy must be taken before the runtime restarts, because the fresh instance takes the same
  // slot and renders into the same storage.
  const std::vector<float> afterReset = copyOut(h);
  lyrane_kernel_runtime_init();
  uint32_t fresh = create(44100);
  lyrane_kernel_push_event(fresh, 2, 3, 67, 0.8);
  ASSERT_EQ(lyrane_kernel_process(fresh, 128), 0);
  EXPECT_EQ(copyOut(fresh), afterReset);
}

TEST_F(KernelEntry, DestroyLeavesTheOutputAndCreateZeroesIt) {
  uint32_t h = create();
  lyrane_kernel_push_event(h, 2, 0, 60, 1);
  ASSERT_EQ(lyrane_kernel_process(h, 128), 0);
  // Keeps the raw pointer because the view of a destroyed handle has count 0. Reading through it
  // after the destroy works since the storage belongs to the slot, not to the instance.
  float* data = outputView(h).data;
  const std::vector<float> last(data, data + 256);
  ASSERT_EQ(lyrane_kernel_destroy(h), 0);
  EXPECT_EQ(std::vector<float>(data, data + 256), last);
  ASSERT_EQ(create(), 33u);
  EXPECT_EQ(std::vector<float>(data, data + 256), std::vector<float>(256, 0.0f));
}

TEST_F(KernelEntry, NewInstanceStartsFromTheDefaults) {
  uint32_t h = create();
  const ProcessorState& s = stateOf(h);
  EXPECT_TRUE(s.prepared);
  EXPECT_EQ(s.sampleRate, 48000);
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) ASSERT_EQ(s.voice->params[i], parameterDefault(i)) << "index " << i;
  // The block record must agree with what the exported view reports: the same pointer, and 2
  // channels * 128 frames = 256 samples.
  const AudioBlock& b = instanceTable().blocks[slotOf(h)];
  EXPECT_EQ(b.capacity, 128);
  EXPECT_EQ(b.inputChannels, 0);
  EXPECT_EQ(b.outputChannels, 2);
  EXPECT_EQ(b.inputView.count, 0u);
  EXPECT_EQ(b.outputView.data, outputView(h).data);
  EXPECT_EQ(b.outputView.count, 256u);
  EXPECT_EQ(instanceTable().maximumBlockSizes[slotOf(h)], 128u);
}

}  // namespace
