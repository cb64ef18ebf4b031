/*
 * Drives httpsGet against a real server on the loopback address and checks parseUrlScheme on its
 * own. The HttpsDownload tests share one server: SetUpTestSuite starts it and fills its folder,
 * request() builds a request that names the test CA, and TearDownTestSuite destroys it. The
 * UrlScheme test needs no server.
 */
#include "platform/https_download.h"

#include "test_https_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostra {
namespace {

class HttpsDownload : public testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<testkit::TestHttpsServer>();
    std::string error;
    // A failed start is only stored here. SetUp asserts on it before each test body, so the tests
    // fail with the reason instead of using a server without a port.
    if (!server_->start(error)) {
      startError_ = error;
      return;
    }
    // The explicit length keeps the leading zero byte: 2 control bytes plus the 7 letters of
    // "payload" make 9. Without it the string would end at once and be empty.
    server_->root().write("file.bin", std::string("\x00\x01payload", 9));
    server_->root().write("empty", "");
    server_->root().write("big", std::string(5000, 'x'));
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(startError_.empty()) << startError_; }

  static HttpsRequest request(const std::string& path) {
    HttpsRequest r;
    r.url = server_->url(path);
    r.caFile = server_->caFile();
    return r;
  }

  static std::unique_ptr<testkit::TestHttpsServer> server_;
  static std::string startError_;
};

std::unique_ptr<testkit::TestHttpsServer> HttpsDownload::server_;
std::string HttpsDownload::startError_;

TEST_F(HttpsDownload, ResponsesArriveWithTheirStatus) {
  struct Case {
    const char* name;
    std::string path;
    long status;
    std::string body;
  } kCases[] = {
      {"file", "file.bin", 200, std::string("\x00\x01payload", 9)},
      {"empty file", "empty", 200, ""},
      {"missing file", "nothing-here", 404, ""},
      {"redirect to https", "redirect/https/file.bin", 200, std::string("\x00\x01payload", 9)},
  };
  for (const Case& c : kCases) {
    HttpsResponse response;
    // A 404 still counts as success for httpsGet, and only the status tells it apart. Its body is
    // the server's own error page, so bodies are compared for 200 alone.
    ASSERT_TRUE(httpsGet(request(c.path), response)) << c.name << ": " << response.error;
    EXPECT_EQ(response.status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.body) << c.name;
    }
  }
}

TEST_F(HttpsDownload, FailsClosed) {
  struct Case {
    const char* name;
    HttpsRequest request;
  } kCases[] = {
      {"system store does not know the test CA", [] { auto r = request("file.bin"); r.caFile.clear(); return r; }()},
      {"host name not in the certificate",
       [] { auto r = request("file.bin"); r.url = "https://localhost:" + std::to_string(server_->port()) + "/file.bin"; return r; }()},
      {"redirect to http", request("redirect/http/file.bin")},
      {"plain http", [] { auto r = request("file.bin"); r.url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/file.bin"; return r; }()},
      {"too many redirects", [] { auto r = request("redirect/https/redirect/https/file.bin"); r.maxRedirects = 1; return r; }()},
      {"body over the cap", [] { auto r = request("big"); r.maxBodyBytes = 4999; return r; }()},
      {"embedded zero byte", [] { auto r = request("file.bin"); r.url += std::string(1, '\0') + "x"; return r; }()},
  };
  for (const Case& c : kCases) {
    HttpsResponse response;
    EXPECT_FALSE(httpsGet(c.request, response)) << c.name;
    EXPECT_FALSE(response.error.empty()) << c.name;
    // No partial body may reach the caller, whatever stage the download failed at.
    EXPECT_TRUE(response.body.empty()) << c.name;
  }
  HttpsResponse response;
  auto r = request("big");
  r.maxBodyBytes = 4999;
  httpsGet(r, response);
  EXPECT_EQ(response.error, "the download is larger than 4999 bytes");
  // The response still holds the error of the refused call, so this also covers reusing one
  // object.
  r.maxBodyBytes = 5000;
  EXPECT_TRUE(httpsGet(r, response)) << "the cap is inclusive: " << response.error;
}

// Parsing is wider than downloading: http passes here though httpsGet refuses it. The length 16
// covers 14 characters up to the slash, the zero byte and the x.
TEST(UrlScheme, ParsesAbsoluteUrlsOnly) {
  struct Case {
    const char* name;
    std::string url;
    bool ok;
    const char* scheme;
  } kCases[] = {
      {"https", "https://example.org/bank.zip", true, "https"},
      {"capitals", "HTTPS://example.org/bank.zip", true, "https"},
      {"http", "http://example.org/", true, "http"},
      {"other scheme", "ftp://example.org/x", true, "ftp"},
      {"no scheme", "example.org/bank.zip", false, ""},
      {"empty", "", false, ""},
      {"space", "https://exa mple.org/", false, ""},
      {"zero byte", std::string("https://a.org/\0x", 16), false, ""},
  };
  for (const Case& c : kCases) {
    std::string scheme = "stale";
    EXPECT_EQ(parseUrlScheme(c.url, scheme), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(scheme, c.scheme) << c.name;
    }
  }
}

} // namespace
} // namespace ostra
