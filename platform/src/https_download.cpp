/*
 * Fetches a URL with libcurl and collects the body in memory. httpsGet configures a fresh handle
 * for each call, and appendBody receives the data through a Sink that enforces the size limit.
 * Both public functions first go through curlReady, which starts the library once per process.
 * parseUrlScheme uses libcurl's own URL parser, so it reads a URL by the same library's rules as
 * the transfer.
 */
#include "platform/https_download.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace ostra {
namespace {

// Shared between httpsGet and appendBody. The flag records why a transfer was cut short, which
// curl's own code does not tell.
struct Sink {
  std::vector<uint8_t>* body;
  uint64_t limit;
  bool overflowed = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t bytes = size * count;
  // A body of exactly the limit is accepted.
  if (sink->body->size() + bytes > sink->limit) {
    sink->overflowed = true;
    return 0; // a short count aborts the transfer
  }
  // An exception must not travel through libcurl's C code, so it is turned into a short count.
  try {
    sink->body->insert(sink->body->end(), data, data + bytes);
  } catch (...) {
    sink->overflowed = true;
    return 0;
  }
  return bytes;
}

bool curlReady() {
  static std::once_flag once;
  static bool ready = false;
  // The outcome is remembered, so a failed start is not tried again.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

// libcurl takes C strings and would stop at a NUL, using a shorter text than the caller passed.
bool hasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

} // namespace

bool parseUrlScheme(const std::string& url, std::string& scheme) {
  scheme.clear();
  if (hasNul(url) || !curlReady()) return false;
  CURLU* handle = curl_url();
  if (!handle) return false;
  char* part = nullptr;
  bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part;
  if (ok)
    for (const char* c = part; *c; ++c)
      scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  curl_free(part);
  curl_url_cleanup(handle);
  return ok;
}

bool httpsGet(const HttpsRequest& request, HttpsResponse& response) {
  response = HttpsResponse{};
  if (hasNul(request.url) || hasNul(request.caFile)) {
    response.error = "invalid URL";
    return false;
  }
  if (!curlReady()) {
    response.error = "the transfer library cannot start";
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "the transfer library cannot start";
    return false;
  }
  Sink sink{&response.body, request.maxBodyBytes};
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects have their own protocol list, so the limit to https is set twice.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.totalTimeoutSeconds);
  // Less than one byte per second over the idle time ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.idleTimeoutSeconds);
  // Stops early when the server declares too large a size; appendBody catches bodies that declare
  // none. The option takes a signed number, hence the clamp.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(
                       request.maxBodyBytes > INT64_MAX ? INT64_MAX : request.maxBodyBytes));
  // Keeps libcurl from using signals for timeouts, which does not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

  CURLcode code = curl_easy_perform(curl);
  // A status such as 404 is also CURLE_OK here, since curl is not told to treat it as a failure.
  if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return true;

  // Drops a partial body, and shrinking asks for its memory back as well.
  response.body.clear();
  response.body.shrink_to_fit();
  if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED)
    response.error = "the download is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  else
    response.error = detail[0] ? detail : curl_easy_strerror(code);
  return false;
}

} // namespace ostra
