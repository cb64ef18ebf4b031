/*
 * Translates between parameter numbers, text keys and default values. Global parameters sit in one
 * table that is searched by stored index or by text, while the six operator blocks share one field
 * table and have their keys and indices computed from block number and offset. Both routes meet in
 * parameterIndexFor, which setParameter uses to turn a key into an index. The tables are constant,
 * so the lookups can be called in any order.
 */
#include "params.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace ostra::kernel {
namespace {

struct GlobalKey {
  int index;
  const char* key;
  double defaultValue;
};

// Entries are found by their stored index, not by position. Indices 19 to 150 belong to the
// operators, so the entry at position 19 holds index 151.
constexpr std::array<GlobalKey, 32> kGlobalKeys{{
    {0, "voice.algorithm", 1},
    {LYRANE_PARAM_VOICE_FEEDBACK, "voice.feedback", 0},
    {LYRANE_PARAM_VOICE_OSC_KEY_SYNC, "voice.oscKeySync", 1},
    {LYRANE_PARAM_PITCH_RATE1, "pitch.rate1", 99},
    {LYRANE_PARAM_PITCH_RATE2, "pitch.rate2", 99},
    {LYRANE_PARAM_PITCH_RATE3, "pitch.rate3", 99},
    {LYRANE_PARAM_PITCH_RATE4, "pitch.rate4", 99},
    {LYRANE_PARAM_PITCH_LEVEL1, "pitch.level1", 50},
    {LYRANE_PARAM_PITCH_LEVEL2, "pitch.level2", 50},
    {LYRANE_PARAM_PITCH_LEVEL3, "pitch.level3", 50},
    {LYRANE_PARAM_PITCH_LEVEL4, "pitch.level4", 50},
    {LYRANE_PARAM_LFO_SPEED, "lfo.speed", 35},
    {LYRANE_PARAM_LFO_DELAY, "lfo.delay", 0},
    {LYRANE_PARAM_LFO_PITCH_MOD_DEPTH, "lfo.pitchModDepth", 0},
    {LYRANE_PARAM_LFO_AMP_MOD_DEPTH, "lfo.ampModDepth", 0},
    {LYRANE_PARAM_LFO_PITCH_MOD_SENSITIVITY, "lfo.pitchModSensitivity", 3},
    {LYRANE_PARAM_LFO_WAVEFORM, "lfo.waveform", 4},
    {LYRANE_PARAM_LFO_SYNC, "lfo.sync", 1},
    {LYRANE_PARAM_VOICE_TRANSPOSE, "voice.transpose", 24},
    {LYRANE_PARAM_MASTER_LEVEL, "master.level", 0.72},
    {LYRANE_PARAM_VOICE_MODE, "voice.mode", 0},
    {LYRANE_PARAM_VOICE_POLYPHONY, "voice.polyphony", 12},
    {LYRANE_PARAM_VOICE_NOTE_PRIORITY, "voice.notePriority", 0},
    {LYRANE_PARAM_PORTAMENTO_MODE, "portamento.mode", 0},
    {LYRANE_PARAM_PORTAMENTO_TIME, "portamento.time", 0.08},
    {LYRANE_PARAM_PORTAMENTO_GLISSANDO, "portamento.glissando", 0},
    {LYRANE_PARAM_UNISON_VOICES, "unison.voices", 1},
    {LYRANE_PARAM_UNISON_DETUNE, "unison.detune", 12},
    {LYRANE_PARAM_UNISON_SPREAD, "unison.spread", 0.65},
    {LYRANE_PARAM_PITCH_BEND_RANGE, "pitchBend.range", 2},
    {LYRANE_PARAM_PITCH_BEND_VALUE, "pitchBend.value", 0},
    {LYRANE_PARAM_TUNING_MASTER, "tuning.master", 0},
}};

struct OperatorField {
  const char* name;
  double defaultValue;  // operator 1's outputLevel differs, see below
};

// An entry's position is its field offset, so the order must match the LYRANE_OP_ constants:
// outputLevel has to stay at 17, or keys and defaults would move to other parameters.
constexpr std::array<OperatorField, LYRANE_OPERATOR_PARAM_STRIDE> kOperatorFields{{
    {"enabled", 1},    {"rate1", 99},     {"rate2", 99},          {"rate3", 99},
    {"rate4", 99},     {"level1", 99},    {"level2", 99},         {"level3", 99},
    {"level4", 0},     {"breakpoint", 39}, {"leftDepth", 0},      {"rightDepth", 0},
    {"leftCurve", 0},  {"rightCurve", 0}, {"rateScaling", 0},     {"ampModSensitivity", 0},
    {"keyVelocitySensitivity", 0},        {"outputLevel", 0},     {"oscMode", 0},
    {"coarse", 1},     {"fine", 0},       {"detune", 0},
}};

// The digit test in operatorParameterIndexFor spells this limit out again as '6', so the two must
// change together.
constexpr int kOperatorCount = 6;

bool isOperatorIndex(int index) {
  return index >= LYRANE_PARAM_OPERATOR_BASE &&
         index < LYRANE_PARAM_OPERATOR_BASE + kOperatorCount * LYRANE_OPERATOR_PARAM_STRIDE;
}

const GlobalKey* globalEntry(int index) {
  for (const GlobalKey& g : kGlobalKeys)
    if (g.index == index) return &g;
  return nullptr;
}

}  // namespace

bool parameterKey(int index, char* out, std::size_t capacity) {
  if (isOperatorIndex(index)) {
    int rel = index - LYRANE_PARAM_OPERATOR_BASE;
    // Index 41 gives rel 22, so block 1 and offset 0, written as "op2.enabled" because the text
    // counts from 1.
    int n = std::snprintf(out, capacity, "op%d.%s", rel / LYRANE_OPERATOR_PARAM_STRIDE + 1,
                          kOperatorFields[static_cast<std::size_t>(rel % LYRANE_OPERATOR_PARAM_STRIDE)].name);
    // snprintf returns the length it needed, so n >= capacity means that out holds a truncated
    // key.
    return n > 0 && static_cast<std::size_t>(n) < capacity;
  }
  const GlobalKey* g = globalEntry(index);
  // The terminator needs a byte too, hence >=; on failure this branch leaves out untouched.
  if (g == nullptr || std::strlen(g->key) >= capacity) return false;
  std::memcpy(out, g->key, std::strlen(g->key) + 1);
  return true;
}

double parameterDefault(int index) {
  if (isOperatorIndex(index)) {
    int rel = index - LYRANE_PARAM_OPERATOR_BASE;
    int offset = rel % LYRANE_OPERATOR_PARAM_STRIDE;
    // Index 36 gives 99, while the same field of operator 2, index 58, takes 0 from the table.
    if (offset == LYRANE_OP_OUTPUT_LEVEL && rel / LYRANE_OPERATOR_PARAM_STRIDE == 0) return 99;
    return kOperatorFields[static_cast<std::size_t>(offset)].defaultValue;
  }
  const GlobalKey* g = globalEntry(index);
  // An unknown index also yields 0.0, which is a real default of other parameters, so the result
  // cannot serve as a validity test.
  return g != nullptr ? g->defaultValue : 0.0;
}

int globalParameterIndexFor(std::string_view key) {
  for (const GlobalKey& g : kGlobalKeys)
    if (key == g.key) return g.index;
  return -1;
}

double operatorParameterIndexFor(std::string_view key) {
  // "opN." with N in 1..6, then an exact field name; nothing looser
  if (key.size() < 5 || key[0] != 'o' || key[1] != 'p' || key[3] != '.') return -1;
  if (key[2] < '1' || key[2] > '6') return -1;
  int op = key[2] - '1';
  std::string_view field = key.substr(4);
  // "op3.coarse" has op 2 and matches at f = 19, giving 19 + 22 * 2 + 19 = 82.
  for (std::size_t f = 0; f < kOperatorFields.size(); ++f)
    if (field == kOperatorFields[f].name) return operatorParam(op, static_cast<int>(f));
  return -1;
}

int parameterIndexFor(std::string_view key) {
  int g = globalParameterIndexFor(key);
  // Index 0 is a real parameter, so only a negative result means no match.
  if (g >= 0) return g;
  return static_cast<int>(operatorParameterIndexFor(key));
}

}  // namespace ostra::kernel
