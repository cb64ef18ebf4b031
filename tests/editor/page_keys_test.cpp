// Keys from onKeyDown/onKeyUp as the X11 keyboard gives them to the page,
// and which of them the page's focused element takes.
#include "page_keys.h"

#include "editor/webview_protocol.h"
#include "pluginterfaces/base/keycodes.h"

#include <gtest/gtest.h>

// after gtest: X.h defines None
#include <X11/X.h>
#include <X11/keysym.h>

using namespace Steinberg;
using namespace ostra;

// Where keyCode names a key, that key decides the keysym, so space with KEY_SPACE goes by the
// code; otherwise the character does. Codes from VKEY_FIRST_ASCII on name no key of their own:
// VKEY_FIRST_ASCII + 1 with 'q' gives XK_q.
TEST(PageKeys, NamedKeysCharactersAndModifiers) {
  struct Case {
    const char* name;
    char16 key;
    int16 keyCode;
    int16 modifiers;
    // A Latin-1 character's keysym equals its code point, 0xe9 for U+00E9. Beyond that X11 adds
    // 0x01000000 to the code point, so U+20AC becomes 0x010020AC.
    unsigned long keysym;
    // Modifiers travel only here and leave the keysym alone: 'a' with kShiftKey stays XK_a and
    // gains ShiftMask. Command and Control both fold into ControlMask, Alternate becomes Mod1Mask.
    unsigned int state;
  } const kCases[] = {
      {"a letter", u'a', 0, 0, XK_a, 0},
      {"a capital is its own keysym", u'A', 0, 0, XK_A, 0},
      {"Latin-1 is its own keysym", u'\u00e9', 0, 0, XK_eacute, 0},
      {"beyond Latin-1, the Unicode range", u'\u20ac', 0, 0, 0x010020ACul, 0},
      {"the named key wins over its character", u' ', KEY_SPACE, 0, XK_space, 0},
      {"an ASCII code goes by its character", u'q', VKEY_FIRST_ASCII + 1, 0, XK_q, 0},
      {"first named key", 0, KEY_BACK, 0, XK_BackSpace, 0},
      {"arrow", 0, KEY_LEFT, 0, XK_Left, 0},
      {"page down", 0, KEY_PAGEDOWN, 0, XK_Next, 0},
      {"enter is the keypad's", 0, KEY_ENTER, 0, XK_KP_Enter, 0},
      {"last of the keypad digits", 0, KEY_NUMPAD9, 0, XK_KP_9, 0},
      {"F12 ends the first run", 0, KEY_F12, 0, XK_F12, 0},
      {"F13 starts the second", 0, KEY_F13, 0, XK_F13, 0},
      {"last named key", 0, KEY_SUPER, 0, XK_Super_L, 0},
      {"shift", u'a', 0, kShiftKey, XK_a, ShiftMask},
      {"command is Ctrl", u'a', 0, kCommandKey, XK_a, ControlMask},
      {"control is Ctrl too", u'a', 0, kControlKey, XK_a, ControlMask},
      {"all of them", 0, KEY_TAB, kShiftKey | kAlternateKey | kCommandKey, XK_Tab, ShiftMask | Mod1Mask | ControlMask},
  };
  for (const Case& c : kCases) {
    PageKey key;
    // Fatal, because after a refusal the fields compared below would say nothing about the row.
    ASSERT_TRUE(pageKeyFor(c.key, c.keyCode, c.modifiers, key)) << c.name;
    EXPECT_EQ(key.keysym, c.keysym) << c.name;
    EXPECT_EQ(key.state, c.state) << c.name;
  }
}

// A refusal needs both halves to fail: no named key the page can use, and no printable character
// to fall back on. A single char16 cannot carry a surrogate pair, so half of one is refused
// instead of being turned into a keysym.
TEST(PageKeys, KeysThePageHasNoUseFor) {
  struct Case {
    const char* name;
    char16 key;
    int16 keyCode;
  } const kCases[] = {
      {"nothing", 0, 0},
      {"a media key", 0, KEY_MEDIA_PLAY},
      {"a volume key", 0, KEY_VOLUME_DOWN},
      {"a control character", u'\r', 0},
      {"delete as a character", u'\x7f', 0},
      {"a C1 control", u'\u0085', 0},
      {"a lone surrogate", u'\xd83d', 0},
      {"an ASCII code without its character", 0, VKEY_FIRST_ASCII + 1},
  };
  for (const Case& c : kCases) {
    PageKey key;
    EXPECT_FALSE(pageKeyFor(c.key, c.keyCode, 0, key)) << c.name;
  }
}

// The decision rests on what the focused element does with keys, not on the key alone: XK_Up is
// left by a one-line field but taken by a text area and by a slider. A key not taken here is
// reported as false.
TEST(PageKeys, TheFocusedElementTakesOnlyTheKeysItUses) {
  constexpr uint8_t kField = webview::kKeysTypeText;
  // The bits add up: a text area keeps all that a field types and gains Up, Down, paging and
  // Return.
  constexpr uint8_t kTextArea = webview::kKeysTypeText | webview::kKeysMoveLines;
  constexpr uint8_t kSlider = webview::kKeysStepValue;
  struct Case {
    const char* name;
    // A mask of the webview::kKeys bits; 0 stands for nothing focused and takes none of the keys
    // tried.
    uint8_t use;
    unsigned long keysym;
    // Ctrl narrows the choice by element: a field takes Ctrl+Right to move by words and Ctrl with
    // C or Z, but leaves Ctrl+S, while a slider leaves even Ctrl+Left. Redo arrives as capital
    // XK_Z, since Shift is held.
    unsigned int state;
    bool taken;
  } const kCases[] = {
      {"a field types a letter", kField, XK_a, 0, true},
      {"a field types a capital", kField, XK_B, ShiftMask, true},
      {"a field types space", kField, XK_space, 0, true},
      {"a field types beyond Latin-1", kField, 0x010020ACul, 0, true},
      {"a field types a keypad digit", kField, XK_KP_5, 0, true},
      {"a field deletes back", kField, XK_BackSpace, 0, true},
      {"a field moves its caret", kField, XK_Left, 0, true},
      {"a field moves by words", kField, XK_Right, ControlMask, true},
      {"a field copies", kField, XK_c, ControlMask, true},
      {"a field undoes", kField, XK_z, ControlMask, true},
      {"a field redoes", kField, XK_Z, ControlMask | ShiftMask, true},
      {"a field leaves a Ctrl shortcut", kField, XK_s, ControlMask, false},
      {"a field leaves an Alt shortcut", kField, XK_a, Mod1Mask, false},
      {"a field leaves a function key", kField, XK_F5, 0, false},
      {"a field leaves Escape", kField, XK_Escape, 0, false},
      {"a field leaves Tab", kField, XK_Tab, 0, false},
      {"a field of one line leaves Up", kField, XK_Up, 0, false},
      {"a field of one line leaves Return", kField, XK_Return, 0, false},
      {"a text area moves between lines", kTextArea, XK_Down, 0, true},
      {"a text area pages", kTextArea, XK_Next, 0, true},
      {"a text area breaks a line", kTextArea, XK_Return, 0, true},
      {"a text area leaves Ctrl and Up", kTextArea, XK_Up, ControlMask, false},
      {"a slider steps", kSlider, XK_Right, 0, true},
      {"a slider steps up", kSlider, XK_Up, 0, true},
      {"a slider goes to its end", kSlider, XK_End, 0, true},
      {"a slider pages", kSlider, XK_Prior, 0, true},
      {"a slider leaves space", kSlider, XK_space, 0, false},
      {"a slider leaves a letter", kSlider, XK_a, 0, false},
      {"a slider leaves Backspace", kSlider, XK_BackSpace, 0, false},
      {"a slider leaves Ctrl and an arrow", kSlider, XK_Left, ControlMask, false},
      {"nothing focused leaves space", 0, XK_space, 0, false},
      {"nothing focused leaves an arrow", 0, XK_Left, 0, false},
      {"nothing focused leaves a copy", 0, XK_c, ControlMask, false},
  };
  for (const Case& c : kCases) {
    PageKey key;
    key.keysym = c.keysym;
    key.state = c.state;
    EXPECT_EQ(pageTakesKey(c.use, key), c.taken) << c.name;
  }
}
