// WAV files built chunk by chunk, so tests can make well-formed and broken ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostra::testkit {

std::string le16(uint32_t v);
std::string le32(uint32_t v);

// A chunk with its header; odd sizes get their pad byte.
std::string chunk(const std::string& id, const std::string& body);
std::string fmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// The extensible form: tag 0xFFFE, `size` bytes (16..40), sub-format tag at offset 24 when it fits.
std::string fmtExtensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 40);
std::string riff(const std::string& chunks);

std::string pcm16(const std::vector<int16_t>& samples);
std::string pcm24(const std::vector<int32_t>& samples);
std::string float32(const std::vector<float>& samples);

// A mono 16-bit file whose frame i holds the value i (mod 32768), so that
// arena offsets can be read back from the samples.
std::string rampWav(uint32_t frames, uint32_t rate = 48000);

} // namespace ostra::testkit
