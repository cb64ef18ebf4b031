// Writes planar float channels as a 32-bit float WAV file.
#pragma once

#include <string>
#include <vector>

namespace ostra::host {

// All channels must have the same length. False with a message on error.
bool writeWav(const std::string& path, double sampleRate, const std::vector<std::vector<float>>& channels,
              std::string& error);

} // namespace ostra::host
