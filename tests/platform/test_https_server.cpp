/*
 * Runs a Python https server as a child process for the download tests. start() makes a CA and a
 * server certificate with runProgram, forks the server and learns its port from the first line the
 * child prints through a pipe. Its results feed url(), port() and caFile(), so those are useful
 * only after start() has returned true. The destructor ends the child.
 */
#include "test_https_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#ifndef LYRANE_TEST_PYTHON
#define LYRANE_TEST_PYTHON "python3"
#endif
#ifndef LYRANE_TEST_OPENSSL
#define LYRANE_TEST_OPENSSL "openssl"
#endif

namespace ostra::testkit {
namespace {

const char kServerScript[] = R"PY(
import http.server, ssl, sys
root, cert, key = sys.argv[1:4]

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith('/redirect/'):
            _, _, scheme, rest = self.path.split('/', 3)
            self.send_response(302)
            self.send_header('Location', '%s://127.0.0.1:%d/%s' % (scheme, self.server.server_port, rest))
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        super().do_GET()

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_port, flush=True)
server.serve_forever()
)PY";

// The pointers borrow from argv, which must outlive the result. execvp needs the closing null to
// find the end of the list.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Reads the port line, waiting at most ten seconds.
int readPort(int fd) {
  std::string line;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return 0;
    char c;
    // End of file means the child exited before printing its port. Like a timeout it gives 0,
    // which start() treats as a failure.
    if (read(fd, &c, 1) != 1) return 0;
    if (c == '\n') return std::atoi(line.c_str());
    line += c;
  }
}

} // namespace

bool runProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args = cArgs(argv);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], args.data());
    // _exit skips the exit handlers and buffered output copied from the test process. A tool that
    // cannot be run thus ends with 127 and makes runProgram return false.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TestHttpsServer::start(std::string& error) {
  const std::string ssl = LYRANE_TEST_OPENSSL;
  caFile_ = work_ / "ca.pem";
  std::string caKey = work_ / "ca.key", key = work_ / "server.key", csr = work_ / "server.csr",
              cert = work_ / "server.pem", ext = work_ / "server.ext", script = work_ / "server.py";
  work_.write("server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                            "extendedKeyUsage=serverAuth\n");
  work_.write("server.py", kServerScript);
  // The order matters: the CA comes first, then the server's key and request, then the CA signs
  // that request with the extensions from server.ext. The && stops at the first failing step.
  bool made =
      runProgram({ssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", caKey, "-out", caFile_, "-days", "2", "-subj", "/CN=Lyrane Test CA", "-addext",
                  "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
      runProgram({ssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  key, "-out", csr, "-subj", "/CN=127.0.0.1"}) &&
      runProgram({ssl, "x509", "-req", "-in", csr, "-CA", caFile_, "-CAkey", caKey, "-CAcreateserial", "-out",
                  cert, "-days", "2", "-extfile", ext});
  if (!made) {
    error = "the openssl tool could not make the test certificates";
    return false;
  }

  int out[2];
  if (pipe(out) != 0) {
    error = "pipe failed";
    return false;
  }
  std::vector<std::string> argv = {LYRANE_TEST_PYTHON, script, served_.path(), cert, key};
  std::vector<char*> args = cArgs(argv);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    dup2(out[1], 1);
    int log = open((work_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 2);
    close(out[0]);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must drop its copy of the write end, or readPort would never see end of file when
  // the child dies early.
  close(out[1]);
  port_ = pid_ > 0 ? readPort(out[0]) : 0;
  close(out[0]);
  if (port_ <= 0) {
    error = "the python https server did not start: " + readFile(work_ / "server.log");
    return false;
  }
  return true;
}

TestHttpsServer::~TestHttpsServer() {
  // The check keeps kill from getting -1, which would signal every process the user may signal.
  // Waiting here ends the server before the members' destructors remove its folders.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string TestHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

} // namespace ostra::testkit
