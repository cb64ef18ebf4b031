// A loopback https server for download tests: a CA and a server certificate
// for 127.0.0.1 are generated with the openssl tool, and Python's http.server
// wrapped in ssl serves a folder on a free port. Paths under /redirect/<scheme>/
// answer 302 to the same server under that scheme; missing files give 404.
#pragma once

#include "temp_folder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace ostra::testkit {

class TestHttpsServer {
public:
  TestHttpsServer() = default;
  ~TestHttpsServer();
  TestHttpsServer(const TestHttpsServer&) = delete;
  TestHttpsServer& operator=(const TestHttpsServer&) = delete;

  // False with `error` set when the certificates or the server cannot be made.
  bool start(std::string& error);

  // The folder served at "/".
  const TempFolder& root() const { return served_; }
  std::string url(const std::string& path) const;
  const std::string& caFile() const { return caFile_; }
  int port() const { return port_; }

private:
  TempFolder work_;
  TempFolder served_;
  std::string caFile_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Runs a program without a shell, its output discarded; true when it exits with 0.
bool runProgram(const std::vector<std::string>& argv);

} // namespace ostra::testkit
