// In a host that does not embed the editor (no XEmbed), nothing tells the page
// that it has lost the keyboard: the editor's window watches for it itself.
// A click that is not on the page (XInput2's raw button presses, which any
// client may select on the root window, unlike the host's own button events),
// and the keyboard focus leaving the host's top-level window or coming back.
#pragma once

#include <X11/Xlib.h>

namespace ostra {

struct HostFocusWatch {
  int xinput = -1;        // XInput's major opcode, when the server has XInput 2
  Window toplevel = None; // the host's window on the root that holds ours
};

enum class HostFocusChange { none, click, windowInactive, windowActive };

// Selects both on `display` for the window `parent` is in. Asks the server:
// the caller traps errors (the host's window may be gone already).
void startHostFocusWatch(HostFocusWatch& watch, Display* display, Window parent);

// What one event read from `display` says.
HostFocusChange hostFocusChangeOf(const HostFocusWatch& watch, Display* display, XEvent& event);

// Whether the pointer is on `ours` (or on a popup, such as the page's own
// menus). Asks the server: the caller traps errors.
bool pointerOnWindow(Display* display, Window ours);

} // namespace ostra
