// Unpacking a zip archive held in memory into a folder, in-process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostra {

struct UnpackLimits {
  uint32_t maxEntries = 20000;
  uint64_t maxTotalBytes = 4ull << 30; // unpacked file bytes, counted as written
};

enum class UnpackResult : unsigned char {
  Ok,
  Unreadable,  // not a zip, damaged, or holding an entry that is refused
  CannotWrite, // the archive is fine but the folder could not take a file
};

// Unpacks into the existing `folder`. Every entry stays inside it: absolute
// names, ".." segments, backslashes, links, devices, FIFOs and sockets are
// refused, files are created only where nothing exists and without following
// links, and a "__MACOSX" folder at the top is skipped. Files get mode 0644 and
// folders 0755. On failure the folder may hold part of the archive; `detail`
// says why in English.
UnpackResult unpackZip(const void* data, size_t size, const std::string& folder,
                       const UnpackLimits& limits, std::string& detail);

} // namespace ostra
