// The editor for real, under an X server: the view attaches to a host window,
// the helper loads a scripted test page, and the page's round trip through
// the controller is checked from both ends. Every case runs against a host
// that leaves the editor's window alone and against a strict XEmbed host.
// CTest runs it under an X server of its own (with-own-xvfb).
#include "editor_fixture.h"
#include "plugin_view.h"
#include "web_view.h"

#include "editor/page_origin.h"
#include "host/uncounted_run_loop.h"
#include "host/x11_window.h"
#include "model/param_table.h"
#include "model/plugin_ids.h"
#include "pluginterfaces/base/keycodes.h"
#include "pluginterfaces/gui/iplugview.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace ostra;
using namespace ostra::test;
using namespace std::chrono_literals;

namespace {

// Records what crosses the bridge in both directions, then does what the controller does.
class RecordingController : public OstraController {
public:
  void handleBridgeMessage(const char* bytes, size_t length) override {
    fromPage.emplace_back(bytes, length);
    // the tests' own questions to the page are for the tests only
    if (fromPage.back().rfind("{\"type\":\"ostra.test.answer\"", 0) == 0) return;
    OstraController::handleBridgeMessage(bytes, length);
  }
  void setBridgeSink(BridgeSink sink) override {
    if (!sink) {
      OstraController::setBridgeSink(nullptr);
      return;
    }
    OstraController::setBridgeSink([this, sink](const std::string& m) {
      toPage.push_back(m.substr(0, 80));
      sink(m);
    });
  }

  // The page's latest report, or empty.
  std::string lastReport() const {
    for (auto it = fromPage.rbegin(); it != fromPage.rend(); ++it)
      if (it->rfind("{\"type\":\"ostra.test.report\"", 0) == 0) return *it;
    return {};
  }

  std::vector<std::string> fromPage;
  std::vector<std::string> toPage;
};

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

struct ChildWindow {
  std::string id; // empty when there is none
  std::string geometry;
  bool viewable = false;
};

// The first window directly inside `parent`, as xwininfo sees it.
ChildWindow firstChild(uint64_t parent) {
  const std::string listing = run("xwininfo -children -id " + std::to_string(parent) + " 2>&1");
  ChildWindow child;
  const size_t heading = listing.find(" child");
  const size_t line = heading == std::string::npos ? heading : listing.find('\n', heading);
  if (line == std::string::npos) return child;
  std::istringstream entry(listing.substr(line + 1, listing.find('\n', line + 1) - line - 1));
  entry >> child.id;
  if (child.id.empty()) return child;
  for (std::string word; entry >> word;)
    if (word.find('x') != std::string::npos && word.find('+') != std::string::npos) {
      child.geometry = word;
      break;
    }
  child.viewable = run("xwininfo -id " + child.id + " 2>&1").find("Map State: IsViewable") != std::string::npos;
  return child;
}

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

class EditorEndToEnd : public EditorFixture<RecordingController>, public testing::WithParamInterface<host::EmbedMode> {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under with-own-xvfb";
    char pattern[] = "/tmp/lyrane-e2e-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    scratch = pattern;
    // WebKit keeps storage and caches per user: keep them in the scratch folder
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
      ::setenv(name, (scratch + "/" + name).c_str(), 1);
    EditorFixture::SetUp();
    std::string error;
    window = host::X11Window::open("editor end to end", 1120, 760, GetParam(), error);
    ASSERT_TRUE(window) << error;
    window->watch(*loop);
  }
  void TearDown() override {
    if (view) view->removed();
    view = nullptr;
    if (window) window->stopWatching();
    window = nullptr;
    EditorFixture::TearDown();
    removeScratch();
  }

  // WebKit's own processes may still be writing there for a moment after the helper
  void removeScratch() {
    for (int attempt = 0; attempt < 50 && !scratch.empty(); ++attempt) {
      std::error_code error;
      std::filesystem::remove_all(scratch, error);
      if (!error) return;
      std::this_thread::sleep_for(20ms);
    }
  }

  void openView(const char* uiRoot = LYRANE_EDITOR_TEST_UI, const char* helper = LYRANE_WEBVIEW_HELPER) {
    view = owned(createEditorView(controller, {uiRoot, helper}));
    ASSERT_TRUE(view);
    view->setFrame(frame);
  }

  // Attaches, then lets the host see at once what the view made in its window.
  tresult attach() {
    const tresult result = view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID);
    window->processEvents();
    return result;
  }

  // The view's window inside the host's: there, of the view's size, shown
  // (by the view itself when the host does not embed), and in XEmbed mode
  // embedded without a problem.
  void expectEmbedded(const char* size) {
    const ChildWindow child = firstChild(window->id());
    ASSERT_FALSE(child.id.empty()) << "no window inside the host's";
    EXPECT_EQ(child.geometry, std::string(size) + "+0+0");
    EXPECT_TRUE(child.viewable);
    if (GetParam() != host::EmbedMode::xembed) return;
    EXPECT_EQ(window->embedFailure(), "");
    EXPECT_EQ(window->embeddedClient(), std::stoull(child.id, nullptr, 16));
  }

  pid_t helperPid() const {
    std::shared_ptr<WebView> web = attachedWebView(view);
    return web ? webViewHelperPid(*web) : -1;
  }

  // Runs the host's loop until the page reports (the helper starts in under a second).
  std::string awaitReport(size_t reportsBefore) {
    const bool done = loop->runUntil(
        [&] {
          size_t n = 0;
          for (const std::string& m : controller->fromPage) n += m.rfind("{\"type\":\"ostra.test.report\"", 0) == 0;
          return n > reportsBefore;
        },
        20s);
    EXPECT_TRUE(done) << "no report from the page";
    return controller->lastReport();
  }

  // Runs the host's loop until the product page, greeted, asks for the bank state.
  bool awaitBankStateRequest() {
    return loop->runUntil(
        [&] {
          for (const std::string& m : controller->fromPage)
            if (m.find("\"ostra.getBankState\"") != std::string::npos) return true;
          return false;
        },
        20s);
  }

  std::string scratch;
  std::unique_ptr<host::X11Window> window;
  IPtr<IPlugView> view;
};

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
                         [](const testing::TestParamInfo<host::EmbedMode>&) { return "XEmbed"; });

// Real input through the XTEST extension, on a connection of the test's own:
// the pointer and the keyboard as a user works them.
class UserInput {
public:
  UserInput() : display(XOpenDisplay(nullptr)) {}
  ~UserInput() {
    if (display) XCloseDisplay(display);
  }
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;

  bool ready() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
  }

  // A left click at (x, y) inside `window`.
  void click(uint64_t window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(display, static_cast<Window>(window), DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }

  // The keyboard to `window`, as a window manager gives it, with the pointer
  // off it: keys then reach that window itself, not a child under the pointer
  // (a GTK host's toplevel takes them the same way, in its own focus window).
  void focus(uint64_t window) {
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XTestFakeMotionEvent(display, -1, root.width - 1, root.height - 1, CurrentTime);
    XSetInputFocus(display, static_cast<Window>(window), RevertToParent, CurrentTime);
    XSync(display, False);
  }

  // Printable ASCII only: each character is its own keysym.
  void type(const std::string& text) {
    for (char c : text) key(static_cast<KeySym>(static_cast<unsigned char>(c)));
  }

  void key(KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
  }

private:
  Display* display;
};

// Keyboard cases on the product page: its Bank tab's folder field and the
// Feedback slider (0 to 7 in steps of 1).
class EditorKeyboard : public EditorEndToEnd {
protected:
  static constexpr const char* kFolderField = "document.getElementById('bank-path')";
  static constexpr const char* kFeedbackSlider = "Controls.entry('voice.feedback').element.querySelector('input')";

  void openProductPage() {
    ASSERT_TRUE(user.ready()) << "the X server has no XTEST extension";
    openView(LYRANE_PRODUCT_UI);
    ASSERT_EQ(attach(), kResultTrue);
    ASSERT_TRUE(awaitBankStateRequest()) << "the page never asked for the bank state";
  }

  // The text of a page expression, evaluated in the page ("?" when no answer comes).
  std::string askPage(const std::string& expression) {
    std::shared_ptr<WebView> web = attachedWebView(view);
    if (!web) return "?";
    const std::string n = std::to_string(++questions);
    const std::string head = "{\"type\":\"ostra.test.answer\",\"n\":" + n + ",\"value\":\"";
    evaluateScript(*web, "window.ostraHost.postMessage({type: 'ostra.test.answer', n: " + n + ", value: String(" +
                             expression + ")});");
    std::string answer = "?";
    loop->runUntil(
        [&] {
          for (const std::string& m : controller->fromPage)
            if (m.rfind(head, 0) == 0) {
              answer = m.substr(head.size(), m.size() - head.size() - 2); // no quotes in what we ask
              return true;
            }
          return false;
        },
        10s);
    return answer;
  }

  // Waits (bounded) until the expression reads `expected`; the last reading.
  std::string awaitPage(const std::string& expression, const std::string& expected) {
    std::string value;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      value = askPage(expression);
      if (value == expected) break;
      loop->runFor(50ms);
    }
    return value;
  }

  // Clicks the middle of an element and waits until the page holds the
  // keyboard focus with that element focused.
  void clickInto(const std::string& element) {
    const std::string rect = askPage("(function (r) { return Math.round(r.left + r.width / 2) + ' ' + "
                                     "Math.round(r.top + r.height / 2); })(" +
                                     element + ".getBoundingClientRect())");
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d %d", &x, &y), 2) << rect;
    user.click(window->id(), x, y);
    EXPECT_EQ(awaitPage("document.activeElement === " + element, "true"), "true") << "the click focused nothing";
    EXPECT_EQ(awaitPage("document.hasFocus()", "true"), "true") << "the page never got the keyboard focus";
  }

  size_t performsOf(Vst::ParamID id, double value, size_t from) const {
    size_t n = 0;
    for (size_t i = from; i < handler->edits.size(); ++i) {
      const host::EditRecord& e = handler->edits[i];
      n += e.kind == host::EditRecord::Kind::Perform && e.id == id && std::abs(e.value - value) < 1e-9;
    }
    return n;
  }

  UserInput user;
  int questions = 0;
};

// Only an embedding host forwards keys.
class EditorXEmbedKeyboard : public EditorKeyboard {};

// As Ardour's GtkSocket does: the page asks its embedder for the focus when
// clicked, and the keys reaching the host's window come on with XSendEvent.
TEST_P(EditorXEmbedKeyboard, KeysTheHostForwardsReachThePage) {
  openProductPage();
  askPage("document.querySelector('[data-tab=\"bank\"]').click()");
  clickInto(kFolderField);
  user.focus(window->id());
  user.type("/tmp/Bank-1");
  EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", "/tmp/Bank-1"), "/tmp/Bank-1");

  askPage("document.querySelector('[data-tab=\"voice\"]').click()");
  clickInto(kFeedbackSlider);
  const int before = std::atoi(askPage(std::string(kFeedbackSlider) + ".value").c_str());
  ASSERT_LT(before, 7);
  const size_t editsBefore = handler->edits.size();
  user.focus(window->id());
  user.key(XK_Right);
  const std::string after = std::to_string(before + 1);
  EXPECT_EQ(awaitPage(std::string(kFeedbackSlider) + ".value", after), after) << "the arrow key did not move it";
  const auto feedback = static_cast<Vst::ParamID>(ostraParamIndexForPath("voice.feedback"));
  EXPECT_TRUE(loop->runUntil([&] { return performsOf(feedback, (before + 1) / 7.0, editsBefore) == 1; }, 5s))
      << "the host never heard of the new value";
}

// Hosts that keep the keyboard themselves and hand the view its keys.
TEST_P(EditorKeyboard, KeysTheHostHandsTheViewReachThePage) {
  openProductPage();
  EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultFalse) << "nothing in the page holds the focus yet";
  askPage("document.querySelector('[data-tab=\"bank\"]').click()");
  clickInto(kFolderField);
  struct Case {
    const char* name;
    char16 key;
    int16 keyCode;
    int16 modifiers;
  } const kCases[] = {
      {"a letter", u'a', 0, 0},           {"a capital", u'B', 0, 0}, {"shift and a letter", u'c', 0, kShiftKey},
      {"a digit", u'7', 0, 0},            {"a slash", u'/', 0, 0},   {"backspace", 0, KEY_BACK, 0},
      {"a named key with its character", u' ', KEY_SPACE, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(view->onKeyDown(c.key, c.keyCode, c.modifiers), kResultTrue) << c.name;
    EXPECT_EQ(view->onKeyUp(c.key, c.keyCode, c.modifiers), kResultTrue) << c.name;
  }
  EXPECT_EQ(view->onKeyDown(0, KEY_MEDIA_PLAY, 0), kResultFalse) << "a key the page has no use for";
  EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", "aBC7 "), "aBC7 ");
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorXEmbedKeyboard, testing::Values(host::EmbedMode::xembed),
                         [](const testing::TestParamInfo<host::EmbedMode>&) { return "XEmbed"; });
INSTANTIATE_TEST_SUITE_P(Hosts, EditorKeyboard, testing::Values(host::EmbedMode::plain, host::EmbedMode::xembed),
                         [](const testing::TestParamInfo<host::EmbedMode>& mode) {
                           return mode.param == host::EmbedMode::xembed ? "XEmbed" : "Plain";
                         });

INSTANTIATE_TEST_SUITE_P(Hosts, EditorEndToEnd, testing::Values(host::EmbedMode::plain, host::EmbedMode::xembed),
                         [](const testing::TestParamInfo<host::EmbedMode>& mode) {
                           return mode.param == host::EmbedMode::xembed ? "XEmbed" : "Plain";
                         });

} // namespace
