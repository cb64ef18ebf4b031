// The web-view facade against stand-in helpers (small shell scripts): frames
// from the helper, a helper that never reads, and one that ignores its channel.
#include "web_view.h"

#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ostra;
using namespace std::chrono_literals;

namespace {

// Runs a view against a script in a scratch folder and collects what its two callbacks report.
// Callbacks arrive while the loop runs, so a test must turn the loop before it looks at messages
// or failures.
class WebViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lyrane-webview-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    scratch = pattern;
  }
  void TearDown() override {
    // The view goes first, while its loop and the lists its callbacks write to still exist. A test
    // may have destroyed it already, and this second call must then do no harm.
    if (view) destroyWebView(*view);
    view = nullptr;
    loop->clear();
    std::filesystem::remove_all(scratch);
  }

  // A stand-in helper: a shell script whose descriptor 3 is the channel.
  std::string helper(const std::string& body) {
    const std::string path = scratch + "/helper.sh";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before it is started.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // The callbacks capture this fixture, so the view must not outlive it. A failed ASSERT here
  // leaves only start(), not the test that called it.
  void start(const std::string& helperPath) {
    WebViewSetup setup;
    setup.helperPath = helperPath;
    setup.uiRoot = scratch;
    setup.url = "ostra-ui://bundle-0/index.html";
    setup.parentWindow = 1;
    setup.width = 100;
    setup.height = 100;
    WebViewEvents events;
    events.pageMessage = [this](const char* bytes, size_t length) { messages.emplace_back(bytes, length); };
    events.failed = [this](const std::string& reason) { failures.push_back(reason); };
    std::string error;
    view = createWebView(setup, events, loop, error);
    ASSERT_TRUE(view) << error;
  }

  std::string scratch;
  Steinberg::IPtr<host::RunLoop> loop = Steinberg::owned(new host::RunLoop());
  std::shared_ptr<WebView> view;
  std::vector<std::string> messages;
  std::vector<std::string> failures;
};

TEST_F(WebViewTest, FramesFromTheHelperAreDecodedAndItsEndIsReported) {
  // a page message, a frame of an unknown kind, an oversized one (2 MiB declared), then the end
  start(helper("printf '\\005\\000\\000\\000\\003hello\\002\\000\\000\\000\\011ab\\000\\000\\040\\000\\003' >&3\n"
               "head -c 2097152 /dev/zero >&3\n"
               "printf '\\004\\000\\000\\000\\003tail' >&3"));
  // The octal bytes read as length, lowest byte first, then kind. 005 000 000 000 003 is 5 bytes
  // of kind 3, 011 is kind 9, and 000 000 040 000 is 0x200000, or 2097152 bytes.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(loop->runUntil([&] { return !failures.empty(); }, 5s));
  const std::string err = testing::internal::GetCapturedStderr();
  // "tail" arrives only if exactly the declared 2097152 bytes were skipped before it.
  EXPECT_EQ(messages, (std::vector<std::string>{"hello", "tail"}));
  EXPECT_EQ(failures, std::vector<std::string>{"webview helper exited"});
  EXPECT_NE(err.find("malformed bridge message (2 bytes)"), std::string::npos) << err;
  EXPECT_NE(err.find("malformed bridge message (2097152 bytes)"), std::string::npos) << err;
  EXPECT_EQ(webViewHelperPid(*view), -1);
  EXPECT_EQ(loop->eventHandlerCount(), 0u);
  EXPECT_FALSE(evaluateScript(*view, "1"));
}

TEST_F(WebViewTest, AHelperThatNeverReadsNeverBlocksTheHost) {
  // exec puts sleep in the shell's place, so the pid is that of the sleeping process and no child
  // is left behind.
  start(helper("exec sleep 30"));
  const pid_t pid = webViewHelperPid(*view);
  // Forty scripts of 4 MiB offer 160 MiB, far more than a channel nobody reads can take.
  const std::string script(4u << 20, 'x');
  testing::internal::CaptureStderr();
  const auto began = std::chrono::steady_clock::now();
  int accepted = 0;
  for (int i = 0; i < 40; ++i) accepted += evaluateScript(*view, script) ? 1 : 0;
  const auto took = std::chrono::steady_clock::now() - began;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(took, 5s) << "queueing must not wait for the helper";
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 40) << "the backlog is bounded";
  EXPECT_NE(err.find("not keeping up"), std::string::npos) << err;
  EXPECT_EQ(loop->timerCount(), 1u) << "a timer retries the backlog";

  // it ignores the end of its channel too: the view ends it with a signal
  destroyWebView(*view);
  // Signal 0 only asks whether the process exists. A dead child not yet waited for would still
  // answer, so ESRCH proves it was reaped as well.
  EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH);
  EXPECT_EQ(loop->timerCount(), 0u);
  EXPECT_EQ(loop->eventHandlerCount(), 0u);
  EXPECT_TRUE(failures.empty()) << "an ending the view asked for is no failure";
}

TEST_F(WebViewTest, AHelperThatCannotStartIsAnError) {
  WebViewSetup setup;
  setup.helperPath = scratch + "/missing";
  std::string error;
  EXPECT_EQ(createWebView(setup, {}, loop, error), nullptr);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  // The helper is still missing here, yet the error names the loop, so the loop is checked first.
  EXPECT_EQ(createWebView(setup, {}, nullptr, error), nullptr);
  EXPECT_EQ(error, "no run loop");
}

} // namespace
