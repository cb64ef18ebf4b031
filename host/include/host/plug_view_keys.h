// The key a host hands IPlugView::onKeyDown/onKeyUp for a key of the X11
// keyboard: a character, a virtual key code and the modifiers.
#pragma once

#include "pluginterfaces/base/ftypes.h"

namespace ostra::host {

struct PlugViewKey {
    Steinberg::char16 character = 0; // 0 for a key that types nothing
    Steinberg::int16 code = 0;       // a VirtualKeyCodes value; 0 for a key that is only a character
    Steinberg::int16 modifiers = 0;  // KeyModifier bits
};

// From the keysym the event's state gives (XLookupString) and that state.
// False for a modifier alone (its bit comes with the next key) and for keys
// with neither a character nor a code.
bool plugViewKeyFor(unsigned long keysym, unsigned int state, PlugViewKey& out);

} // namespace ostra::host
