// The web-view helper as a child process: started with its end of a socket
// pair, ended by closing the channel, then by signals if it lingers.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ostra {

struct HelperProcess {
  pid_t pid = -1;
  int channel = -1; // our end: non-blocking, close-on-exec
};

// Starts `path` with `args` (argv[1..]) and the environment of this process;
// the helper finds its end of the channel as descriptor 3 and inherits no
// other descriptor. False with a message when it cannot be started.
bool startHelperProcess(const std::string& path, const std::vector<std::string>& args, HelperProcess& helper,
                        std::string& error);

// Closes the channel (the helper quits when it sees the end), waits a little,
// then sends SIGTERM and at last SIGKILL; returns once the helper is reaped.
void endHelperProcess(HelperProcess& helper);

} // namespace ostra
