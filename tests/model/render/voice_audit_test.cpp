// The factory voices as a player hears them: clean, level-matched, in tune, and
// each behaving as its family implies. The bank is rendered once per process and
// every property reads the same figures.
#include "voice_audit.h"

#include "model/factory_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ostra::audit {
namespace {

const std::vector<VoiceFigures>& bank() {
  static const std::vector<VoiceFigures> figures = measureBank(8);
  return figures;
}

std::string label(uint32_t row, const char* where) {
  std::string out = "row ";
  out += std::to_string(row);
  out += " ";
  out += OSTRA_FACTORY_PRESETS[row].name;
  out += " (";
  out += familyName(voiceClass(row).family);
  out += ") ";
  out += where;
  return out;
}

std::string noteName(int i) {
  std::string out = "note ";
  out += std::to_string(kNotes[i]);
  return out;
}

const NoteFigures& at60(const VoiceFigures& v) { return v.notes[noteIndex(60)]; }

TEST(FactoryVoiceAudit, EveryVoiceRendersBelowFullScale) {
  for (const VoiceFigures& v : bank()) {
    EXPECT_TRUE(v.rendered) << label(v.row, "");
    for (int i = 0; i < kNoteCount; ++i) EXPECT_LT(v.notes[i].peakDbfs, -3) << label(v.row, noteName(i).c_str());
    EXPECT_LT(v.chord.peakDbfs, -1) << label(v.row, "chord");
  }
}

// An offset pushes a mix bus around and thumps at note boundaries.
TEST(FactoryVoiceAudit, NoDcOffset) {
  for (const VoiceFigures& v : bank()) {
    for (int i = 0; i < kNoteCount; ++i) EXPECT_LT(std::fabs(v.notes[i].dc), 0.002) << label(v.row, noteName(i).c_str());
    EXPECT_LT(std::fabs(v.chord.dc), 0.002) << label(v.row, "chord");
  }
}

TEST(FactoryVoiceAudit, EnergyBelow20HzIs40DbUnderTheSignal) {
  for (const VoiceFigures& v : bank()) {
    for (int i = 0; i < kNoteCount; ++i) EXPECT_LT(v.notes[i].subsonicDb, -40) << label(v.row, noteName(i).c_str());
    EXPECT_LT(v.chord.subsonicDb, -40) << label(v.row, "chord");
  }
}

// Switching programs keeps roughly the same loudness; struck voices count by their peak.
TEST(FactoryVoiceAudit, LoudnessWithinSixDbOfTheMedian) {
  std::vector<double> loudness;
  for (const VoiceFigures& v : bank()) loudness.push_back(at60(v).loudness);
  std::sort(loudness.begin(), loudness.end());
  const double median = (loudness[31] + loudness[32]) / 2;
  for (const VoiceFigures& v : bank())
    EXPECT_NEAR(at60(v).loudness, median, 6) << label(v.row, "note 60, LUFS against the median");
}

TEST(FactoryVoiceAudit, InTuneWithTheKeyOrItsOctave) {
  for (const VoiceFigures& v : bank()) {
    if (voiceClass(v.row).family == Family::Effect) continue;
    for (int i = 0; i < kNoteCount; ++i) {
      const NoteFigures& n = v.notes[i];
      ASSERT_TRUE(n.pitchFound) << label(v.row, noteName(i).c_str());
      const double off = std::min({std::fabs(n.pitchCents), std::fabs(n.pitchCents - 1200),
                                   std::fabs(n.pitchCents + 1200)});
      EXPECT_LT(off, 10) << label(v.row, noteName(i).c_str()) << ", cents against the key: " << n.pitchCents;
    }
  }
}

// Struck and plucked voices ring and keep decaying; no click then a flat hold.
TEST(FactoryVoiceAudit, PercussiveFamiliesDecayWithoutAPlateau) {
  for (const VoiceFigures& v : bank()) {
    if (!percussive(voiceClass(v.row).family)) continue;
    for (int i = 0; i < kNoteCount; ++i) {
      const NoteFigures& n = v.notes[i];
      EXPECT_LT(n.attackMs, 30) << label(v.row, noteName(i).c_str());
      EXPECT_GT(n.at500Db, -35) << label(v.row, noteName(i).c_str()) << ": a mere click";
      EXPECT_LT(n.at1900Db, n.at500Db - 3) << label(v.row, noteName(i).c_str()) << ": a plateau from 0.5 s at "
                                           << n.at500Db;
    }
  }
}

// Held voices hold: no deep dips and no fading while the key is down.
TEST(FactoryVoiceAudit, SustainedFamiliesHold) {
  for (const VoiceFigures& v : bank()) {
    if (!sustained(voiceClass(v.row).family)) continue;
    for (int i = 0; i < kNoteCount; ++i) {
      const NoteFigures& n = v.notes[i];
      EXPECT_GT(n.heldMinDb, std::max(-12.0, n.at500Db - 6))
          << label(v.row, noteName(i).c_str()) << ": lowest level 0.5-1.9 s, level at 0.5 s " << n.at500Db;
    }
  }
}

// A horn brightens as it speaks rather than starting bright and darkening.
TEST(FactoryVoiceAudit, BrassOpensUpOverItsAttack) {
  for (const VoiceFigures& v : bank()) {
    if (voiceClass(v.row).family != Family::Brass) continue;
    for (int i = 0; i < kNoteCount; ++i)
      EXPECT_GT(v.notes[i].opening, 1.1) << label(v.row, noteName(i).c_str()) << ": brightness 80-240 ms against 0-40 ms";
  }
}

TEST(FactoryVoiceAudit, BellsAndChimesRingInharmonic) {
  for (const VoiceFigures& v : bank()) {
    if (!voiceClass(v.row).inharmonic) continue;
    EXPECT_GT(at60(v).inharmonicDb, -15) << label(v.row, "note 60, energy off the harmonic series");
  }
}

TEST(FactoryVoiceAudit, BassesHaveTheirWeightInTheLowRegister) {
  for (const VoiceFigures& v : bank()) {
    if (voiceClass(v.row).family != Family::Bass) continue;
    EXPECT_GT(v.notes[noteIndex(36)].lowShare, 0.5) << label(v.row, "note 36, share of the first three harmonics");
  }
}

} // namespace
} // namespace ostra::audit
