// Prints the voice audit's figures for every factory voice as one table, so the
// whole bank can be read at a glance. Usage: lyrane-voice-audit [threads]
#include "voice_audit.h"

#include "model/factory_presets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ostra;
using namespace ostra::audit;

namespace {

// Keeps the sign of the largest deviation: -12 and +9 cents give -12. Notes without a found pitch
// are passed over, so 0 means either in tune or no pitch found at all.
double worstPitch(const VoiceFigures& v) {
  double worst = 0;
  for (const NoteFigures& n : v.notes)
    if (n.pitchFound && std::fabs(n.pitchCents) > std::fabs(worst)) worst = n.pitchCents;
  return worst;
}

// How far apart two voices sound at note 60: envelope, brightness, attack and release, each
// scaled to what a player would call a clear difference.
double distance(const NoteFigures& a, const NoteFigures& b) {
  // Times below 1 ms count as 1, which keeps a zero from giving an infinite distance.
  auto log = [](double x) { return std::log10(std::max(x, 1.0)); };
  // Five terms, each about 1 for a clear difference: 6 dB of level, 0.4 octave of brightness, or a
  // doubled time, as log10(2) is 0.301.
  return std::fabs(a.at500Db - b.at500Db) / 6 + std::fabs(a.at1900Db - b.at1900Db) / 6 +
         std::fabs(std::log2(std::max(a.brightness, 0.1) / std::max(b.brightness, 0.1))) / 0.4 +
         std::fabs(log(a.attackMs) - log(b.attackMs)) / 0.3 + std::fabs(log(a.releaseMs) - log(b.releaseMs)) / 0.3;
}

} // namespace

int main(int argc, char** argv) {
  // A word that is no number gives 0, as hardware_concurrency may too; the clamp turns that into 1
  // thread. A negative count wraps to a huge one and becomes 16.
  unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
  const std::vector<VoiceFigures> bank = measureBank(std::clamp(threads, 1u, 16u));
  std::vector<double> sorted;
  for (const VoiceFigures& v : bank) sorted.push_back(v.notes[noteIndex(60)].loudness);
  std::sort(sorted.begin(), sorted.end());
  // Averages the two middle entries, so the bank needs at least two voices; eight would use
  // indexes 3 and 4.
  const double median = (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;

  std::printf("Figures at note 60 unless named; levels in dB against the envelope peak; DC and subsonic the worst\n"
              "of the four notes and the chord; bright: spectral centre in harmonics; open: brightness 80-240 ms against\n"
              "0-40 ms; nearest: the voice that sounds most alike and how far (under 1: hard to tell apart).\n");
  std::printf("%-3s %-11s %-14s %6s %6s %7s %6s %6s %6s %6s %6s %6s %7s %6s %6s %5s %6s %8s %3s\n", "row",
              "name", "family", "LU-med", "peak", "|dc|", "sub", "atk ms", "@0.5s", "@1.9s", "min", "rel ms", "cents",
              "inharm", "bright", "open", "low36", "nearest", "ok");
  double worstDc = 0, worstSub = -240;
  for (const VoiceFigures& v : bank) {
    const NoteFigures& n = v.notes[noteIndex(60)];
    double dc = std::fabs(v.chord.dc), sub = v.chord.subsonicDb;
    for (const NoteFigures& m : v.notes) {
      dc = std::max(dc, std::fabs(m.dc));
      sub = std::max(sub, m.subsonicDb);
    }
    worstDc = std::max(worstDc, dc);
    worstSub = std::max(worstSub, sub);
    uint32_t nearest = v.row;
    double gap = 1e9;
    for (const VoiceFigures& other : bank) {
      const double d = distance(n, other.notes[noteIndex(60)]);
      // A voice is at distance 0 from itself, so its own row must be left out; on a tie the
      // earlier voice stays.
      if (other.row != v.row && d < gap) {
        gap = d;
        nearest = other.row;
      }
    }
    // The widths match the heading's, with nearest and gap sharing its 8 columns: 3, a colon and
    // 4. The row number also indexes the preset table.
    std::printf("%3u %-11s %-14s %+6.1f %6.1f %7.4f %6.1f %6.0f %6.1f %6.1f %6.1f %6.0f %+7.1f %6.1f %6.2f %5.2f "
                "%6.2f %3u:%4.1f %3s\n",
                v.row, OSTRA_FACTORY_PRESETS[v.row].name, familyName(voiceClass(v.row).family),
                n.loudness - median, n.peakDbfs, dc, sub, n.attackMs, n.at500Db, n.at1900Db, n.heldMinDb,
                n.releaseMs, worstPitch(v), n.inharmonicDb, n.brightness, n.opening, v.notes[noteIndex(36)].lowShare, nearest,
                gap, v.rendered ? "yes" : "NO");
  }
  // Relies on the ascending sort: front is the quietest voice and back the loudest.
  std::printf("\nloudness at note 60: median %.1f LUFS, spread %.1f dB (%.1f .. %+.1f against the median)\n", median,
              sorted.back() - sorted.front(), sorted.front() - median, sorted.back() - median);
  std::printf("worst |dc| %.4f, worst energy below 20 Hz %.1f dB\n", worstDc, worstSub);
  return 0;
}
