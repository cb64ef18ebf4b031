#include "helper_process.h"

#include "editor/webview_protocol.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace ostra {

namespace {

using namespace std::chrono_literals;

// Waits up to `limit` for the helper to exit; true once it is reaped (or was
// reaped by someone else).
bool reapWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (r < 0 && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(2ms);
  }
}

std::string errorText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

} // namespace

bool startHelperProcess(const std::string& path, const std::vector<std::string>& args, HelperProcess& helper,
                        std::string& error) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    error = errorText("socketpair", errno);
    return false;
  }
  int childEnd = pair[1];
  // dup2 onto itself would keep close-on-exec: move it out of the way first
  if (childEnd == webview::kHelperChannelFd) {
    childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, webview::kHelperChannelFd + 1);
    ::close(pair[1]);
    if (childEnd < 0) {
      ::close(pair[0]);
      error = errorText("fcntl", errno);
      return false;
    }
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, childEnd, webview::kHelperChannelFd);
  // nothing of the host's own descriptors reaches the helper or WebKit
  posix_spawn_file_actions_addclosefrom_np(&actions, webview::kHelperChannelFd + 1);
  // the host may block or ignore signals; the helper starts from the defaults
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(childEnd);
  if (spawned != 0) {
    ::close(pair[0]);
    error = errorText(path.c_str(), spawned);
    return false;
  }
  const int flags = ::fcntl(pair[0], F_GETFL);
  ::fcntl(pair[0], F_SETFL, flags | O_NONBLOCK);
  helper.pid = pid;
  helper.channel = pair[0];
  return true;
}

void endHelperProcess(HelperProcess& helper) {
  if (helper.channel >= 0) {
    ::close(helper.channel);
    helper.channel = -1;
  }
  if (helper.pid <= 0) return;
  // it normally leaves within some 30 ms of the end of its channel
  if (!reapWithin(helper.pid, 500ms)) {
    ::kill(helper.pid, SIGTERM);
    if (!reapWithin(helper.pid, 500ms)) {
      ::kill(helper.pid, SIGKILL);
      reapWithin(helper.pid, 2000ms);
    }
  }
  helper.pid = -1;
}

} // namespace ostra
