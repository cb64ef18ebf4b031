/*
 * Reduces a signal to level over time, loudness and figures about where its energy lies in
 * frequency. Level and loudness come from the samples themselves; the other figures are read from
 * a Spectrum, which spectrum() builds first. Its power is not normalized for length or window, so
 * sums are meaningful only against others from the same spectrum. No state is kept between calls.
 */
#include "voice_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace ostra::audit::measure {
namespace {

// In-place radix-2 transform; size is a power of two.
void fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  // Puts the input in bit-reversed order, with j counting upwards from the top bit; for n = 8,
  // index 1 swaps with 4 and 3 with 6. Swapping only when i < j keeps a pair from being swapped
  // back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t start = 0; start < n; start += len) {
      std::complex<double> w(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = x[start + k], b = x[start + k + len / 2] * w;
        x[start + k] = a + b;
        x[start + k + len / 2] = a - b;
        w *= step;
      }
    }
  }
}

// A second-order filter in transposed direct form II, with a0 taken as 1. z1 and z2 carry over
// between samples, so each signal needs a fresh instance.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;

  double run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

} // namespace

// Zero power gets a floor of -240 dB instead of minus infinity, which keeps later differences
// finite.
double toDb(double powerRatio) { return powerRatio > 0 ? 10 * std::log10(powerRatio) : -240; }

std::vector<double> envelopeDb(const std::vector<float>& signal, size_t window) {
  std::vector<double> out;
  window = std::max(window, kEnvelopeBlock);
  for (size_t at = 0; at + kEnvelopeBlock <= signal.size(); at += kEnvelopeBlock) {
    const size_t centre = at + kEnvelopeBlock / 2;
    // Near the start the window is shifted to begin at 0 and keeps its length; near the end it is
    // cut short, and the mean divides by what is left.
    const size_t from = centre > window / 2 ? centre - window / 2 : 0;
    const size_t to = std::min(signal.size(), from + window);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(signal[i]) * signal[i];
    out.push_back(toDb(sum / static_cast<double>(to - from)));
  }
  return out;
}

double peakLoudness(const std::vector<float>& signal) {
  // the two stages of the K-weighting curve at 48 kHz: a high shelf, then a high pass
  Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
  Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  std::vector<double> squared(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    const double y = highPass.run(shelf.run(signal[i]));
    squared[i] = y * y;
  }
  const size_t window = static_cast<size_t>(0.4 * kRate), hop = static_cast<size_t>(0.1 * kRate);
  double best = 0;
  // A signal no longer than one window is averaged whole, and an empty one gives 0 through the
  // divisor of at least 1.
  if (squared.size() <= window) {
    for (double v : squared) best += v;
    best /= static_cast<double>(std::max<size_t>(1, squared.size()));
  }
  for (size_t at = 0; at + window <= squared.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i) sum += squared[i];
    best = std::max(best, sum / static_cast<double>(window));
  }
  // The signal is one channel; doubling its power counts an equal second one and adds about 3 dB.
  return -0.691 + toDb(2 * best); // both channels
}

Spectrum spectrum(const std::vector<float>& signal, size_t from, size_t count) {
  from = std::min(from, signal.size());
  count = std::min(count, signal.size() - from);
  size_t size = 1;
  while (size < count) size <<= 1;
  std::vector<std::complex<double>> x(size);
  for (size_t i = 0; i < count; ++i) {
    // A Hann window fades both ends to limit leakage. It spans count samples, and the rest of x
    // stays zero: 96000 samples are padded to 131072, giving bins of 0.366 Hz at 48 kHz.
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count));
    x[i] = w * signal[from + i];
  }
  fft(x);
  Spectrum s;
  s.binHz = kRate / static_cast<double>(size);
  // The input is real, so the upper half of the transform only mirrors these bins.
  s.power.resize(size / 2 + 1);
  for (size_t k = 0; k < s.power.size(); ++k) {
    s.power[k] = std::norm(x[k]);
    s.total += s.power[k];
  }
  return s;
}

double energyBelow(const Spectrum& s, double hz) {
  double sum = 0;
  for (size_t k = 0; k < s.power.size() && s.frequency(k) < hz; ++k) sum += s.power[k];
  return sum;
}

double lowestStrongPartial(const Spectrum& s) {
  // bands of +-10 Hz take a partial together with its vibrato sidebands
  const size_t w = static_cast<size_t>(std::lround(10 / s.binHz));
  // Starting w bins above 20 Hz keeps the lowest band from reaching into subsonic energy.
  const size_t first = static_cast<size_t>(std::ceil(20 / s.binHz)) + w;
  if (s.power.size() < first + 2 * w + 1) return 0;
  std::vector<double> band(s.power.size(), 0);
  double strongest = 0;
  for (size_t k = first; k + w < s.power.size(); ++k) {
    for (size_t j = k - w; j <= k + w; ++j) band[k] += s.power[j];
    strongest = std::max(strongest, band[k]);
  }
  if (strongest <= 0) return 0;
  // The margins of w at both ends ensure that every neighbour compared below has a band sum.
  for (size_t k = first + w; k + 2 * w < s.power.size(); ++k) {
    // Bands more than 30 dB under the strongest are passed over.
    if (band[k] < strongest * 1e-3) continue;
    bool localMax = true;
    for (size_t j = k - w; j <= k + w && localMax; ++j) localMax = band[j] <= band[k];
    if (!localMax) continue;
    // The power-weighted mean places the partial between bins, as one bin of 0.366 Hz is already
    // about 10 cents at 65 Hz.
    double weighted = 0;
    for (size_t j = k - w; j <= k + w; ++j) weighted += s.frequency(j) * s.power[j];
    return weighted / band[k];
  }
  return 0;
}

double energyOffHarmonics(const Spectrum& s, double fundamental) {
  double sum = 0;
  for (size_t k = 0; k < s.power.size(); ++k) {
    const double f = s.frequency(k);
    if (f < 20) continue;
    // The lower bound of 1 compares low frequencies with the fundamental rather than with 0 Hz.
    // For a 200 Hz key the tolerance is 6 Hz: 405 Hz belongs to the second harmonic, 410 Hz counts
    // as off.
    const double harmonic = std::max(1.0, std::round(f / fundamental)) * fundamental;
    if (std::fabs(f - harmonic) > 0.03 * fundamental) sum += s.power[k];
  }
  return sum;
}

double centre(const Spectrum& s) {
  double weighted = 0, sum = 0;
  for (size_t k = 0; k < s.power.size(); ++k) {
    // Offset and rumble would otherwise pull the centre down.
    if (s.frequency(k) < 20) continue;
    weighted += s.frequency(k) * s.power[k];
    sum += s.power[k];
  }
  return sum > 0 ? weighted / sum : 0;
}

} // namespace ostra::audit::measure
