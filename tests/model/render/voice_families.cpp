// What each factory voice is meant to be, by family: the audit checks what a
// family implies (a piano decays, an organ holds, a bell rings inharmonic).
#include "voice_audit.h"

#include "model/factory_presets.h"

namespace ostra::audit {
namespace {

using F = Family;

constexpr VoiceClass kClasses[OSTRA_FACTORY_PRESET_COUNT] = {
    {F::Brass, false},         // BRASS 1
    {F::Brass, false},         // BRASS 2
    {F::Brass, false},         // BRASS 3
    {F::StringsPad, false},    // STRINGS 1
    {F::StringsPad, false},    // STRINGS 2
    {F::StringsPad, false},    // STRINGS 3
    {F::StringsPad, false},    // ORCHESTRA
    {F::Piano, false},         // PIANO 1
    {F::Piano, false},         // PIANO 2
    {F::Piano, false},         // PIANO 3
    {F::ElectricPiano, false}, // E.PIANO 1
    {F::Plucked, false},       // GUITAR 1
    {F::Plucked, false},       // GUITAR 2
    {F::Wind, false},          // SYN-LEAD 1
    {F::Bass, false},          // BASS 1
    {F::Bass, false},          // BASS 2
    {F::Organ, false},         // E.ORGAN 1
    {F::Organ, false},         // PIPES 1
    {F::Plucked, false},       // HARPSICH 1
    {F::Plucked, false},       // CLAV 1
    {F::MalletBell, false},    // VIBE 1
    {F::MalletBell, false},    // MARIMBA
    {F::Plucked, false},       // KOTO
    {F::Wind, false},          // FLUTE 1
    {F::MalletBell, true},     // ORCH-CHIME
    {F::MalletBell, true},     // TUB BELLS
    {F::MalletBell, false},    // STEEL DRUM
    {F::MalletBell, false},    // TIMPANI
    {F::Effect, false},        // REFS WHISL
    {F::StringsPad, false},    // VOICE 1
    {F::Effect, false},        // TRAIN
    {F::Effect, false},        // TAKE OFF
    {F::Piano, false},         // PIANO 4
    {F::Piano, false},         // PIANO 5
    {F::ElectricPiano, false}, // E.PIANO 2
    {F::ElectricPiano, false}, // E.PIANO 3
    {F::ElectricPiano, false}, // E.PIANO 4
    {F::Piano, false},         // PIANO 5THS
    {F::MalletBell, false},    // CELESTE
    {F::MalletBell, false},    // TOY PIANO
    {F::Plucked, false},       // HARPSICH 2
    {F::Plucked, false},       // HARPSICH 3
    {F::Plucked, false},       // CLAV 2
    {F::Plucked, false},       // CLAV 3
    {F::Organ, false},         // E.ORGAN 2
    {F::Organ, false},         // E.ORGAN 3
    {F::Organ, false},         // E.ORGAN 4
    {F::Organ, false},         // E.ORGAN 5
    {F::Organ, false},         // PIPES 2
    {F::Organ, false},         // PIPES 3
    {F::Organ, false},         // PIPES 4
    {F::Organ, false},         // CALIOPE
    {F::Wind, false},          // ACCORDION
    {F::Plucked, false},       // SITAR
    {F::Plucked, false},       // GUITAR 3
    {F::Plucked, false},       // GUITAR 4
    {F::Plucked, false},       // GUITAR 5
    {F::Plucked, false},       // GUITAR 6
    {F::Plucked, false},       // LUTE
    {F::Plucked, false},       // BANJO
    {F::Plucked, false},       // HARP 1
    {F::Plucked, false},       // HARP 2
    {F::Bass, false},          // BASS 3
    {F::Bass, false},          // BASS 4
};

} // namespace

VoiceClass voiceClass(uint32_t row) { return kClasses[row]; }

const char* familyName(Family family) {
  static const char* const kNames[] = {"brass",   "strings/pad", "piano",       "electric piano", "plucked",
                                       "organ",   "bass",        "mallet/bell", "wind",           "effect"};
  return kNames[static_cast<int>(family)];
}

bool percussive(Family family) {
  return family == F::Piano || family == F::ElectricPiano || family == F::Plucked || family == F::MalletBell;
}

bool sustained(Family family) {
  return family == F::Brass || family == F::StringsPad || family == F::Organ || family == F::Wind;
}

} // namespace ostra::audit
