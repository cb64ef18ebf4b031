// Plays the factory voices through the kernel's entry points and reduces each
// note to the audit's figures.
#include "voice_audit.h"
#include "voice_measure.h"

#include "lyrane_kernel.h"
#include "model/factory_presets.h"
#include "model/param_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace ostra::audit {
namespace {

using measure::kRate;
constexpr uint32_t kBlock = 128;
constexpr size_t kHoldFrames = static_cast<size_t>(kHoldSeconds * kRate);
constexpr size_t kTailFrames = static_cast<size_t>(kTailSeconds * kRate);
constexpr size_t kBrightFrames = 16384; // the first third of a second, where a struck voice shows its colour
// brightness 80-240 ms in against the first 40 ms: a horn's tone opens as it speaks
constexpr size_t kOnsetFrames = 1920, kOpenedFrom = 3840, kOpenedFrames = 7680;
constexpr size_t kBlocksPerSecond = static_cast<size_t>(kRate) / measure::kEnvelopeBlock;

class Player {
public:
  explicit Player(const ostra_factory_preset& voice) : voice_(voice) {
    static std::once_flag once;
    std::call_once(once, [] { lyrane_kernel_runtime_init(); });
    handle_ = static_cast<uint32_t>(lyrane_kernel_create(kRate, kBlock, 0, 2));
    ok_ = handle_ != 0;
    uint64_t count = 0;
    if (ok_) lyrane_kernel_output_view(handle_, &view_, &count);
  }
  ~Player() {
    if (handle_ != 0) lyrane_kernel_destroy(handle_);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool ok() const { return ok_; }

  // The notes pressed together at frame 0 and held kHoldFrames; with `tail`, released and
  // played until the voice has ended or kTailFrames have passed.
  std::vector<float> play(const int* notes, int count, bool tail) {
    std::vector<float> out;
    start();
    for (int i = 0; i < count && ok_; ++i)
      ok_ &= lyrane_kernel_push_event(handle_, LYRANE_KERNEL_EVENT_NOTE_ON, 0, static_cast<uint32_t>(notes[i]),
                                      kVelocity) == 0;
    while (ok_ && out.size() < kHoldFrames) renderBlock(out);
    if (!tail) return out;
    for (int i = 0; i < count && ok_; ++i)
      ok_ &= lyrane_kernel_push_event(handle_, LYRANE_KERNEL_EVENT_NOTE_OFF, 0, static_cast<uint32_t>(notes[i]), 0) == 0;
    while (ok_ && out.size() < kHoldFrames + kTailFrames) {
      if (renderBlock(out)) break; // every voice has ended
    }
    return out;
  }

private:
  // A reset brings back the default patch: set the voice again, over a few silent blocks,
  // as the kernel's queue takes a limited number of events a block.
  void start() {
    ok_ &= lyrane_kernel_reset(handle_) == 0;
    for (uint32_t p = 0; p < OSTRA_PARAM_COUNT && ok_;) {
      for (uint32_t k = 0; k < LYRANE_KERNEL_MAX_EVENTS && p < OSTRA_PARAM_COUNT; ++k, ++p) {
        const double plain = ostra_param_to_plain(OSTRA_PARAMS[p], voice_.values[p]);
        ok_ &= lyrane_kernel_push_event(handle_, LYRANE_KERNEL_EVENT_PARAMETER, 0, p, plain) == 0;
      }
      ok_ &= lyrane_kernel_process(handle_, kBlock) == 0;
    }
  }

  // Appends one block of the left channel (voices sound in the centre); true when it was silent.
  bool renderBlock(std::vector<float>& out) {
    ok_ &= lyrane_kernel_process(handle_, kBlock) == 0;
    bool silent = true;
    for (uint32_t i = 0; i < kBlock; ++i) {
      ok_ &= std::isfinite(view_[i]);
      silent &= view_[i] == 0;
      out.push_back(view_[i]);
    }
    return silent;
  }

  const ostra_factory_preset& voice_;
  uint32_t handle_ = 0;
  float* view_ = nullptr;
  bool ok_ = false;
};

double keyFrequency(int note, double transpose) { return 440 * std::pow(2.0, (transpose - 24 + note - 69) / 12); }

NoteFigures figures(const std::vector<float>& signal, double key, bool tail) {
  NoteFigures f;
  const size_t held = std::min(signal.size(), kHoldFrames);
  double sum = 0, peak = 0;
  for (size_t i = 0; i < held; ++i) sum += signal[i];
  for (float s : signal) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  f.dc = sum / static_cast<double>(held);
  f.peakDbfs = 20 * std::log10(peak + 1e-12);
  f.loudness = measure::peakLoudness(signal);

  const measure::Spectrum s = measure::spectrum(signal, 0, held);
  const double subsonic = measure::energyBelow(s, 20);
  f.subsonicDb = measure::toDb(subsonic / s.total);
  const double partial = measure::lowestStrongPartial(s);
  f.pitchFound = partial > 0;
  if (f.pitchFound) f.pitchCents = 1200 * std::log2(partial / key);
  const double audible = s.total - subsonic;
  f.inharmonicDb = measure::toDb(measure::energyOffHarmonics(s, key) / audible);
  f.lowShare = (measure::energyBelow(s, 3.5 * key) - subsonic) / audible;
  f.brightness = measure::centre(measure::spectrum(signal, 0, kBrightFrames)) / key;
  f.opening = measure::centre(measure::spectrum(signal, kOpenedFrom, kOpenedFrames)) /
              measure::centre(measure::spectrum(signal, 0, kOnsetFrames));

  const std::vector<double> env = measure::envelopeDb(signal, static_cast<size_t>(2 * kRate / key));
  const size_t heldBlocks = held / measure::kEnvelopeBlock;
  const double top = *std::max_element(env.begin(), env.begin() + static_cast<std::ptrdiff_t>(heldBlocks));
  size_t attack = 0;
  while (env[attack] < top - 3) ++attack;
  f.attackMs = (static_cast<double>(attack) + 0.5) * 10;
  const size_t at500 = kBlocksPerSecond / 2, at1900 = kBlocksPerSecond * 19 / 10;
  f.at500Db = env[at500] - top;
  f.at1900Db = env[at1900] - top;
  f.heldMinDb = *std::min_element(env.begin() + at500, env.begin() + at1900 + 1) - top;
  if (!tail) return f;
  // the level at note-off: the power of the last 50 ms held
  double power = 0;
  for (size_t b = heldBlocks - 5; b < heldBlocks; ++b) power += std::pow(10.0, env[b] / 10) / 5;
  // a decayed note ends on the envelope's floor rather than 40 dB under its level at note-off
  const double quiet = std::max(measure::toDb(power) - 40, top - 80);
  size_t b = heldBlocks;
  while (b < env.size() && env[b] > quiet) ++b;
  if (b < env.size())
    f.releaseMs = (static_cast<double>(b - heldBlocks) + 0.5) * 10;
  else if (signal.size() < kHoldFrames + kTailFrames) // the voice ended within the last block
    f.releaseMs = static_cast<double>(signal.size() - held) / kRate * 1000;
  else
    f.releaseMs = kTailSeconds * 1000;
  return f;
}

} // namespace

int noteIndex(int note) {
  for (int i = 0; i < kNoteCount; ++i)
    if (kNotes[i] == note) return i;
  return -1;
}

VoiceFigures measureVoice(uint32_t row) {
  const ostra_factory_preset& voice = OSTRA_FACTORY_PRESETS[row];
  const auto transposeRow = static_cast<uint32_t>(ostraParamIndexForPath("voice.transpose"));
  const double transpose = ostra_param_to_plain(OSTRA_PARAMS[transposeRow], voice.values[transposeRow]);
  VoiceFigures out;
  out.row = row;
  Player player(voice);
  for (int i = 0; i < kNoteCount && player.ok(); ++i) {
    const std::vector<float> signal = player.play(&kNotes[i], 1, true);
    if (player.ok()) out.notes[i] = figures(signal, keyFrequency(kNotes[i], transpose), true);
  }
  if (player.ok()) {
    const std::vector<float> signal = player.play(kChord, 4, false);
    if (player.ok()) out.chord = figures(signal, keyFrequency(kChord[0], transpose), false);
  }
  out.rendered = player.ok();
  return out;
}

std::vector<VoiceFigures> measureBank(unsigned threads) {
  std::vector<VoiceFigures> bank(OSTRA_FACTORY_PRESET_COUNT);
  std::atomic<uint32_t> next{0};
  auto work = [&] {
    for (uint32_t row = next++; row < OSTRA_FACTORY_PRESET_COUNT; row = next++) bank[row] = measureVoice(row);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return bank;
}

} // namespace ostra::audit
