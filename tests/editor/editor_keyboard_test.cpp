// The editor's keyboard for real: clicks and keys through the XTEST
// extension, against a host that forwards its keys as GtkSocket does and
// against hosts that hand the view its keys through onKeyDown/onKeyUp.
// CTest runs it under an X server of its own (with-own-xvfb).
#include "host_window_fixture.h"

#include "model/param_table.h"
#include "pluginterfaces/base/keycodes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace ostra;
using namespace ostra::test;
using namespace std::chrono_literals;

namespace {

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
class EditorKeyboard : public EditorInHostWindow {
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
                         hostName);
INSTANTIATE_TEST_SUITE_P(Hosts, EditorKeyboard, testing::Values(host::EmbedMode::plain, host::EmbedMode::xembed),
                         hostName);

} // namespace
