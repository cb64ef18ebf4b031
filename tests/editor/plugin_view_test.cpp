// The editor view without a display: sizes, platform types, and every way an
// attach can fail before a web view exists.
#include "bridged_web_view.h"
#include "editor_fixture.h"
#include "plugin_view.h"

#include "controller/cadence_clock.h"
#include "editor/diagnostics_bridge.h"
#include "host/uncounted_run_loop.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace ostra;
using namespace ostra::test;

namespace {

// Each test gets a scratch folder of its own as the UI root, and a view that is released before
// the fixture it was made from.
class PluginViewTest : public EditorFixture<> {
protected:
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not
  // a string literal.
  void SetUp() override {
    EditorFixture::SetUp();
    char pattern[] = "/tmp/lyrane-view-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    uiRoot = pattern;
  }
  void TearDown() override {
    // Dropped first, while the controller and the frame it was given are still there.
    view = nullptr;
    EditorFixture::TearDown();
    std::filesystem::remove_all(uiRoot);
  }

  // The default helper does not exist, and the view is made all the same: creating one does not
  // depend on the helper. The view is also kept in the member, so TearDown can let go of it.
  IPtr<IPlugView> makeView(const std::string& helper = "/nonexistent/lyrane-webview") {
    view = owned(createEditorView(controller, {uiRoot, helper}));
    if (view) view->setFrame(frame);
    return view;
  }

  std::string uiRoot;
  IPtr<IPlugView> view;
};

TEST_F(PluginViewTest, StartsDetachedAtItsInitialSize) {
  ASSERT_TRUE(makeView());
  ViewRect r;
  EXPECT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1120);
  EXPECT_EQ(r.bottom, 760);
  EXPECT_EQ(view->canResize(), kResultTrue);
}

// Width is held to 620..1600 and height to 560..1100, with the left and top edges fixed and the
// far edges moved. {10, 20, 110, 120} is 100 by 100, so right becomes 10 + 620 = 630 and bottom 20
// + 560 = 580. An upside-down rectangle has a negative size and gets the minimum too. INT_MAX -
// INT_MIN does not fit an int, so the size needs wider arithmetic, and a far edge that would pass
// INT_MAX stops there.
TEST_F(PluginViewTest, SizesStayWithinTheLimits) {
  ASSERT_TRUE(makeView());
  struct Case {
    const char* name;
    ViewRect in;
    ViewRect out;
  } const kCases[] = {
      {"too small", {10, 20, 110, 120}, {10, 20, 630, 580}},
      {"too large", {0, 0, 5000, 5000}, {0, 0, 1600, 1100}},
      {"within", {5, 5, 805, 605}, {5, 5, 805, 605}},
      {"upside down", {100, 100, 0, 0}, {100, 100, 720, 660}},
      {"extreme edges", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN + 1600, INT_MIN + 1100}},
      {"far edge past the int range", {INT_MAX - 10, 0, INT_MAX, 10}, {INT_MAX - 10, 0, INT_MAX, 560}},
  };
  for (const Case& c : kCases) {
    ViewRect r = c.in;
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultTrue) << c.name;
    EXPECT_EQ(r.left, c.out.left) << c.name;
    EXPECT_EQ(r.top, c.out.top) << c.name;
    EXPECT_EQ(r.right, c.out.right) << c.name;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.name;

    // The check above wrote its answer into r, so the row's input is restored: onSize must clamp
    // by itself and not rely on a host that asked first.
    r = c.in;
    EXPECT_EQ(view->onSize(&r), kResultTrue) << c.name;
    ViewRect stored;
    view->getSize(&stored);
    EXPECT_EQ(stored.right, c.out.right) << c.name;
    EXPECT_EQ(stored.bottom, c.out.bottom) << c.name;
  }
  // The two calls answer null differently, and both answers are pinned.
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kResultFalse);
}

TEST_F(PluginViewTest, OnlyTheX11EmbeddingIsSupported) {
  ASSERT_TRUE(makeView());
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  // Type names are compared exactly, so the right name in lower case is refused as well.
  for (FIDString type : {kPlatformTypeNSView, kPlatformTypeHWND, "x11embedwindowid", static_cast<FIDString>(nullptr)})
    EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << (type ? type : "null");

  const size_t before = controller->lifecycle().storedEvents();
  // An X11 window id travels in the pointer's own value, so this is a number and not an address to
  // read from.
  void* parent = reinterpret_cast<void*>(uintptr_t{0x1234});
  EXPECT_EQ(view->attached(parent, kPlatformTypeNSView), kResultFalse);
  EXPECT_EQ(view->attached(parent, nullptr), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
  // Unsupported types and a null parent are turned away before the lifecycle log is touched,
  // unlike the window failures further down, which are recorded.
  EXPECT_EQ(controller->lifecycle().storedEvents(), before) << "nothing was built, nothing recorded";
  EXPECT_EQ(loop->eventHandlerCount(), 0u);
}

// The view's own window comes first; without it nothing else is built. (A
// missing helper and a host window that is gone: see the end-to-end tests.)
TEST_F(PluginViewTest, AnAttachWithoutAWindowFailsCleanly) {
  ASSERT_TRUE(makeView());
  const char* display = std::getenv("DISPLAY");
  // A copy, since setenv may invalidate what getenv returned. Afterwards the old pointer is only
  // tested for null, which tells an unset DISPLAY from an empty one.
  const std::string displayBefore = display ? display : "";
  struct Case {
    const char* name;
    const char* display; // null: unset
    uintptr_t parent;
    const char* error;
  } const kCases[] = {
      {"no display", nullptr, 0x1234, "cannot open the X11 display (DISPLAY is not set)"},
      {"a display that is not there", ":4093", 0x1234, "cannot open the X11 display \":4093\""},
      {"an id no X11 window can have", ":4093", uintptr_t{0x123456789}, "the host's window id 0x123456789 is not"},
  };
  // Still 0 after the three failed attaches if they sent nothing, so the final count of 1 comes
  // from the ready message alone.
  int delivered = 0;
  controller->setBridgeSink([&delivered](const std::string&) { ++delivered; });
  // The last row names a display that is not there, yet expects the complaint about the id:
  // 0x123456789 needs 33 bits, an X11 id has at most 32, and that is checked before the display is
  // opened.
  for (const Case& c : kCases) {
    if (c.display) ::setenv("DISPLAY", c.display, 1);
    else ::unsetenv("DISPLAY");
    // Captured once per row, so a message cannot be credited to another case. GoogleTest allows
    // one stderr capture at a time, so each needs its matching Get.
    testing::internal::CaptureStderr();
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(c.parent), kPlatformTypeX11EmbedWindowID), kResultFalse)
        << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("ostra-plugin-shell: editor window not made: ") + c.error), std::string::npos)
        << c.name << ": " << err;
  }
  if (display) ::setenv("DISPLAY", displayBefore.c_str(), 1);
  else ::unsetenv("DISPLAY");

  const std::vector<std::string> kinds = lifecycleKinds(*controller);
  // One for each row: the same view can be attached again after a failure, and every failure is
  // recorded.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "editorError:webview allocation failed"), 3);
  EXPECT_FALSE(hasKind(kinds, "editorOpened"));
  EXPECT_EQ(loop->eventHandlerCount(), 0u);
  // the sink in place before is still the one the controller uses
  const std::string ready = "{\"type\":\"ostra.ready\"}";
  controller->handleBridgeMessage(ready.data(), ready.size());
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(view->removed(), kResultOk);
}

// Some hosts show their run loop only through the view's frame, as one
// object that answers no query and counts nothing: the controller's clock
// takes it as it is at the attach, whether or not the window can be made.
// (No other controller here: its clock would already know a loop.)
TEST(PluginViewRunLoop, AnAttachHandsTheFramesLoopToTheControllerAsItIs) {
  char pattern[] = "/tmp/lyrane-view-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::string uiRoot = pattern;
  IPtr<host::HostApplication> bare = owned(new host::HostApplication());
  IPtr<OstraController> own = owned(new OstraController());
  ASSERT_EQ(own->initialize(static_cast<Vst::IHostApplication*>(bare.get())), kResultOk);
  // The baseline: initialize found no loop, so the clock checked below can only have got its loop
  // from the attach.
  EXPECT_FALSE(cadenceClockRunning(own->cadence()));
  IPtr<host::RunLoop> hostLoop = owned(new host::RunLoop());
  host::UncountedRunLoop* handed = host::UncountedRunLoop::over(hostLoop);
  IPtr<IPlugView> ownView = owned(createEditorView(own, {uiRoot, "/nonexistent/lyrane-webview"}));
  ASSERT_TRUE(ownView);
  ownView->setFrame(owned(new host::PlugFrame(nullptr, handed)));

  const char* display = std::getenv("DISPLAY");
  const std::string displayBefore = display ? display : "";
  ::unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ownView->attached(reinterpret_cast<void*>(uintptr_t{0x1234}), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  testing::internal::GetCapturedStderr();
  if (display) ::setenv("DISPLAY", displayBefore.c_str(), 1);

  // The same pointer, not a wrapper or another interface obtained from it; the zero queries below
  // confirm that it was never asked for one.
  EXPECT_EQ(cadenceClockLoop(own->cadence()), handed);
  EXPECT_EQ(handed->queries(), 0);
  // The clock's timer, registered through the handed object, lands on the loop beneath it although
  // the attach failed.
  EXPECT_EQ(hostLoop->timerCount(), 1u);
  EXPECT_EQ(ownView->removed(), kResultOk);
  ownView = nullptr;
  // terminate must take the timer off while the host's loop still exists; a timer left behind
  // would call into a controller that is gone.
  own->terminate();
  EXPECT_EQ(hostLoop->timerCount(), 0u);
  std::filesystem::remove_all(uiRoot);
}

TEST_F(PluginViewTest, NoUiFolderMeansNoEditor) {
  testing::internal::CaptureStderr();
  // A raw pointer is enough because null is expected; a view that was made would belong to the
  // caller, as owned() shows elsewhere.
  IPlugView* none = createEditorView(controller, {"", "/usr/bin/true"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(err.find("ostra-plugin-shell: no UI bundle found; editor disabled\n"), std::string::npos) << err;
  EXPECT_TRUE(hasKind(lifecycleKinds(*controller), "editorError:no ui bundle in plugin"));

  // With a root given, the missing controller alone is the reason for the refusal.
  testing::internal::CaptureStderr();
  EXPECT_EQ(createEditorView(nullptr, {uiRoot, "/usr/bin/true"}), nullptr);
  testing::internal::GetCapturedStderr();
}

TEST_F(PluginViewTest, TheControllerFindsNoFolderBesideATestProgram) {
  // this program has no Resources/ui beside it, so the module's own lookup is empty
  EXPECT_STREQ(ostraPluginUiRootForDiagnostics(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(controller->createView("editor"), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(controller->createView("other"), nullptr);
  EXPECT_EQ(controller->createView(nullptr), nullptr);
}

// The JSON goes in unquoted, as a JavaScript object literal, so the page needs no parse step. The
// guard in front makes the script do nothing when window.ostraHost is not there yet.
TEST(BridgedWebView, DeliveryScriptCallsTheBootstrapWithTheMessageAsAnExpression) {
  EXPECT_EQ(deliveryScript("{\"type\":\"ostra.hello\"}"),
            "window.ostraHost && window.ostraHost._deliver({\"type\":\"ostra.hello\"});");
}

// Root and helper are both filled in, so the null host is what gets refused.
TEST(BridgedWebView, NoHostOrNoRootIsRefused) {
  EXPECT_EQ(createBridgedWebView(nullptr, {"/tmp", "/usr/bin/true"}, {}), nullptr);
}

// Being well formed takes more than matching lead and continuation bytes: ed a0 80 would decode to
// the surrogate U+D800, and c0 af is a two-byte spelling of '/', which fits in one. e2 82 stops a
// byte short of a three-byte sequence. Empty text passes.
TEST(BridgedWebView, Utf8Check) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } const kCases[] = {
      {"ascii", "{\"a\":1}", true},
      {"two-byte", "\xc3\xa9", true},
      {"four-byte", "\xf0\x9f\x8e\xb9", true},
      {"stray continuation", "\x80", false},
      {"cut sequence", "\xe2\x82", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"overlong", "\xc0\xaf", false},
      {"empty", "", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(isWellFormedUtf8(c.text), c.ok) << c.name;
}

} // namespace
