#include "page_keys.h"

#include "editor/webview_protocol.h"
#include "pluginterfaces/base/keycodes.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace ostra {

using namespace Steinberg;

namespace {

// Runs of consecutive virtual key codes over consecutive keysyms.
struct KeyRun {
  int16 firstCode;
  int16 count;
  unsigned long firstKeysym;
};

constexpr KeyRun kKeyRuns[] = {
    {KEY_BACK, 1, XK_BackSpace},     {KEY_TAB, 1, XK_Tab},
    {KEY_CLEAR, 1, XK_Clear},        {KEY_RETURN, 1, XK_Return},
    {KEY_PAUSE, 1, XK_Pause},        {KEY_ESCAPE, 1, XK_Escape},
    {KEY_SPACE, 1, XK_space},        {KEY_NEXT, 1, XK_Next},
    {KEY_END, 1, XK_End},            {KEY_HOME, 1, XK_Home},
    {KEY_LEFT, 1, XK_Left},          {KEY_UP, 1, XK_Up},
    {KEY_RIGHT, 1, XK_Right},        {KEY_DOWN, 1, XK_Down},
    {KEY_PAGEUP, 1, XK_Prior},       {KEY_PAGEDOWN, 1, XK_Next},
    {KEY_SELECT, 1, XK_Select},      {KEY_PRINT, 1, XK_Print},
    {KEY_ENTER, 1, XK_KP_Enter},     {KEY_SNAPSHOT, 1, XK_Print},
    {KEY_INSERT, 1, XK_Insert},      {KEY_DELETE, 1, XK_Delete},
    {KEY_HELP, 1, XK_Help},          {KEY_NUMPAD0, 10, XK_KP_0},
    {KEY_MULTIPLY, 1, XK_KP_Multiply}, {KEY_ADD, 1, XK_KP_Add},
    {KEY_SEPARATOR, 1, XK_KP_Separator}, {KEY_SUBTRACT, 1, XK_KP_Subtract},
    {KEY_DECIMAL, 1, XK_KP_Decimal}, {KEY_DIVIDE, 1, XK_KP_Divide},
    {KEY_F1, 12, XK_F1},             {KEY_NUMLOCK, 1, XK_Num_Lock},
    {KEY_SCROLL, 1, XK_Scroll_Lock}, {KEY_SHIFT, 1, XK_Shift_L},
    {KEY_CONTROL, 1, XK_Control_L},  {KEY_ALT, 1, XK_Alt_L},
    {KEY_EQUALS, 1, XK_equal},       {KEY_CONTEXTMENU, 1, XK_Menu},
    {KEY_F13, 12, XK_F13},           {KEY_SUPER, 1, XK_Super_L},
};

struct ModifierBit {
  int16 vst;
  unsigned int x11;
};

// Command is Ctrl outside macOS, and Control names the same key there
constexpr ModifierBit kModifierBits[] = {
    {kShiftKey, ShiftMask},
    {kAlternateKey, Mod1Mask},
    {kCommandKey, ControlMask},
    {kControlKey, ControlMask},
};

unsigned long keysymForCode(int16 code) {
  for (const KeyRun& run : kKeyRuns)
    if (code >= run.firstCode && code < run.firstCode + run.count)
      return run.firstKeysym + static_cast<unsigned long>(code - run.firstCode);
  return NoSymbol;
}

// Latin-1 characters are their own keysyms; the rest of Unicode has its own
// keysym range. Control characters and lone surrogates type nothing.
unsigned long keysymForCharacter(char16 c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000)) return NoSymbol;
  if (c <= 0xFF) return c;
  return 0x01000000ul | c;
}

// What takes a key: the uses that take it alone or with Shift, and those that
// take it with Ctrl too.
struct KeyTaker {
  unsigned long keysym;
  uint8_t plain;
  uint8_t withCtrl;
};

constexpr uint8_t kText = webview::kKeysTypeText;
constexpr uint8_t kLines = webview::kKeysMoveLines;
constexpr uint8_t kSteps = webview::kKeysStepValue;

// Ctrl with the keys that move and delete across a line goes by words.
constexpr KeyTaker kKeyTakers[] = {
    {XK_Left, kText | kSteps, kText},   {XK_Right, kText | kSteps, kText}, {XK_Home, kText | kSteps, kText},
    {XK_End, kText | kSteps, kText},    {XK_BackSpace, kText, kText},      {XK_Delete, kText, kText},
    {XK_Up, kLines | kSteps, 0},        {XK_Down, kLines | kSteps, 0},     {XK_Prior, kLines | kSteps, 0},
    {XK_Next, kLines | kSteps, 0},      {XK_Return, kLines, 0},            {XK_KP_Enter, kLines, 0},
    {XK_a, kText, kText},               {XK_c, kText, kText},              {XK_v, kText, kText},
    {XK_x, kText, kText},               {XK_y, kText, kText},              {XK_z, kText, kText},
    {XK_A, kText, kText},               {XK_C, kText, kText},              {XK_V, kText, kText},
    {XK_X, kText, kText},               {XK_Y, kText, kText},              {XK_Z, kText, kText},
};

// Characters of Latin-1, of the Unicode keysyms and of the keypad.
bool typesACharacter(unsigned long keysym) {
  return (keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF) ||
         (keysym & 0xFF000000ul) == 0x01000000ul || (keysym >= XK_KP_Multiply && keysym <= XK_KP_9) ||
         keysym == XK_KP_Equal;
}

} // namespace

bool pageKeyFor(char16 key, int16 keyCode, int16 modifiers, PageKey& out) {
  // a code outside the named keys (an ASCII code from 128 on) goes by its character
  const bool named = keyCode >= VKEY_FIRST_CODE && keyCode <= VKEY_LAST_CODE;
  const unsigned long keysym = named ? keysymForCode(keyCode) : keysymForCharacter(key);
  if (keysym == NoSymbol) return false;
  out.keysym = keysym;
  out.state = 0;
  for (const ModifierBit& bit : kModifierBits)
    if (modifiers & bit.vst) out.state |= bit.x11;
  return true;
}

bool pageTakesKey(uint8_t keyUse, const PageKey& key) {
  if (key.state & Mod1Mask) return false; // the host's menus
  const bool ctrl = key.state & ControlMask;
  for (const KeyTaker& taker : kKeyTakers)
    if (taker.keysym == key.keysym) return (keyUse & (ctrl ? taker.withCtrl : taker.plain)) != 0;
  return !ctrl && typesACharacter(key.keysym) && (keyUse & kText) != 0;
}

} // namespace ostra
