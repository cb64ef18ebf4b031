// The signal measurements behind the voice audit: envelopes, K-weighted loudness
// and a windowed power spectrum of one rendered channel.
#pragma once

#include <cstddef>
#include <vector>

namespace ostra::audit::measure {

inline constexpr double kRate = 48000;
inline constexpr size_t kEnvelopeBlock = 480; // 10 ms

// RMS in dBFS every 10 ms, over a window of `window` samples (10 ms at least) centred on
// each 10 ms block: low notes need a window of a few periods. Silence reads -240.
std::vector<double> envelopeDb(const std::vector<float>& signal, size_t window);

// Highest loudness of a 400 ms window moved in 100 ms steps, K-weighted, in LUFS,
// for a signal that both channels carry alike.
double peakLoudness(const std::vector<float>& signal);

struct Spectrum {
  std::vector<double> power; // bins 0 .. size/2
  double binHz = 0;
  double total = 0;

  double frequency(size_t bin) const { return static_cast<double>(bin) * binHz; }
};

// Hann-windowed power spectrum of `count` samples from `from`, zero-padded to a power of two.
Spectrum spectrum(const std::vector<float>& signal, size_t from, size_t count);

// Energy of the bins below `hz` (DC included).
double energyBelow(const Spectrum& s, double hz);

// Frequency of the lowest partial within 30 dB of the strongest one above 20 Hz: the
// power-weighted centre of its 20 Hz band, so that vibrato sidebands even out; 0 when none.
double lowestStrongPartial(const Spectrum& s);

// Energy above 20 Hz farther than 3 % of `fundamental` from each of its harmonics.
double energyOffHarmonics(const Spectrum& s, double fundamental);

// Power-weighted mean frequency above 20 Hz.
double centre(const Spectrum& s);

double toDb(double powerRatio);

} // namespace ostra::audit::measure
