// The editor for real in a window of the test host, under an X server: the
// fixture the end-to-end and the keyboard cases share.
#pragma once

#include "editor_fixture.h"
#include "plugin_view.h"
#include "web_view.h"

#include "host/x11_window.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ostra::test {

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

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

struct ChildWindow {
  std::string id; // empty when there is none
  std::string geometry;
  bool viewable = false;
};

// The first window directly inside `parent`, as xwininfo sees it.
inline ChildWindow firstChild(uint64_t parent) {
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

// A host window (of the mode the parameter names) with a controller in the
// test host, an editor view to attach to it and a scratch folder for WebKit.
class EditorInHostWindow : public EditorFixture<RecordingController>,
                           public testing::WithParamInterface<host::EmbedMode> {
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
    window = host::X11Window::open("editor end to end", 1120, 760 + hostStrip, GetParam(), error);
    ASSERT_TRUE(window) << error;
    window->watch(*loop);
  }
  void TearDown() override {
    if (window) window->handKeysTo(nullptr);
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
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void openView(const char* uiRoot = LYRANE_EDITOR_TEST_UI, const char* helper = LYRANE_WEBVIEW_HELPER) {
    view = Steinberg::owned(createEditorView(controller, {uiRoot, helper}));
    ASSERT_TRUE(view);
    view->setFrame(frame);
  }

  // Attaches, then lets the host see at once what the view made in its window.
  Steinberg::tresult attach() {
    const Steinberg::tresult result =
        view->attached(window->parentHandle(), Steinberg::kPlatformTypeX11EmbedWindowID);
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
        std::chrono::seconds(20));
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
        std::chrono::seconds(20));
  }

  int hostStrip = 0; // a part of the host's window of its own, below the editor
  std::string scratch;
  std::unique_ptr<host::X11Window> window;
  Steinberg::IPtr<Steinberg::IPlugView> view;
};

// The name of a case's host in the test's name.
inline std::string hostName(const testing::TestParamInfo<host::EmbedMode>& mode) {
  return mode.param == host::EmbedMode::xembed ? "XEmbed" : "Plain";
}

} // namespace ostra::test
