// The editor's keyboard for real: clicks and keys through the XTEST
// extension, against a host that forwards its keys as GtkSocket does and
// against hosts that hand the view its keys through onKeyDown/onKeyUp.
// CTest runs it under an X server of its own (with-own-xvfb).
#include "host_window_fixture.h"
#include "plugin_view.h"

#include "model/param_table.h"
#include "pluginterfaces/base/keycodes.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Steinberg;
using namespace ostra;
using namespace ostra::test;
using namespace std::chrono_literals;

namespace {

// Real input through the XTEST extension, on a connection of the test's own:
// the pointer and the keyboard as a user works them.
class UserInput {
public:
  UserInput() : display(XOpenDisplay(nullptr)) {
    if (!display) return;
    // a window manager's mark, as on any desktop: GTK then takes its focus
    // from the window manager and its embedder, not from where the pointer is
    const Window root = DefaultRootWindow(display);
    wmCheck = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (Window w : {wmCheck, root})
      XChangeProperty(display, w, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wmCheck), 1);
    XSync(display, False);
  }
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

  // The keyboard to a small window of another application's, in the
  // screen's corner (off the host's window).
  void focusElsewhere() {
    if (!elsewhere) {
      XWindowAttributes root{};
      XGetWindowAttributes(display, DefaultRootWindow(display), &root);
      elsewhere =
          XCreateSimpleWindow(display, DefaultRootWindow(display), root.width - 20, root.height - 20, 10, 10, 0, 0, 0);
      XSelectInput(display, elsewhere, StructureNotifyMask);
      XMapWindow(display, elsewhere);
      XEvent e;
      do XWindowEvent(display, elsewhere, StructureNotifyMask, &e);
      while (e.type != MapNotify);
    }
    XSetInputFocus(display, elsewhere, RevertToParent, CurrentTime);
    XSync(display, False);
  }

  // Printable ASCII only: each character is its own keysym.
  void type(const std::string& text) {
    for (char c : text) key(static_cast<KeySym>(static_cast<unsigned char>(c)));
  }

  // The key, with Shift where its symbol needs it, and a modifier held around it.
  void key(KeySym keysym, KeySym modifier = NoSymbol) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode held = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    if (held) XTestFakeKeyEvent(display, held, True, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    if (held) XTestFakeKeyEvent(display, held, False, CurrentTime);
    XSync(display, False);
  }

private:
  Display* display;
  Window wmCheck = None;
  Window elsewhere = None;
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
  // keyboard focus.
  void clickOn(const std::string& element) {
    const std::string rect = askPage("(function (r) { return Math.round(r.left + r.width / 2) + ' ' + "
                                     "Math.round(r.top + r.height / 2); })(" +
                                     element + ".getBoundingClientRect())");
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d %d", &x, &y), 2) << rect;
    user.click(window->id(), x, y);
    EXPECT_EQ(awaitPage("document.hasFocus()", "true"), "true") << "the page never got the keyboard focus";
  }

  // The same, for an element the click focuses.
  void clickInto(const std::string& element) {
    clickOn(element);
    EXPECT_EQ(awaitPage("document.activeElement === " + element, "true"), "true") << "the click focused nothing";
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
      // the display's keymap has no key for these: an input method's, another layout's
      {"Latin-1 off the keymap", u'\u00e9', 0, 0}, {"Cyrillic", u'\u043f', 0, 0}, {"the euro", u'\u20ac', 0, 0},
      // on the keymap only at a level beyond Shift (AltGr of the <> key)
      {"a broken bar", u'\u00a6', 0, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(view->onKeyDown(c.key, c.keyCode, c.modifiers), kResultTrue) << c.name;
    EXPECT_EQ(view->onKeyUp(c.key, c.keyCode, c.modifiers), kResultTrue) << c.name;
  }
  EXPECT_EQ(view->onKeyDown(0, KEY_MEDIA_PLAY, 0), kResultFalse) << "a key the page has no use for";
  const std::string typedOneByOne = "aBC7 \u00e9\u043f\u20ac\u00a6";
  EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", typedOneByOne), typedOneByOne);

  // typed without a pause, keys the keymap has and keys it lacks keep their order
  for (char16 c : std::u16string_view(u"/M\u00fasica")) {
    EXPECT_EQ(view->onKeyDown(c, 0, 0), kResultTrue) << static_cast<unsigned>(c);
    EXPECT_EQ(view->onKeyUp(c, 0, 0), kResultTrue) << static_cast<unsigned>(c);
  }
  const std::string typed = typedOneByOne + "/M\u00fasica";
  EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", typed), typed);
}

// As hosts that keep the keyboard do (no XEmbed, no focus messages): every
// key the host's window gets goes to the view's onKeyDown first, and the host
// takes what the view leaves (space: its transport). The host's window has a
// strip of its own below the editor.
class EditorKeyDownHost : public EditorKeyboard {
protected:
  static constexpr const char* kBlank = "document.querySelector('.brand')";
  static constexpr int kStrip = 40;

  EditorKeyDownHost() { hostStrip = kStrip; }

  // The product page, with the host's keys handed to it and the host's
  // window holding the keyboard.
  void openWithTheHostsKeys() {
    openProductPage();
    window->handKeysTo(view);
    user.focus(window->id());
  }

  void showTab(const char* tab) {
    askPage(std::string("document.querySelector('[data-tab=\"") + tab + "\"]').click()");
  }

  // Runs the host's loop until it has kept `count` keys in all (or the deadline).
  std::vector<unsigned long> awaitKept(size_t count) {
    loop->runUntil([&] { return window->keptKeys().size() >= count; }, 10s);
    return window->keptKeys();
  }
};

// What each element does with keys: a text field takes what it types and
// edits with, a slider its arrows, and everything else stays the host's.
TEST_P(EditorKeyDownHost, ThePageTakesOnlyTheKeysItsFocusedElementUses) {
  openWithTheHostsKeys();
  // a click on a blank part of the page gives it the keyboard, but nothing there takes keys
  clickOn(kBlank);
  user.focus(window->id());
  for (KeySym keysym : {XK_space, XK_a, XK_F5, XK_Right}) user.key(keysym);
  EXPECT_EQ(awaitKept(4), (std::vector<unsigned long>{XK_space, XK_a, XK_F5, XK_Right}));

  showTab("bank");
  clickInto(kFolderField);
  user.focus(window->id());
  user.type("a b");
  user.key(XK_Left);
  user.key(XK_BackSpace);
  user.key(XK_F5);
  user.key(XK_s, XK_Control_L);
  EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", "ab"), "ab") << "typed, moved and edited";
  EXPECT_EQ(awaitKept(6), (std::vector<unsigned long>{XK_space, XK_a, XK_F5, XK_Right, XK_F5, XK_s}))
      << "a function key and a shortcut stay the host's";

  showTab("voice");
  clickInto(kFeedbackSlider);
  const int before = std::atoi(askPage(std::string(kFeedbackSlider) + ".value").c_str());
  ASSERT_LT(before, 7);
  user.focus(window->id());
  user.key(XK_Right);
  user.key(XK_space);
  const std::string after = std::to_string(before + 1);
  EXPECT_EQ(awaitPage(std::string(kFeedbackSlider) + ".value", after), after) << "the arrow key did not move it";
  EXPECT_EQ(awaitKept(7), (std::vector<unsigned long>{XK_space, XK_a, XK_F5, XK_Right, XK_F5, XK_s, XK_space}))
      << "space on a slider is the host's";
}

// Once the page loses the keyboard, its text field takes no key until it has
// the keyboard again.
TEST_P(EditorKeyDownHost, KeysGoBackToTheHostWhenThePageLosesTheKeyboard) {
  struct Case {
    const char* name;
    std::function<void()> lose;
    std::function<void()> regain;
  } const kCases[] = {
      {"a click on the host's own strip", [this] { user.click(window->id(), 20, kEditorHeight + kStrip / 2); },
       [this] {
         clickInto(kFolderField);
         user.focus(window->id());
       }},
      {"the host's window loses the keyboard to another window", [this] { user.focusElsewhere(); },
       [this] { user.focus(window->id()); }},
  };
  openWithTheHostsKeys();
  showTab("bank");
  clickInto(kFolderField);
  user.focus(window->id());
  std::string typed;
  for (const Case& c : kCases) {
    user.key(XK_a);
    typed += "a";
    EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", typed), typed) << c.name;

    c.lose();
    EXPECT_EQ(view->onKeyDown(u' ', KEY_SPACE, 0), kResultFalse) << c.name << ": space";
    EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultFalse) << c.name << ": a letter";
    EXPECT_EQ(askPage(std::string(kFolderField) + ".value"), typed) << c.name;

    c.regain();
    EXPECT_EQ(awaitPage("document.hasFocus()", "true"), "true") << c.name << ": the page never got the keyboard back";
    // two clicks on the field within a double-click's time select its word
    user.key(XK_End);
    user.key(XK_b);
    typed += "b";
    EXPECT_EQ(awaitPage(std::string(kFolderField) + ".value", typed), typed) << c.name << ": typed after";
  }
  EXPECT_TRUE(window->keptKeys().empty()) << window->keptKeys().size();
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorXEmbedKeyboard, testing::Values(host::EmbedMode::xembed),
                         hostName);
INSTANTIATE_TEST_SUITE_P(Hosts, EditorKeyboard, testing::Values(host::EmbedMode::plain, host::EmbedMode::xembed),
                         hostName);

INSTANTIATE_TEST_SUITE_P(Hosts, EditorKeyDownHost, testing::Values(host::EmbedMode::plain), hostName);

} // namespace
