/*
 * Assembles a stored zip archive in memory. storedZip writes a local header, name and data for
 * each entry, collects the matching central records on the side, then appends them and the end
 * record. Names, modes and duplicates go in unchecked, as the tests need.
 */
#include "test_zip.h"

namespace ostra::testkit {
namespace {

uint32_t crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied only when the bit shifted out is 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Zip numbers are little-endian: 0x0314 is written as the bytes 14 03.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

} // namespace

std::string storedZip(const std::vector<ZipEntry>& entries) {
  std::string out, central;
  for (const ZipEntry& e : entries) {
    // The offset must be taken before the header is added. An entry "a" with one data byte takes
    // 30 + 1 + 1 bytes, so the next one starts at 32.
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = crc32(e.data);
    auto size = static_cast<uint32_t>(e.data.size());
    auto nameSize = static_cast<uint32_t>(e.name.size());
    put32(out, 0x04034b50);
    put16(out, 20);     // version needed
    put16(out, 0x0800); // UTF-8 names
    put16(out, 0);      // stored
    put16(out, 0);      // time
    put16(out, 0x21);   // date: 1980-01-01
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameSize);
    put16(out, 0);
    out += e.name;
    out += e.data;

    put32(central, 0x02014b50);
    put16(central, 0x0314); // made by Unix: the mode lives in the external attributes
    put16(central, 20);
    put16(central, 0x0800);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0x21);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, nameSize);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    // The Unix mode belongs in the upper half: 0100644 is 0x81A4 and becomes 0x81A40000.
    put32(central, e.mode << 16);
    put32(central, offset);
    central += e.name;
  }
  auto centralOffset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

} // namespace ostra::testkit
