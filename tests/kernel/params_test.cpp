// Parameter addressing and the processor records: keys, indices and defaults
// of the 164 parameters, applyParameter, prepare, reset and the voice record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "params.h"
#include "processor.h"
#include "voice_state.h"

namespace {

using namespace ostra::kernel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One expected parameter. Its position in the vector is the parameter's index, so the index itself
// is not stored here.
struct Row {
  std::string key;
  double defaultValue;
};

// The 164 keys and defaults, written out independently of the kernel's tables.
std::vector<Row> expectedRows() {
  // These carry an explicit index because they sit in two runs, 0 to 18 and 151 to 163, on either
  // side of the operator block.
  struct Global {
    int index;
    const char* key;
    double value;
  } const globals[] = {
      {0, "voice.algorithm", 1},       {1, "voice.feedback", 0},          {2, "voice.oscKeySync", 1},
      {3, "pitch.rate1", 99},          {4, "pitch.rate2", 99},            {5, "pitch.rate3", 99},
      {6, "pitch.rate4", 99},          {7, "pitch.level1", 50},           {8, "pitch.level2", 50},
      {9, "pitch.level3", 50},         {10, "pitch.level4", 50},          {11, "lfo.speed", 35},
      {12, "lfo.delay", 0},            {13, "lfo.pitchModDepth", 0},      {14, "lfo.ampModDepth", 0},
      {15, "lfo.pitchModSensitivity", 3}, {16, "lfo.waveform", 4},        {17, "lfo.sync", 1},
      {18, "voice.transpose", 24},     {151, "master.level", 0.72},       {152, "voice.mode", 0},
      {153, "voice.polyphony", 12},    {154, "voice.notePriority", 0},    {155, "portamento.mode", 0},
      {156, "portamento.time", 0.08},  {157, "portamento.glissando", 0},  {158, "unison.voices", 1},
      {159, "unison.detune", 12},      {160, "unison.spread", 0.65},      {161, "pitchBend.range", 2},
      {162, "pitchBend.value", 0},     {163, "tuning.master", 0},
  };
  // Here the position is the offset inside one operator's block, so the order matters: outputLevel
  // is entry 17 and detune, the last, is entry 21. Moving an entry shifts the expected index of
  // every field after it.
  struct Field {
    const char* name;
    double value;
  } const fields[] = {
      {"enabled", 1},   {"rate1", 99},       {"rate2", 99},         {"rate3", 99},
      {"rate4", 99},    {"level1", 99},      {"level2", 99},        {"level3", 99},
      {"level4", 0},    {"breakpoint", 39},  {"leftDepth", 0},      {"rightDepth", 0},
      {"leftCurve", 0}, {"rightCurve", 0},   {"rateScaling", 0},    {"ampModSensitivity", 0},
      {"keyVelocitySensitivity", 0},         {"outputLevel", 0},    {"oscMode", 0},
      {"coarse", 1},    {"fine", 0},         {"detune", 0},
  };
  // 19 globals below the operators, 6 times 22 operator fields and 13 globals above them make 164,
  // so the two loops together fill every row.
  std::vector<Row> rows(164);
  for (const Global& g : globals) rows[static_cast<std::size_t>(g.index)] = {g.key, g.value};
  // Operators count from 1 in the keys but from 0 in the layout, hence op - 1. For example,
  // op3.outputLevel lands at 19 + 22 * 2 + 17 = 80, and op6.detune at 19 + 22 * 5 + 21 = 150,
  // right below master.level.
  for (int op = 1; op <= 6; ++op)
    for (int f = 0; f < 22; ++f)
      rows[static_cast<std::size_t>(19 + 22 * (op - 1) + f)] = {
          "op" + std::to_string(op) + "." + fields[f].name, fields[f].value};
  // Row 36 is op1.outputLevel. This has to follow the loop, which has just written the shared
  // default 0 there.
  rows[19 + 17].defaultValue = 99;  // only operator 1 is audible
  return rows;
}

// Turns a refused index into a text that is no parameter's key, so a refusal and a wrong key both
// show up in a plain string comparison.
std::string keyOf(int index) {
  char buffer[64];
  if (!parameterKey(index, buffer, sizeof buffer)) return "<none>";
  return buffer;
}

// A state from createState has to go back through destroyState, not delete. StatePtr sees to that
// even when a failed ASSERT leaves the test early.
struct StateDeleter {
  void operator()(ProcessorState* s) const { destroyState(s); }
};
using StatePtr = std::unique_ptr<ProcessorState, StateDeleter>;

StatePtr newState() { return StatePtr(createState()); }

// For records a test obtains straight from lyraneInitVoice. The record inside a ProcessorState
// must not be given to this deleter, since the tests leave that one to the state.
struct VoiceDeleter {
  void operator()(VoiceEngineState* v) const { lyraneFreeVoice(v); }
};

// The comparison is exact, so a default such as 0.72 must be stored as that very double; a trip
// through float would fail. An ASSERT here ends only this helper, and the calling test goes on.
// The text in what tells the callers apart in the failure output.
void expectDefaultParams(const VoiceEngineState& v, const char* what) {
  const std::vector<Row> rows = expectedRows();
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i)
    ASSERT_EQ(v.params[i], rows[static_cast<std::size_t>(i)].defaultValue) << what << ", index " << i;
}

// Goes from index to key and back to the index, so the two directions cannot drift apart
// unnoticed.
TEST(KernelParams, KeysAndDefaultsOfEveryIndex) {
  const std::vector<Row> rows = expectedRows();
  std::set<std::string> seen;
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) {
    const Row& row = rows[static_cast<std::size_t>(i)];
    ASSERT_EQ(keyOf(i), row.key) << "index " << i;
    ASSERT_EQ(parameterDefault(i), row.defaultValue) << row.key;
    ASSERT_EQ(parameterIndexFor(row.key), i) << row.key;
    seen.insert(row.key);
  }
  // A key used for two indices would be inserted once only and leave the set smaller than 164.
  EXPECT_EQ(seen.size(), 164u);
  EXPECT_EQ(keyOf(-1), "<none>");
  EXPECT_EQ(keyOf(164), "<none>");
  // Eight bytes hold neither "voice.algorithm" (15 characters and the NUL) nor "op1.enabled" (11
  // and the NUL). Index 0 tries a global key and index 19 an operator key, which is put together
  // from a number and a field name.
  char tiny[8];
  EXPECT_FALSE(parameterKey(0, tiny, sizeof tiny)) << "a buffer too small for the key";
  EXPECT_FALSE(parameterKey(19, tiny, sizeof tiny)) << "a buffer too small for an operator key";
}

TEST(KernelParams, KeyLookups) {
  struct Case {
    const char* key;
    // In all three columns -1 means that the key was not found.
    int global;       // globalParameterIndexFor
    double op;        // operatorParameterIndexFor
    int any;          // parameterIndexFor
  } const kCases[] = {
      {"voice.algorithm", 0, -1, 0},
      {"master.level", 151, -1, 151},
      {"tuning.master", 163, -1, 163},
      {"voice.transpose", 18, -1, 18},
      {"Voice.algorithm", -1, -1, -1},
      {"voice.algorithm ", -1, -1, -1},
      {"voice", -1, -1, -1},
      {"", -1, -1, -1},
      {"op1.enabled", -1, 19, 19},
      {"op2.rate1", -1, 42, 42},
      {"op3.rate2", -1, 65, 65},
      {"op3.outputLevel", -1, 80, 80},
      {"op6.detune", -1, 150, 150},
      {"op7.enabled", -1, -1, -1},
      {"op0.enabled", -1, -1, -1},
      {"op01.enabled", -1, -1, -1},
      {"op1.Enabled", -1, -1, -1},
      {"Op1.enabled", -1, -1, -1},
      {"op1.enabled ", -1, -1, -1},
      {" op1.enabled", -1, -1, -1},
      {"op1.enable", -1, -1, -1},
      {"op1.", -1, -1, -1},
      {"op1", -1, -1, -1},
      {"op1:enabled", -1, -1, -1},
  };
  // A valid key is known to just one of the two specialised lookups, and parameterIndexFor must
  // return that one's answer. The near misses show that matching is exact: case, surrounding
  // spaces, a leading zero in the operator number and a shortened field name all lead to -1.
  for (const Case& c : kCases) {
    EXPECT_EQ(globalParameterIndexFor(c.key), c.global) << '"' << c.key << '"';
    EXPECT_EQ(operatorParameterIndexFor(c.key), c.op) << '"' << c.key << '"';
    EXPECT_EQ(parameterIndexFor(c.key), c.any) << '"' << c.key << '"';
  }
  // lengths travel with the key: a NUL inside is part of it
  EXPECT_EQ(operatorParameterIndexFor(std::string_view("op1.enabled\0", 12)), -1);
  // "master.level" has 12 characters, so a length of 13 takes in the NUL. A lookup that compared
  // as C strings would stop before it and wrongly report 151.
  EXPECT_EQ(globalParameterIndexFor(std::string_view("master.level\0", 13)), -1);
}

TEST(KernelParams, SetParameterByKey) {
  StatePtr s = newState();
  EXPECT_TRUE(setParameter(*s, "op3.outputLevel", 42));
  EXPECT_EQ(s->voice->params[80], 42);
  EXPECT_TRUE(setParameter(*s, "master.level", 0.5));
  EXPECT_EQ(s->voice->params[151], 0.5);
  // Differs from the valid key only in its first letter. The check of params[151] below shows that
  // the refused call left the earlier 0.5 in place.
  EXPECT_FALSE(setParameter(*s, "Master.level", 0.1));
  EXPECT_FALSE(setParameter(*s, "op7.enabled", 0));
  EXPECT_EQ(s->voice->params[151], 0.5);
}

// The index arrives as a double, so fractions, NaN and infinities have to be turned away before it
// can address the array. 162.9999 is there because truncating would quietly make it 162 and
// rounding 163.
TEST(KernelParams, ApplyParameterRefusals) {
  struct Case {
    const char* name;
    double index;
    double value;
  } const kCases[] = {
      {"index 164", 164, 1},          {"index -1", -1, 1},           {"index 3.5", 3.5, 1},
      {"index NaN", kNaN, 1},         {"index +inf", kInf, 1},       {"index 1e10", 1e10, 1},
      {"index 162.9999", 162.9999, 1}, {"value NaN", 151, kNaN},     {"value +inf", 151, kInf},
      {"value -inf", 0, -kInf},
  };
  StatePtr s = newState();
  // One snapshot serves all cases, because no refused call may change anything. Comparing the
  // whole record, not just params, also catches a stray write outside the parameter array.
  auto before = std::make_unique<VoiceEngineState>(*s->voice);
  for (const Case& c : kCases) {
    EXPECT_FALSE(applyParameter(*s, c.index, c.value)) << c.name;
    ASSERT_EQ(std::memcmp(before.get(), s->voice, sizeof(VoiceEngineState)), 0) << c.name << " changed the state";
  }
  // The two ends of the index range are accepted, and the values are stored as given, the negative
  // one included.
  EXPECT_TRUE(applyParameter(*s, 163, -3));
  EXPECT_EQ(s->voice->params[163], -3);
  EXPECT_TRUE(applyParameter(*s, 0, 32));
  EXPECT_EQ(s->voice->params[0], 32);
}

TEST(KernelParams, ApplyingTheDefaultsToAFreshState) {
  StatePtr s = newState();
  // overwrite first, so that only the applied values can pass
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) s->voice->params[i] = -7;
  // None of these defaults is -7, so an index that applyParameter accepted without storing would
  // fail the final comparison.
  const std::vector<Row> rows = expectedRows();
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i)
    ASSERT_TRUE(applyParameter(*s, i, rows[static_cast<std::size_t>(i)].defaultValue)) << rows[i].key;
  expectDefaultParams(*s->voice, "applied");
}

TEST(KernelParams, NewStateIsUnpreparedAt48000) {
  StatePtr s = newState();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->prepared);
  EXPECT_EQ(s->sampleRate, 48000);
  ASSERT_NE(s->voice, nullptr);
  // The rate is kept twice, in the state and in its voice record, and both have to start out
  // equal.
  EXPECT_EQ(s->voice->sampleRate, 48000);
  EXPECT_EQ(s->voice->lane[0], LYRANE_LANE_WRAP);
  expectDefaultParams(*s->voice, "new state");
}

// Each row spoils one value of the accepted configuration {0, 128, 2, 44100}, so a refusal can be
// traced to that value alone.
TEST(KernelParams, PrepareRefusals) {
  struct Case {
    const char* name;
    PrepareConfig config;
  } const kCases[] = {
      {"64 frames", {0, 64, 2, 44100}},        {"129 frames", {0, 129, 2, 44100}},
      {"one input", {1, 128, 2, 44100}},       {"one output", {0, 128, 1, 44100}},
      {"three outputs", {0, 128, 3, 44100}},   {"rate 0", {0, 128, 2, 0}},
      {"rate -1", {0, 128, 2, -1}},            {"rate NaN", {0, 128, 2, kNaN}},
      {"rate +inf", {0, 128, 2, kInf}},        {"rate -inf", {0, 128, 2, -kInf}},
      {"NaN frames", {0, kNaN, 2, 44100}},
  };
  for (const Case& c : kCases) {
    StatePtr s = newState();
    VoiceEngineState* voice = s->voice;
    // Starts as true so that the false expected below proves prepare wrote the flag. A refused
    // configuration must be distinguishable from a failed allocation.
    bool outOfMemory = true;
    EXPECT_FALSE(prepare(*s, c.config, &outOfMemory)) << c.name;
    EXPECT_FALSE(outOfMemory) << c.name;
    EXPECT_FALSE(s->prepared) << c.name;
    EXPECT_EQ(s->sampleRate, 48000) << c.name;
    EXPECT_EQ(s->voice, voice) << c.name << ": the voice record stays";
  }
}

TEST(KernelParams, PrepareReplacesTheVoiceRecord) {
  StatePtr s = newState();
  // Both values differ from those of a fresh record (0.72 and 0), so anything carried over from
  // the old record would be noticed.
  s->voice->params[LYRANE_PARAM_MASTER_LEVEL] = 0.1;
  s->voice->heldCount[0] = 3;
  // The out-of-memory flag is optional; a caller that does not need the reason passes null.
  ASSERT_TRUE(prepare(*s, PrepareConfig{0, 128, 2, 44100}, nullptr));
  EXPECT_TRUE(s->prepared);
  EXPECT_EQ(s->sampleRate, 44100);
  EXPECT_EQ(s->voice->sampleRate, 44100);
  EXPECT_EQ(s->voice->heldCount[0], 0);
  expectDefaultParams(*s->voice, "prepared");

  // a refused prepare leaves a prepared state unprepared, rate kept
  EXPECT_FALSE(prepare(*s, PrepareConfig{0, 64, 2, 96000}, nullptr));
  EXPECT_FALSE(s->prepared);
  // The refused call asked for 96000, so 44100 shows that the rate is not taken over before the
  // configuration has been accepted.
  EXPECT_EQ(s->sampleRate, 44100);
}

// lyraneInitVoice replaces unusable arguments instead of failing: zero, negative and NaN rates
// become 48000, and lanes 2 and -1 become 1. Lane 0 is valid and must survive. The NaN row guards
// against a test written as rate <= 0, which is false for NaN.
TEST(KernelParams, VoiceRecordRateAndLane) {
  struct Case {
    const char* name;
    int lane;
    double rate;
    int32_t expectedLane;
    double expectedRate;
  } const kCases[] = {
      {"rate 44100", 1, 44100, 1, 44100}, {"rate 0", 1, 0, 1, 48000},      {"rate -0", 1, -0.0, 1, 48000},
      {"rate -1", 1, -1, 1, 48000},       {"rate NaN", 1, kNaN, 1, 48000}, {"rate -inf", 1, -kInf, 1, 48000},
      {"lane 0", 0, 48000, 0, 48000},     {"lane 2", 2, 48000, 1, 48000},  {"lane -1", -1, 48000, 1, 48000},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<VoiceEngineState, VoiceDeleter> v(lyraneInitVoice(c.lane, c.rate));
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->sampleRate, c.expectedRate) << c.name;
    EXPECT_EQ(v->lane[0], c.expectedLane) << c.name;
  }
}

TEST(KernelParams, FreshVoiceRecord) {
  std::unique_ptr<VoiceEngineState, VoiceDeleter> v(lyraneInitVoice(LYRANE_LANE_WRAP, 48000));
  // Stamps and logical voice ids start at 1, whereas the frame count starts at 0.
  EXPECT_EQ(v->counters[COUNTER_NEXT_NOTE_STAMP], 1);
  EXPECT_EQ(v->counters[COUNTER_NEXT_LOGICAL_VOICE_ID], 1);
  EXPECT_EQ(v->counters[COUNTER_ELAPSED_FRAMES], 0);
  EXPECT_EQ(v->heldCount[0], 0);
  EXPECT_EQ(v->orderLength[0], 0);
  EXPECT_EQ(v->lfo[LFO_PHASE], 0);
  EXPECT_EQ(v->lfo[LFO_RANDOM], 0);
  EXPECT_EQ(v->output[0], 0);
  EXPECT_EQ(v->output[1], 0);
  for (int s = 0; s < LYRANE_MAX_VOICES; ++s) ASSERT_EQ(v->voiceActive[s], 0) << "slot " << s;
  expectDefaultParams(*v, "fresh record");
}

TEST(KernelParams, SetDefaultsTouchesOnlyTheParameters) {
  std::unique_ptr<VoiceEngineState, VoiceDeleter> v(lyraneInitVoice(LYRANE_LANE_WRAP, 48000));
  for (int i = 0; i < LYRANE_PARAM_COUNT; ++i) v->params[i] = -7;
  // These three are set away from their fresh values 1, 0 and 48000, so a setLyraneDefaults that
  // rebuilt the whole record would be caught.
  v->counters[COUNTER_NEXT_NOTE_STAMP] = 9;
  v->heldCount[0] = 2;
  v->sampleRate = 96000;
  setLyraneDefaults(*v);
  expectDefaultParams(*v, "after setLyraneDefaults");
  EXPECT_EQ(v->counters[COUNTER_NEXT_NOTE_STAMP], 9);
  EXPECT_EQ(v->heldCount[0], 2);
  EXPECT_EQ(v->sampleRate, 96000);
}

TEST(KernelParams, ResetSilencesButKeepsParameters) {
  StatePtr s = newState();
  ASSERT_TRUE(prepare(*s, PrepareConfig{0, 128, 2, 44100}, nullptr));
  // 4 and 0.3 differ from the defaults 12 and 0.72. With the defaults themselves, a reset that
  // restored them would go unnoticed.
  ASSERT_TRUE(setParameter(*s, "voice.polyphony", 4));
  ASSERT_TRUE(setParameter(*s, "master.level", 0.3));
  // This reference is used again after reset, which is valid only because reset clears the record
  // in place; the last check of the test confirms that the pointer is unchanged.
  VoiceEngineState& v = *s->voice;
  // a record in the middle of playing
  v.voiceActive[3] = 1;
  v.voiceActive[7] = 1;
  // The order list names the same two slots that are marked active above, and its length covers
  // just these two entries.
  v.order[0] = 3;
  v.order[1] = 7;
  v.orderLength[0] = 2;
  v.slotNote[3] = 60;
  v.heldNotes[0] = 60;
  v.heldCount[0] = 1;
  v.counters[COUNTER_NEXT_NOTE_STAMP] = 5;
  v.counters[COUNTER_NEXT_LOGICAL_VOICE_ID] = 4;
  v.counters[COUNTER_ELAPSED_FRAMES] = 1000;
  v.lfo[LFO_PHASE] = 2.5;
  v.lfo[LFO_RANDOM] = 0.4;
  v.output[0] = 0.1;
  v.output[1] = -0.2;

  reset(*s);
  for (int slot = 0; slot < LYRANE_MAX_VOICES; ++slot) ASSERT_EQ(v.voiceActive[slot], 0) << "slot " << slot;
  EXPECT_EQ(v.orderLength[0], 0);
  EXPECT_EQ(v.heldCount[0], 0);
  EXPECT_EQ(v.counters[COUNTER_NEXT_NOTE_STAMP], 1);
  EXPECT_EQ(v.counters[COUNTER_NEXT_LOGICAL_VOICE_ID], 1);
  EXPECT_EQ(v.counters[COUNTER_ELAPSED_FRAMES], 0);
  EXPECT_EQ(v.lfo[LFO_PHASE], 0);
  EXPECT_EQ(v.lfo[LFO_RANDOM], 0);
  EXPECT_EQ(v.output[0], 0);
  EXPECT_EQ(v.output[1], 0);
  EXPECT_EQ(v.params[LYRANE_PARAM_VOICE_POLYPHONY], 4);
  EXPECT_EQ(v.params[LYRANE_PARAM_MASTER_LEVEL], 0.3);
  // Clearing the active flags and the list lengths is enough to silence the record. Per-slot data
  // therefore means something only while its slot is active.
  EXPECT_EQ(v.slotNote[3], 60) << "stale slot data stays";
  EXPECT_TRUE(s->prepared);
  EXPECT_EQ(s->sampleRate, 44100);
  EXPECT_EQ(s->voice, &v);
}

}  // namespace
