// Keys the display's keymap has no key for (a character from an input method
// or another layout), which the editor sends the page's window as a message of
// its own (webview::kUnmappedKeyAtom): each becomes the key event the keymap
// would have given, in the place the message had among the window's events.
#pragma once

#include <gdk/gdk.h>

namespace ostra::helper {

// On the plug's window: its messages of that type are read as key events.
void acceptUnmappedKeys(GdkWindow* plugWindow);

} // namespace ostra::helper
