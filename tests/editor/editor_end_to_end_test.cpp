// The editor for real, under an X server: the view attaches to a host window,
// the helper loads a scripted test page, and the page's round trip through
// the controller is checked from both ends. Every case runs against a host
// that leaves the editor's window alone and against a strict XEmbed host.
// CTest runs it under an X server of its own (with-own-xvfb).
#include "host_window_fixture.h"

#include "editor/page_origin.h"
#include "host/uncounted_run_loop.h"
#include "model/param_table.h"
#include "model/plugin_ids.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace ostra;
using namespace ostra::test;
using namespace std::chrono_literals;

namespace {

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

int screenshotColours(uint64_t window, const std::string& shot) {
  run("/usr/bin/import -window " + std::to_string(window) + " " + shot + " 2>&1");
  return std::atoi(run("/usr/bin/convert " + shot + " -format %k info: 2>&1").c_str());
}

// More colours than this: drawn, not a blank window.
constexpr int kBlankColours = 8;

// The helper draws in its own time (slowly on a busy machine): the window's
// colours once it is drawn, or its last count at the deadline.
int awaitDrawnColours(host::RunLoop& loop, uint64_t window, const std::string& shot) {
  int colours = 0;
  loop.runUntil(
      [&] {
        colours = screenshotColours(window, shot);
        return colours > kBlankColours;
      },
      20s);
  return colours;
}

class EditorEndToEnd : public EditorInHostWindow {};

size_t editsFor(const host::ComponentHandler& h, host::EditRecord::Kind kind, Vst::ParamID id) {
  size_t n = 0;
  for (const host::EditRecord& e : h.edits) n += e.kind == kind && e.id == id;
  return n;
}

TEST_P(EditorEndToEnd, ThePageRoundTripsThroughTheController) {
  openView();
  const size_t timersBefore = loop->timerCount();
  const size_t watchesBefore = loop->eventHandlerCount();
  testing::internal::CaptureStderr();
  ASSERT_EQ(attach(), kResultTrue);
  expectEmbedded("1120x760");
  const pid_t pid = helperPid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(loop->timerCount(), timersBefore + 1) << "the view's own cadence timer";
  EXPECT_TRUE(hasKind(lifecycleKinds(*controller), "editorOpened"));
  EXPECT_EQ(attach(), kResultFalse) << "a second attach before removed is refused";

  const std::string report = awaitReport(0);
  loop->runFor(100ms);
  const std::string err = testing::internal::GetCapturedStderr();

  // what the page saw
  for (const char* expected : {"\"hellos\":1", "\"helloParams\":164", "\"helloPresets\":64", "\"echoesBeforeState\":0",
                               "\"states\":1", "\"stateAlgorithm\":5", "\"paramChangedAfterVoice\":164",
                               "\"cssType\":\"text/css; charset=utf-8\"", "\"missingRejected\":true",
                               "\"climbRejected\":true"})
    EXPECT_NE(report.find(expected), std::string::npos) << expected << " in " << report;
  const std::string origin = "\"origin\":\"" + pageUrl(LYRANE_EDITOR_TEST_UI).substr(0, 34) + "\"";
  EXPECT_NE(report.find(origin), std::string::npos) << origin << " in " << report;

  // what the controller and the host saw
  const int algorithm = ostraParamIndexForPath("voice.algorithm");
  ASSERT_GE(algorithm, 0);
  const auto id = static_cast<Vst::ParamID>(algorithm);
  EXPECT_EQ(editsFor(*handler, host::EditRecord::Kind::Begin, id), 2u) << "the page's bracket and the voice's";
  EXPECT_GE(editsFor(*handler, host::EditRecord::Kind::Perform, id), 2u);
  EXPECT_EQ(editsFor(*handler, host::EditRecord::Kind::Perform, kProgramChangeParamId), 1u);
  for (const host::EditRecord& e : handler->edits) {
    if (e.kind == host::EditRecord::Kind::Perform && e.id == kProgramChangeParamId) {
      EXPECT_DOUBLE_EQ(e.value, 32.0 / 63.0) << "mark-i-rom1b-01 is program 32";
    }
  }
  ASSERT_FALSE(controller->toPage.empty());
  EXPECT_EQ(controller->toPage.front().rfind("{\"type\":\"ostra.hello\"", 0), 0u) << controller->toPage.front();

  // the oversized page message was dropped, and the report after it still came
  EXPECT_NE(err.find("ostra-plugin-shell: malformed bridge message ("), std::string::npos) << err;

  // the real page is drawn, not only connected
  EXPECT_GT(awaitDrawnColours(*loop, window->id(), scratch + "/page.png"), kBlankColours) << "a blank window";

  // a new size, within the limits, reaches the view's window at once and the helper's soon after
  ViewRect size(0, 0, 700, 500);
  EXPECT_EQ(view->onSize(&size), kResultTrue);
  EXPECT_EQ(size.getHeight(), 560);
  EXPECT_EQ(firstChild(window->id()).geometry, "700x560+0+0");
  const std::string tree = "xwininfo -tree -id " + std::to_string(window->id()) + " 2>&1";
  const auto resizedWindows = [&] {
    const std::string listing = run(tree);
    size_t n = 0;
    for (size_t at = listing.find(" 700x560+0+0"); at != std::string::npos; at = listing.find(" 700x560+0+0", at + 1))
      ++n;
    return n;
  };
  EXPECT_TRUE(loop->runUntil([&] { return resizedWindows() >= 2; }, 10s)) << run(tree);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_TRUE(processGone(pid)) << "the helper outlived the view";
  EXPECT_TRUE(firstChild(window->id()).id.empty()) << "the view's window outlived the view";
  EXPECT_TRUE(hasKind(lifecycleKinds(*controller), "editorClosed"));
  EXPECT_EQ(loop->eventHandlerCount(), watchesBefore) << "only the window's own watch is left";
  EXPECT_EQ(loop->timerCount(), timersBefore);
  view = nullptr;
}

TEST_P(EditorEndToEnd, TheProductPageGreetsAndAsksForTheBankState) {
  openView(LYRANE_PRODUCT_UI);
  ASSERT_EQ(attach(), kResultTrue);
  expectEmbedded("1120x760");
  // the page asks for the bank state once it has shown the hello
  ASSERT_TRUE(awaitBankStateRequest());
  EXPECT_EQ(controller->fromPage.front(), "{\"type\":\"ostra.ready\"}");
  EXPECT_GT(awaitDrawnColours(*loop, window->id(), scratch + "/product_page.png"), kBlankColours) << "a blank window";
}

TEST_P(EditorEndToEnd, AttachingAgainAfterRemovedGivesANewHelperWithTheSameOrigin) {
  openView();
  ASSERT_EQ(attach(), kResultTrue);
  const pid_t first = helperPid();
  const std::string firstReport = awaitReport(0);
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_TRUE(processGone(first));

  ASSERT_EQ(attach(), kResultTrue);
  expectEmbedded("1120x760");
  const pid_t second = helperPid();
  EXPECT_NE(second, first);
  const std::string secondReport = awaitReport(1);
  const auto originOf = [](const std::string& r) {
    const size_t at = r.find("\"origin\":");
    return at == std::string::npos ? std::string() : r.substr(at, r.find(',', at) - at);
  };
  EXPECT_FALSE(originOf(firstReport).empty());
  EXPECT_EQ(originOf(firstReport), originOf(secondReport));
}

TEST_P(EditorEndToEnd, AHelperThatDiesIsReportedAndTheViewStillTearsDown) {
  openView();
  ASSERT_EQ(attach(), kResultTrue);
  const pid_t pid = helperPid();
  ASSERT_GT(pid, 0);
  testing::internal::CaptureStderr();
  ::kill(pid, SIGKILL);
  const bool reported = loop->runUntil(
      [&] { return hasKind(lifecycleKinds(*controller), "editorError:webview helper exited"); }, 10s);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(processGone(pid));
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_TRUE(hasKind(lifecycleKinds(*controller), "editorClosed"));
  EXPECT_TRUE(firstChild(window->id()).id.empty());
}

// Attaches that fail after the view's window is made leave nothing behind.
TEST_P(EditorEndToEnd, AFailedAttachLeavesNoWindowAndNoSink) {
  int delivered = 0;
  controller->setBridgeSink([&delivered](const std::string&) { ++delivered; });

  // the host's window is gone already
  std::string error;
  std::unique_ptr<host::X11Window> gone = host::X11Window::open("gone", 200, 200, host::EmbedMode::plain, error);
  ASSERT_TRUE(gone) << error;
  const uint64_t goneId = gone->id();
  gone = nullptr;
  openView();
  testing::internal::CaptureStderr();
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(goneId)), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ostra-plugin-shell: editor window not made: the host's window"), std::string::npos) << err;

  // no helper where the module should have one
  openView(LYRANE_EDITOR_TEST_UI, "/nonexistent/lyrane-webview");
  testing::internal::CaptureStderr();
  EXPECT_EQ(attach(), kResultFalse);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/lyrane-webview"), std::string::npos) << err;
  EXPECT_TRUE(firstChild(window->id()).id.empty()) << "the view's window outlived the failed attach";

  const std::vector<std::string> kinds = lifecycleKinds(*controller);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "editorError:webview allocation failed"), 2) << kinds.size();
  EXPECT_FALSE(hasKind(kinds, "editorOpened"));
  EXPECT_EQ(loop->eventHandlerCount(), 1u) << "only the window's own watch";
  // the sink in place before is still the one the controller uses
  const std::string ready = "{\"type\":\"ostra.ready\"}";
  controller->handleBridgeMessage(ready.data(), ready.size());
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(view->removed(), kResultOk);
}

// As Ardour 7.3 is: the host context leads to no run loop, and the frame
// hands one out that answers no query (IRunLoop included) and counts nothing.
class EditorInAnUncountedLoopHost : public EditorEndToEnd {
protected:
  void SetUp() override {
    app = owned(new host::HostApplication(u"lyrane-host"));
    frame = owned(new host::PlugFrame(loop, host::UncountedRunLoop::over(loop)));
    EditorEndToEnd::SetUp();
  }
};

// What the controller owes the host (the voice's edits) reaches it on that
// loop, and the page's messages cross on it.
TEST_P(EditorInAnUncountedLoopHost, ThePageAndTheHostHearFromTheController) {
  openView();
  ASSERT_EQ(attach(), kResultTrue);
  expectEmbedded("1120x760");
  testing::internal::CaptureStderr();
  const std::string report = awaitReport(0);
  testing::internal::GetCapturedStderr();
  for (const char* expected : {"\"hellos\":1", "\"states\":1", "\"paramChangedAfterVoice\":164"})
    EXPECT_NE(report.find(expected), std::string::npos) << expected << " in " << report;
  // a voice picked with no page message after it: only the loop can bring its edits
  loop->runFor(200ms);
  handler->edits.clear();
  handler->restarts.clear();
  handler->programListChanges.clear();
  const std::string pick = R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1a-12"})";
  controller->handleBridgeMessage(pick.data(), pick.size());
  const auto algorithm = static_cast<Vst::ParamID>(ostraParamIndexForPath("voice.algorithm"));
  EXPECT_TRUE(loop->runUntil([&] { return !handler->programListChanges.empty(); }, 10s))
      << "the host never heard of the voice";
  EXPECT_EQ(editsFor(*handler, host::EditRecord::Kind::Perform, algorithm), 1u);
  EXPECT_TRUE(handler->restarts.empty()) << "the edits tell the host every value";
  EXPECT_TRUE(handler->callbacksUnderLock.empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorInAnUncountedLoopHost, testing::Values(host::EmbedMode::xembed),
                         hostName);

INSTANTIATE_TEST_SUITE_P(Hosts, EditorEndToEnd, testing::Values(host::EmbedMode::plain, host::EmbedMode::xembed),
                         hostName);

} // namespace
