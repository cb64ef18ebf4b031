/*
 * Writes per-channel float samples as a 32-bit float WAV file. writeWav validates the input,
 * builds header and interleaved body in memory, and opens the file last, so refused input leaves
 * an existing file alone. put16 and put32 emit the low byte first whatever the machine's byte
 * order.
 */
#include "host/wav_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace ostra::host {

namespace {

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

bool writeWav(const std::string& path, double sampleRate, const std::vector<std::vector<float>>& channels,
              std::string& error)
{
    const size_t channelCount = channels.size();
    const size_t frames = channelCount ? channels[0].size() : 0;
    for (const auto& c : channels) {
        if (c.size() != frames) {
            error = "channels of different lengths";
            return false;
        }
    }
    // The negated comparison also refuses NaN, for which `sampleRate < 1` would be false.
    if (channelCount == 0 || channelCount > 64 || !(sampleRate >= 1) || sampleRate > 1e6) {
        error = "nothing to write, or an unusable channel count or sample rate";
        return false;
    }
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * channelCount * 4;
    // The sizes are 32-bit fields; the margin of 64 covers the 50 bytes that the RIFF size adds to
    // the data.
    if (dataBytes > 0xFFFFFFFFull - 64) {
        error = "too long for a WAV file";
        return false;
    }
    const auto rate = static_cast<std::uint32_t>(std::lround(sampleRate));
    const auto blockAlign = static_cast<std::uint16_t>(channelCount * 4);

    std::string header;
    header += "RIFF";
    // Counts what follows this field: 100 stereo frames are 800 data bytes, giving 850.
    put32(header, static_cast<std::uint32_t>(4 + (8 + 18) + (8 + 4) + 8 + dataBytes));
    header += "WAVE";
    header += "fmt ";
    put32(header, 18);
    put16(header, 3); // IEEE float
    put16(header, static_cast<std::uint16_t>(channelCount));
    put32(header, rate);
    put32(header, rate * blockAlign);
    put16(header, blockAlign);
    put16(header, 32);
    put16(header, 0);
    header += "fact";
    put32(header, 4);
    // Frames per channel, not samples over all channels.
    put32(header, static_cast<std::uint32_t>(frames));
    header += "data";
    put32(header, static_cast<std::uint32_t>(dataBytes));

    std::string body;
    body.reserve(static_cast<size_t>(dataBytes));
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < channelCount; ++c) {
            std::uint32_t bits = 0;
            // Copies the float's bits unchanged; frame by frame, stereo comes out as left, right,
            // left, right.
            std::memcpy(&bits, &channels[c][f], 4);
            put32(body, bits);
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the buffer, so a late write error such as a full disk is seen by the check
    // below.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace ostra::host
