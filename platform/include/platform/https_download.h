// One https GET into memory. Only https is spoken, redirects included; the
// peer's certificate and host name are always verified.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostra {

// Archives are held whole in memory, so the body is capped.
inline constexpr uint64_t kHttpsMaxBodyBytes = 512ull << 20;

struct HttpsRequest {
  std::string url;
  // Tests only: trust the certificates in this file instead of the system store.
  std::string caFile;
  long connectTimeoutSeconds = 30;
  long idleTimeoutSeconds = 30; // no byte received for this long ends the transfer
  long totalTimeoutSeconds = 300;
  long maxRedirects = 10;
  uint64_t maxBodyBytes = kHttpsMaxBodyBytes;
};

struct HttpsResponse {
  long status = 0; // of the last response, after redirects
  std::vector<uint8_t> body;
  std::string error;
};

// True when a response arrived, whatever its status; false with `error` set
// to a readable text when the transfer failed (the body is then empty).
bool httpsGet(const HttpsRequest& request, HttpsResponse& response);

// True when `url` is an absolute URL; `scheme` is set in lower case.
bool parseUrlScheme(const std::string& url, std::string& scheme);

} // namespace ostra
