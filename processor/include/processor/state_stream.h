// Whole-stream reads and writes for component state: hosts hand out streams
// that return short reads, and a state is never larger than the cap.
#pragma once

#include <cstddef>
#include <string>

#include "pluginterfaces/base/ibstream.h"

namespace ostra {

inline constexpr std::size_t kStateStreamCap = 16u * 1024u * 1024u;

// Reads until the stream gives no more bytes; false on a read error before
// any byte, or when the stream holds more than `cap` bytes.
bool readWholeStream(Steinberg::IBStream* stream, std::string& out, std::size_t cap = kStateStreamCap);

// True only when every byte was written.
bool writeWholeStream(Steinberg::IBStream* stream, const std::string& text);

}  // namespace ostra
