/*
 * Decodes a WAV image in memory to mono float samples. decodeWav walks the chunks to find the
 * format and the data, checks that the combination is supported, then averages the channels of
 * each frame and rounds the result to 16-bit steps. Nothing is decoded until the walk is over, so
 * the format chunk may follow the data chunk.
 */
#include "banks/wav_decoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ostra {
namespace {

// Built byte by byte, so the result depends on neither the host's byte order nor the pointer's
// alignment.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

enum class Encoding { Pcm16, Pcm24, Float32 };

double channelValue(const uint8_t* p, Encoding encoding) {
  switch (encoding) {
  case Encoding::Pcm16:
    return static_cast<int16_t>(u16(p)) / 32768.0;
  case Encoding::Pcm24: {
    int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                     static_cast<uint32_t>(p[2]) << 16);
    // Extends the 24-bit sign: 0xFFFFFF is 16777215, and subtracting 16777216 gives -1.
    if (s & 0x800000) s -= 0x1000000;
    return s / 8388608.0;
  }
  case Encoding::Float32: {
    uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  }
  return 0;
}

// Onto the 16-bit grid; NaN passes through the clamp unchanged.
float quantise(double m) {
  // Scales by 32767 but divides by 32768, so 1.0 comes out as 32767/32768, just under full scale,
  // while 0.5 rounds to 16384 and stays 0.5.
  double q = std::round(m * 32767.0);
  if (q < -32768.0) q = -32768.0;
  else if (q > 32767.0) q = 32767.0;
  return static_cast<float>(q / 32768.0);
}

} // namespace

bool decodeWav(const void* data, size_t size, WavAudio& audio, std::string& message) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < 44 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    message = "not a RIFF/WAVE file";
    return false;
  }
  uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
  uint64_t dataStart = 0, dataSize = 0;
  bool haveData = false;
  // Offsets in 64 bits: a chunk size near 4 GiB must not wrap past the buffer.
  uint64_t offset = 12;
  while (offset + 8 <= size) {
    const uint8_t* header = bytes + offset;
    uint64_t chunkSize = u32(header + 4);
    uint64_t start = offset + 8;
    // The chunk claims more bytes than remain. The walk ends here, as no later header can be
    // located.
    if (chunkSize > size || start + chunkSize > size) {
      if (std::memcmp(header, "data", 4) == 0 && start < size) {
        dataStart = start;
        dataSize = size - start; // a truncated data chunk keeps the bytes present
        haveData = true;
      }
      break;
    }
    const uint8_t* body = bytes + start;
    if (std::memcmp(header, "fmt ", 4) == 0 && chunkSize >= 16) {
      tag = u16(body);
      channels = u16(body + 2);
      rate = u32(body + 4);
      bits = u16(body + 14);
      // An extensible format chunk names its real encoding in the sub-format, so the tag is
      // replaced before the encoding is chosen.
      if (chunkSize >= 40 && tag == 0xFFFE) tag = u16(body + 24); // the sub-format's first two bytes
    } else if (std::memcmp(header, "data", 4) == 0) {
      dataStart = start;
      dataSize = chunkSize;
      haveData = true;
    }
    // Chunks are padded to an even length: one of 5 bytes takes up 6.
    offset = start + chunkSize + (chunkSize & 1);
  }
  if (!haveData || dataSize == 0) {
    message = "no data chunk";
    return false;
  }
  // A file without a format chunk also ends here, with a count of 0.
  if (channels != 1 && channels != 2) {
    message = "unsupported channel count " + std::to_string(channels);
    return false;
  }
  audio.sampleRate = rate ? rate : 48000.0;
  uint64_t sampleBytes = bits / 8;
  uint64_t frameSize = channels * sampleBytes;
  // A depth below 8 gives a frame size of 0, which the second comparison alone would let through.
  if (bits < 8 || dataSize < frameSize) {
    message = "empty or unreadable data chunk";
    return false;
  }
  Encoding encoding;
  if (tag == 1 && bits == 16) encoding = Encoding::Pcm16;
  else if (tag == 1 && bits == 24) encoding = Encoding::Pcm24;
  else if (tag == 3 && bits == 32) encoding = Encoding::Float32;
  else {
    message = "unsupported WAV format tag " + std::to_string(tag) + " / " + std::to_string(bits) + "-bit";
    return false;
  }
  // The frame size comes from channels and depth; the block alignment field is not read.
  uint64_t frames = dataSize / frameSize;
  // Trailing bytes short of a whole frame are dropped: 10 bytes of 16-bit stereo give 2 frames.
  audio.samples.assign(frames, 0.0f);
  const uint8_t* frame = bytes + dataStart;
  for (uint64_t i = 0; i < frames; ++i, frame += frameSize) {
    double sum = 0;
    for (uint32_t c = 0; c < channels; ++c) sum += channelValue(frame + c * sampleBytes, encoding);
    // Stereo is averaged, not summed, so channel values of 0.5 and -0.25 give 0.125 before
    // rounding.
    audio.samples[i] = quantise(sum / channels);
  }
  return true;
}

} // namespace ostra
