/*
 * Holds the read-only table of factory presets and the search that turns a preset id into its
 * position in that table. An entry joins a stable id, a display name and a pointer to the
 * normalized parameter values, which live in the voice data arrays and are not copied here. The
 * position is the link between the parts: entry n points at array n, and the lookup returns that
 * same n for use as a table index.
 */
#include "model/factory_presets.h"

#include "factory_voice_data.h"

namespace ostra {

// Order matters, since the index is what the lookup hands back. Ids count from 01 while entries
// count from 0, so mark-i-rom1a-11 sits at index 10; the rom1b ids continue after 32 entries, so
// mark-i-rom1b-03 sits at 32 + 3 - 1 = 34. There are 64 rows: a smaller OSTRA_FACTORY_PRESET_COUNT
// fails to compile, while a larger one compiles and leaves blank entries at the end. The pointers
// are only addresses of arrays with static storage, so they stay valid for the whole run and do
// not depend on which source file is initialized first.
const ostra_factory_preset OSTRA_FACTORY_PRESETS[OSTRA_FACTORY_PRESET_COUNT] = {
    {"mark-i-rom1a-01", "BRASS 1", ostra_factory_preset_0_normalized_values.data()},
    {"mark-i-rom1a-02", "BRASS 2", ostra_factory_preset_1_normalized_values.data()},
    {"mark-i-rom1a-03", "BRASS 3", ostra_factory_preset_2_normalized_values.data()},
    {"mark-i-rom1a-04", "STRINGS 1", ostra_factory_preset_3_normalized_values.data()},
    {"mark-i-rom1a-05", "STRINGS 2", ostra_factory_preset_4_normalized_values.data()},
    {"mark-i-rom1a-06", "STRINGS 3", ostra_factory_preset_5_normalized_values.data()},
    {"mark-i-rom1a-07", "ORCHESTRA", ostra_factory_preset_6_normalized_values.data()},
    {"mark-i-rom1a-08", "PIANO 1", ostra_factory_preset_7_normalized_values.data()},
    {"mark-i-rom1a-09", "PIANO 2", ostra_factory_preset_8_normalized_values.data()},
    {"mark-i-rom1a-10", "PIANO 3", ostra_factory_preset_9_normalized_values.data()},
    {"mark-i-rom1a-11", "E.PIANO 1", ostra_factory_preset_10_normalized_values.data()},
    {"mark-i-rom1a-12", "GUITAR 1", ostra_factory_preset_11_normalized_values.data()},
    {"mark-i-rom1a-13", "GUITAR 2", ostra_factory_preset_12_normalized_values.data()},
    {"mark-i-rom1a-14", "SYN-LEAD 1", ostra_factory_preset_13_normalized_values.data()},
    {"mark-i-rom1a-15", "BASS 1", ostra_factory_preset_14_normalized_values.data()},
    {"mark-i-rom1a-16", "BASS 2", ostra_factory_preset_15_normalized_values.data()},
    {"mark-i-rom1a-17", "E.ORGAN 1", ostra_factory_preset_16_normalized_values.data()},
    {"mark-i-rom1a-18", "PIPES 1", ostra_factory_preset_17_normalized_values.data()},
    {"mark-i-rom1a-19", "HARPSICH 1", ostra_factory_preset_18_normalized_values.data()},
    {"mark-i-rom1a-20", "CLAV 1", ostra_factory_preset_19_normalized_values.data()},
    {"mark-i-rom1a-21", "VIBE 1", ostra_factory_preset_20_normalized_values.data()},
    {"mark-i-rom1a-22", "MARIMBA", ostra_factory_preset_21_normalized_values.data()},
    {"mark-i-rom1a-23", "KOTO", ostra_factory_preset_22_normalized_values.data()},
    {"mark-i-rom1a-24", "FLUTE 1", ostra_factory_preset_23_normalized_values.data()},
    {"mark-i-rom1a-25", "ORCH-CHIME", ostra_factory_preset_24_normalized_values.data()},
    {"mark-i-rom1a-26", "TUB BELLS", ostra_factory_preset_25_normalized_values.data()},
    {"mark-i-rom1a-27", "STEEL DRUM", ostra_factory_preset_26_normalized_values.data()},
    {"mark-i-rom1a-28", "TIMPANI", ostra_factory_preset_27_normalized_values.data()},
    {"mark-i-rom1a-29", "REFS WHISL", ostra_factory_preset_28_normalized_values.data()},
    {"mark-i-rom1a-30", "VOICE 1", ostra_factory_preset_29_normalized_values.data()},
    {"mark-i-rom1a-31", "TRAIN", ostra_factory_preset_30_normalized_values.data()},
    {"mark-i-rom1a-32", "TAKE OFF", ostra_factory_preset_31_normalized_values.data()},
    {"mark-i-rom1b-01", "PIANO 4", ostra_factory_preset_32_normalized_values.data()},
    {"mark-i-rom1b-02", "PIANO 5", ostra_factory_preset_33_normalized_values.data()},
    {"mark-i-rom1b-03", "E.PIANO 2", ostra_factory_preset_34_normalized_values.data()},
    {"mark-i-rom1b-04", "E.PIANO 3", ostra_factory_preset_35_normalized_values.data()},
    {"mark-i-rom1b-05", "E.PIANO 4", ostra_factory_preset_36_normalized_values.data()},
    {"mark-i-rom1b-06", "PIANO 5THS", ostra_factory_preset_37_normalized_values.data()},
    {"mark-i-rom1b-07", "CELESTE", ostra_factory_preset_38_normalized_values.data()},
    {"mark-i-rom1b-08", "TOY PIANO", ostra_factory_preset_39_normalized_values.data()},
    {"mark-i-rom1b-09", "HARPSICH 2", ostra_factory_preset_40_normalized_values.data()},
    {"mark-i-rom1b-10", "HARPSICH 3", ostra_factory_preset_41_normalized_values.data()},
    {"mark-i-rom1b-11", "CLAV 2", ostra_factory_preset_42_normalized_values.data()},
    {"mark-i-rom1b-12", "CLAV 3", ostra_factory_preset_43_normalized_values.data()},
    {"mark-i-rom1b-13", "E.ORGAN 2", ostra_factory_preset_44_normalized_values.data()},
    {"mark-i-rom1b-14", "E.ORGAN 3", ostra_factory_preset_45_normalized_values.data()},
    {"mark-i-rom1b-15", "E.ORGAN 4", ostra_factory_preset_46_normalized_values.data()},
    {"mark-i-rom1b-16", "E.ORGAN 5", ostra_factory_preset_47_normalized_values.data()},
    {"mark-i-rom1b-17", "PIPES 2", ostra_factory_preset_48_normalized_values.data()},
    {"mark-i-rom1b-18", "PIPES 3", ostra_factory_preset_49_normalized_values.data()},
    {"mark-i-rom1b-19", "PIPES 4", ostra_factory_preset_50_normalized_values.data()},
    {"mark-i-rom1b-20", "CALIOPE", ostra_factory_preset_51_normalized_values.data()},
    {"mark-i-rom1b-21", "ACCORDION", ostra_factory_preset_52_normalized_values.data()},
    {"mark-i-rom1b-22", "SITAR", ostra_factory_preset_53_normalized_values.data()},
    {"mark-i-rom1b-23", "GUITAR 3", ostra_factory_preset_54_normalized_values.data()},
    {"mark-i-rom1b-24", "GUITAR 4", ostra_factory_preset_55_normalized_values.data()},
    {"mark-i-rom1b-25", "GUITAR 5", ostra_factory_preset_56_normalized_values.data()},
    {"mark-i-rom1b-26", "GUITAR 6", ostra_factory_preset_57_normalized_values.data()},
    {"mark-i-rom1b-27", "LUTE", ostra_factory_preset_58_normalized_values.data()},
    {"mark-i-rom1b-28", "BANJO", ostra_factory_preset_59_normalized_values.data()},
    {"mark-i-rom1b-29", "HARP 1", ostra_factory_preset_60_normalized_values.data()},
    {"mark-i-rom1b-30", "HARP 2", ostra_factory_preset_61_normalized_values.data()},
    {"mark-i-rom1b-31", "BASS 3", ostra_factory_preset_62_normalized_values.data()},
    {"mark-i-rom1b-32", "BASS 4", ostra_factory_preset_63_normalized_values.data()},
};

// Matches the id and not the display name, so "mark-i-rom1b-01" gives 32 but "PIANO 4" gives -1.
// The comparison is exact, including case and length: "mark-i-rom1a-1" does not find
// "mark-i-rom1a-01". Renaming an id in the table therefore makes any caller still holding the old
// one get -1.
int ostraFactoryPresetIndexForId(std::string_view id) {
  // A plain linear scan in table order, at most one comparison per entry. If two rows ever shared
  // an id, the earlier would win and the later could not be reached by id.
  for (uint32_t i = 0; i < OSTRA_FACTORY_PRESET_COUNT; ++i)
    if (id == OSTRA_FACTORY_PRESETS[i].id) return static_cast<int>(i);
  // No entry has index -1, so callers must test for a negative result before indexing the table
  // with it.
  return -1;
}

} // namespace ostra
