// The factory-voice audit: every voice played through the kernel as a keyboard
// player hears it, reduced to a few figures per note. Shared by the audit test
// and the table program, so both read the same numbers.
#pragma once

#include <cstdint>
#include <vector>

namespace ostra::audit {

enum class Family { Brass, StringsPad, Piano, ElectricPiano, Plucked, Organ, Bass, MalletBell, Wind, Effect };

struct VoiceClass {
  Family family;
  bool inharmonic; // bells and chimes: partials off the harmonic series
};

// The family of each factory row, 0..63.
VoiceClass voiceClass(uint32_t row);
const char* familyName(Family family);
// Struck and plucked families: they decay and have no flat plateau.
bool percussive(Family family);
// Bowed, blown and held families: they hold while the key is down.
bool sustained(Family family);

inline constexpr int kNotes[] = {36, 48, 60, 72};
inline constexpr int kNoteCount = 4;
inline constexpr int kChord[] = {48, 55, 60, 64};
inline constexpr double kVelocity = 0.8;
inline constexpr double kHoldSeconds = 2.0;
inline constexpr double kTailSeconds = 1.5; // the longest release measured

// Levels in dB are against the envelope's peak unless named otherwise.
struct NoteFigures {
  double dc = 0;           // mean of the held part
  double subsonicDb = 0;   // energy below 20 Hz against the held part's whole energy
  double loudness = 0;     // highest 400 ms K-weighted loudness, LUFS
  double peakDbfs = 0;     // sample peak
  double attackMs = 0;     // until the envelope first comes within 3 dB of its peak
  double at500Db = 0;      // envelope 0.5 s after note-on
  double at1900Db = 0;     // envelope 1.9 s after note-on
  double heldMinDb = 0;    // lowest envelope from 0.5 s to 1.9 s
  double releaseMs = 0;    // note-off until 40 dB under the level at note-off or 80 dB under the peak
                           // (kTailSeconds at most)
  double pitchCents = 0;   // lowest strong partial against the key, transpose included; 0 when none
  bool pitchFound = false;
  double inharmonicDb = 0; // energy away from the key's harmonics against the whole
  double lowShare = 0;     // share of the energy below 3.5 times the key's frequency
  double brightness = 0;   // spectral centre of the first 0.34 s, in multiples of the key's frequency
  double opening = 0;      // spectral centre 80-240 ms after note-on against that of the first 40 ms
};

struct VoiceFigures {
  uint32_t row = 0;
  bool rendered = false; // every kernel call succeeded and every sample was finite
  NoteFigures notes[kNoteCount];
  NoteFigures chord;
};

// Plays one factory row: each note of kNotes held kHoldSeconds, then the chord.
VoiceFigures measureVoice(uint32_t row);

// Every factory row, on up to `threads` threads (each voice has a kernel instance of its own).
std::vector<VoiceFigures> measureBank(unsigned threads);

// Index of kNotes holding `note`, or -1.
int noteIndex(int note);

} // namespace ostra::audit
