/*
 * Builds WAV bytes as strings from the inside out: the sample packers and format builders make
 * chunk bodies, chunk puts an id and a length before a body, and riff wraps the joined chunks. The
 * arguments are not checked against each other, so a test can state a format that does not match
 * its data.
 */
#include "wav_fixture.h"

#include <cstring>

namespace ostra::testkit {

std::string le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

std::string chunk(const std::string& id, const std::string& body) {
  std::string out = id + le32(static_cast<uint32_t>(body.size())) + body;
  // The pad byte is not counted in the length field: a 3-byte body has length 3 but takes 4 bytes.
  if (body.size() & 1) out += '\0';
  return out;
}

std::string fmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  uint32_t align = channels * (bits / 8u);
  return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

std::string fmtExtensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size) {
  uint32_t align = channels * (bits / 8u);
  std::string body = le16(0xFFFE) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits) +
                     le16(22) + le16(bits) + le32(0) + le16(subFormat) +
                     std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // The body is 40 bytes before this cut. Size 18 keeps the 16 plain bytes and the extension
  // length, which still says 22.
  body.resize(size);
  return chunk("fmt ", body);
}

std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

std::string pcm16(const std::vector<int16_t>& samples) {
  std::string out;
  for (int16_t s : samples) out += le16(static_cast<uint16_t>(s));
  return out;
}

std::string pcm24(const std::vector<int32_t>& samples) {
  std::string out;
  // The low three bytes come first in little-endian order, so -1 gives FF FF FF and bits above 24
  // are dropped.
  for (int32_t s : samples) out += le32(static_cast<uint32_t>(s)).substr(0, 3);
  return out;
}

std::string float32(const std::vector<float>& samples) {
  std::string out;
  for (float f : samples) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    out += le32(bits);
  }
  return out;
}

std::string rampWav(uint32_t frames, uint32_t rate) {
  std::vector<int16_t> samples(frames);
  for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(i & 0x7FFF);
  return riff(fmtChunk(1, 1, rate, 16) + chunk("data", pcm16(samples)));
}

} // namespace ostra::testkit
