// Builds zip archives byte by byte (stored, no compression), so that tests can
// make any entry an archive may hold: odd names, links, devices, duplicates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostra::testkit {

inline constexpr uint32_t kZipFile = 0100644;
inline constexpr uint32_t kZipFolder = 040755;
inline constexpr uint32_t kZipSymlink = 0120777;
inline constexpr uint32_t kZipFifo = 010644;
inline constexpr uint32_t kZipCharDevice = 020644;

struct ZipEntry {
  std::string name;
  std::string data; // a link's target for kZipSymlink
  uint32_t mode = kZipFile;
};

std::string storedZip(const std::vector<ZipEntry>& entries);

} // namespace ostra::testkit
