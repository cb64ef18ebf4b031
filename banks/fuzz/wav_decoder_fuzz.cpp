// Any bytes: the decoder must return, within the buffer, and audio it accepts
// must lie on the 16-bit grid.
#include "banks/wav_decoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ostra::WavAudio audio;
  std::string message;
  if (ostra::decodeWav(data, size, audio, message)) {
    if (audio.samples.empty() || !(audio.sampleRate > 0)) std::abort();
    for (float s : audio.samples) {
      if (std::isnan(s)) continue; // float input that is not a number stays so
      if (s < -1.0f || s > 32767.0f / 32768.0f || std::fmod(double(s) * 32768.0, 1.0) != 0) std::abort();
    }
  } else if (message.empty()) {
    std::abort();
  }
  return 0;
}
