// RIFF/WAVE decoding into mono samples on a 16-bit grid.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostra {

struct WavAudio {
  std::vector<float> samples; // one per frame, each a multiple of 1/32768 in [-1, 32767/32768]
  double sampleRate = 0;
};

// PCM 16 and 24 bit and 32-bit float, mono or stereo (stereo is averaged).
// False with `message` set on failure; `audio` is then not to be used.
bool decodeWav(const void* bytes, size_t size, WavAudio& audio, std::string& message);

} // namespace ostra
