/*
 * Computes the digest in one pass with OpenSSL's EVP interface, and reports success only if each
 * step worked and the length is right.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <cstring>

namespace ostra {

bool sha256(const void* data, size_t size, Sha256Digest& out) {
  // Cleared first, so that the return without a context leaves zeros too.
  std::memset(out.bytes, 0, sizeof out.bytes);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  unsigned int length = 0;
  // EVP_DigestUpdate accepts a null pointer only with a zero size.
  static const uint8_t kNothing = 0;
  const void* bytes = data ? data : &kNothing;
  bool ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, bytes, data ? size : 0) == 1 &&
            EVP_DigestFinal_ex(ctx, out.bytes, &length) == 1 && length == kSha256Bytes;
  EVP_MD_CTX_free(ctx);
  // Removes whatever a failed run may have written.
  if (!ok) std::memset(out.bytes, 0, sizeof out.bytes);
  return ok;
}

} // namespace ostra
