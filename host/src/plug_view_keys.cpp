/*
 * Translates an X11 keysym and modifier state into the key code, character and modifier bits that
 * a VST3 plug-in view expects. plugViewKeyFor drops modifier keys pressed alone, then asks codeFor
 * and characterFor; a key is passed on if at least one of them knows it. The letter a has only a
 * character, F5 only a code, and space has both.
 */
#include "host/plug_view_keys.h"

#include "pluginterfaces/base/keycodes.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace ostra::host {

using namespace Steinberg;

namespace {

struct NamedKey {
    unsigned long keysym;
    int16 code;
};

// the keys with a code of their own (F keys and keypad digits are runs, below)
constexpr NamedKey kNamedKeys[] = {
    {XK_BackSpace, KEY_BACK},       {XK_Tab, KEY_TAB},             {XK_Clear, KEY_CLEAR},
    {XK_Return, KEY_RETURN},        {XK_Pause, KEY_PAUSE},         {XK_Escape, KEY_ESCAPE},
    {XK_space, KEY_SPACE},          {XK_End, KEY_END},             {XK_Home, KEY_HOME},
    {XK_Left, KEY_LEFT},            {XK_Up, KEY_UP},               {XK_Right, KEY_RIGHT},
    {XK_Down, KEY_DOWN},            {XK_Prior, KEY_PAGEUP},        {XK_Next, KEY_PAGEDOWN},
    {XK_Select, KEY_SELECT},        {XK_Print, KEY_PRINT},         {XK_KP_Enter, KEY_ENTER},
    {XK_Insert, KEY_INSERT},        {XK_Delete, KEY_DELETE},       {XK_Help, KEY_HELP},
    {XK_KP_Multiply, KEY_MULTIPLY}, {XK_KP_Add, KEY_ADD},          {XK_KP_Separator, KEY_SEPARATOR},
    {XK_KP_Subtract, KEY_SUBTRACT}, {XK_KP_Decimal, KEY_DECIMAL},  {XK_KP_Divide, KEY_DIVIDE},
    {XK_Num_Lock, KEY_NUMLOCK},     {XK_Scroll_Lock, KEY_SCROLL},  {XK_Menu, KEY_CONTEXTMENU},
    {XK_KP_Equal, KEY_EQUALS},
};

// The range also takes in Caps Lock; Num Lock and Scroll Lock lie outside it and have codes in the
// table.
bool isModifier(unsigned long keysym) { return keysym >= XK_Shift_L && keysym <= XK_Hyper_R; }

// Within a run the offset carries over: XK_F5 is XK_F1 + 4 and gives KEY_F1 + 4. F13 starts a
// second run with its own base. Zero means no code.
int16 codeFor(unsigned long keysym)
{
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return static_cast<int16>(KEY_F1 + (keysym - XK_F1));
    if (keysym >= XK_F13 && keysym <= XK_F24)
        return static_cast<int16>(KEY_F13 + (keysym - XK_F13));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<int16>(KEY_NUMPAD0 + (keysym - XK_KP_0));
    for (const NamedKey& key : kNamedKeys)
        if (key.keysym == keysym)
            return key.code;
    return 0;
}

// Latin-1 keysyms are their characters; others carry a Unicode code point.
char16 characterFor(unsigned long keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<char16>(keysym);
    // The top byte 01 marks a Unicode keysym: 0x010020AC gives 0x20AC, the euro sign. Code points
    // above 0xFFFF do not fit one char16 and give 0.
    if ((keysym & 0xFF000000ul) == 0x01000000ul && (keysym & 0x00FFFFFFul) <= 0xFFFF)
        return static_cast<char16>(keysym & 0xFFFF);
    return 0;
}

} // namespace

bool plugViewKeyFor(unsigned long keysym, unsigned int state, PlugViewKey& out)
{
    if (keysym == NoSymbol || isModifier(keysym))
        return false;
    out.code = codeFor(keysym);
    out.character = characterFor(keysym);
    // Neither a code nor a character: the view would have nothing to act on.
    if (out.code == 0 && out.character == 0)
        return false;
    // Ctrl is the command key outside macOS
    out.modifiers = static_cast<int16>(((state & ShiftMask) ? kShiftKey : 0) |
                                       ((state & Mod1Mask) ? kAlternateKey : 0) |
                                       ((state & ControlMask) ? kCommandKey : 0));
    return true;
}

} // namespace ostra::host
