// SHA-256 digests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostra {

inline constexpr size_t kSha256Bytes = 32;

struct Sha256Digest {
  uint8_t bytes[kSha256Bytes] = {};
};

// False only when the crypto library cannot compute the digest; `out` is then zero.
bool sha256(const void* data, size_t size, Sha256Digest& out);

} // namespace ostra
