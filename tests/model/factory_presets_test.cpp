/*
 * Checks the built-in preset table against independent expectations: ids, names, value ranges and
 * a few known settings. Each preset stores one normalized value per parameter, in the order of
 * OSTRA_PARAMS, so the tests move between the two tables by index or by path. A reordered
 * parameter table or a shifted preset would show up in the spot values.
 */
#include "model/factory_presets.h"

#include "model/param_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace ostra {
namespace {

// In table order: entry i must be the name of preset i. The first 32 belong to the ids with 'a',
// the rest to those with 'b'.
const char* const kNames[64] = {
    "BRASS 1",    "BRASS 2",    "BRASS 3",    "STRINGS 1",  "STRINGS 2",  "STRINGS 3",
    "ORCHESTRA",  "PIANO 1",    "PIANO 2",    "PIANO 3",    "E.PIANO 1",  "GUITAR 1",
    "GUITAR 2",   "SYN-LEAD 1", "BASS 1",     "BASS 2",     "E.ORGAN 1",  "PIPES 1",
    "HARPSICH 1", "CLAV 1",     "VIBE 1",     "MARIMBA",    "KOTO",       "FLUTE 1",
    "ORCH-CHIME", "TUB BELLS",  "STEEL DRUM", "TIMPANI",    "REFS WHISL", "VOICE 1",
    "TRAIN",      "TAKE OFF",   "PIANO 4",    "PIANO 5",    "E.PIANO 2",  "E.PIANO 3",
    "E.PIANO 4",  "PIANO 5THS", "CELESTE",    "TOY PIANO",  "HARPSICH 2", "HARPSICH 3",
    "CLAV 2",     "CLAV 3",     "E.ORGAN 2",  "E.ORGAN 3",  "E.ORGAN 4",  "E.ORGAN 5",
    "PIPES 2",    "PIPES 3",    "PIPES 4",    "CALIOPE",    "ACCORDION",  "SITAR",
    "GUITAR 3",   "GUITAR 4",   "GUITAR 5",   "GUITAR 6",   "LUTE",       "BANJO",
    "HARP 1",     "HARP 2",     "BASS 3",     "BASS 4"};

TEST(FactoryPresets, IdsAndNames) {
  for (uint32_t i = 0; i < OSTRA_FACTORY_PRESET_COUNT; ++i) {
    char id[32];
    // The number restarts after 32 and has two digits: index 31 is mark-i-rom1a-32 and index 32 is
    // mark-i-rom1b-01.
    std::snprintf(id, sizeof id, "mark-i-rom1%c-%02u", i < 32 ? 'a' : 'b', i % 32 + 1);
    EXPECT_STREQ(OSTRA_FACTORY_PRESETS[i].id, id);
    EXPECT_STREQ(OSTRA_FACTORY_PRESETS[i].name, kNames[i]);
    EXPECT_EQ(ostraFactoryPresetIndexForId(id), static_cast<int>(i));
  }
  // Lookup needs the exact id: neither other letter case nor a missing leading zero is accepted,
  // and -1 means not found.
  EXPECT_EQ(ostraFactoryPresetIndexForId("MARK-I-ROM1A-01"), -1);
  EXPECT_EQ(ostraFactoryPresetIndexForId("mark-i-rom1a-1"), -1);
}

TEST(FactoryPresets, ValuesAreExactImagesOfPlainValues) {
  for (uint32_t i = 0; i < OSTRA_FACTORY_PRESET_COUNT; ++i) {
    const double* v = OSTRA_FACTORY_PRESETS[i].values;
    for (uint32_t p = 0; p < OSTRA_PARAM_COUNT; ++p) {
      const auto& row = OSTRA_PARAMS[p];
      SCOPED_TRACE(std::string(kNames[i]) + " " + row.path);
      EXPECT_GE(v[p], 0.0);
      EXPECT_LE(v[p], 1.0);
      // Exact on purpose: going to plain and back must return the very same double. A constant
      // rounded to a few decimals, such as 0.677 for 21 / 31, would fail.
      EXPECT_EQ(ostra_param_normalize(row, ostra_param_to_plain(row, v[p])), v[p]);
      // Rows from this index on are left at their defaults by every factory preset.
      if (p >= OSTRA_PARAM_PERFORMANCE_BASE) {
        EXPECT_EQ(v[p], row.defaultNormalized);
      }
    }
    for (uint32_t op = 1; op <= 6; ++op) EXPECT_EQ(v[ostraOperatorParamId(op, 0)], 1.0);
  }
}

// The first 151 values are compared as one vector. insert() reports false in .second when an equal
// vector is already in the set, so the preset named in the message is the later of the two.
TEST(FactoryPresets, VoicesDiffer) {
  std::set<std::vector<double>> seen;
  for (const auto& preset : OSTRA_FACTORY_PRESETS) {
    std::vector<double> values(preset.values, preset.values + 151);
    EXPECT_TRUE(seen.insert(values).second) << preset.name;
  }
}

TEST(FactoryPresets, SpotValues) {
  struct Case {
    // Index of the preset, also used for its name in kNames. The other fields are plain values,
    // not normalized ones.
    int row;
    double algorithm, feedback, keySync, waveform, lfoSync, transpose, op1Level;
  } kCases[] = {
      {0, 22, 7, 1, 4, 0, 24, 98},
      {10, 5, 6, 0, 4, 0, 24, 99},
      {26, 15, 5, 1, 4, 0, 24, 99},
      {31, 10, 0, 1, 2, 1, 0, 99},
  };
  // The path has to exist, because its index is used without a check for -1.
  auto plain = [](int row, const char* path) {
    int p = ostraParamIndexForPath(path);
    return ostra_param_to_plain(OSTRA_PARAMS[p], OSTRA_FACTORY_PRESETS[row].values[p]);
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(kNames[c.row]);
    EXPECT_EQ(plain(c.row, "voice.algorithm"), c.algorithm);
    EXPECT_EQ(plain(c.row, "voice.feedback"), c.feedback);
    EXPECT_EQ(plain(c.row, "voice.oscKeySync"), c.keySync);
    EXPECT_EQ(plain(c.row, "lfo.waveform"), c.waveform);
    EXPECT_EQ(plain(c.row, "lfo.sync"), c.lfoSync);
    EXPECT_EQ(plain(c.row, "voice.transpose"), c.transpose);
    EXPECT_EQ(plain(c.row, "op1.outputLevel"), c.op1Level);
  }
  // The same settings as stored, by fixed index. Algorithm 22 is (22 - 1) / 31 because its plain
  // range starts at 1, feedback 7 is 7 / 7, and waveform 4 is 4 / 5 = 0.8. This also ties indices
  // 0, 1 and 16 to those parameters.
  const double* brass = OSTRA_FACTORY_PRESETS[0].values;
  EXPECT_EQ(brass[0], 21.0 / 31);
  EXPECT_EQ(brass[1], 1.0);
  EXPECT_EQ(brass[16], 0.8);
  EXPECT_EQ(brass[18], 0.5);
  EXPECT_EQ(brass[ostraParamIndexForPath("op1.outputLevel")], 98.0 / 99);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[10].values[0], 4.0 / 31);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[10].values[1], 6.0 / 7);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[26].values[0], 14.0 / 31);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[26].values[1], 5.0 / 7);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[31].values[0], 9.0 / 31);
  EXPECT_EQ(OSTRA_FACTORY_PRESETS[31].values[16], 0.4);
}

} // namespace
} // namespace ostra
