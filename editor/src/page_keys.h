// A key the host hands the view (IPlugView::onKeyDown/onKeyUp) as the X11
// keyboard would give it to the page: a keysym and a modifier state.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <cstdint>

namespace ostra {

struct PageKey {
  unsigned long keysym = 0;
  unsigned int state = 0; // X11 modifier masks
};

// The named virtual key when there is one, else the character. False for keys
// the page has no use for (media keys, control characters, none at all).
bool pageKeyFor(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers, PageKey& out);

// Whether a focused element that does `keyUse` with keys (webview::kKeys
// bits) takes the key. What it leaves is the host's: space (but in a text),
// function keys, Alt and Ctrl shortcuts (but a text's clipboard and undo).
bool pageTakesKey(uint8_t keyUse, const PageKey& key);

} // namespace ostra
