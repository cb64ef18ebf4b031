// Banks served over https as a zip archive pinned by its SHA-256: downloaded,
// checked, unpacked and kept in the bank cache under the pin's name.
#pragma once

#include <cstdint>
#include <string>

namespace ostra {

// "<user data folder>/Ostra/banks", created when missing; empty when it cannot be.
std::string hostedBankCacheRoot();

// True with `bankFolder` set to the pin's cache entry (downloaded now or
// already there); false with `error` set. Blocks the calling (main) thread
// until the transfer and the unpacking are over.
bool fetchHostedBank(const std::string& url, const std::string& pin, std::string& bankFolder, std::string& error);

struct HostedBankSettings {
  std::string cacheRoot; // empty: hostedBankCacheRoot()
  // Tests only: the CA certificates to trust in place of the system store.
  std::string caFile;
  uint64_t maxArchiveBytes = 512ull << 20;
  uint32_t maxEntries = 20000;
  uint64_t maxUnpackedBytes = 4ull << 30;
};

bool fetchHostedBank(const HostedBankSettings& settings, const std::string& url, const std::string& pin,
                     std::string& bankFolder, std::string& error);

} // namespace ostra
