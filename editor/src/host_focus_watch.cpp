/*
 * Turns X events into the few focus changes the editor cares about. Starting a watch records
 * XInput's opcode and the host's top-level window, and selects raw button presses on the root and
 * focus changes on that window. Each event is then classified against those two recorded values,
 * so a watch that failed to find one of them simply reports nothing of that kind. A click is
 * reported wherever it lands on the screen; the separate pointer query tells whether the pointer
 * is over a given window.
 */
#include "host_focus_watch.h"

#include <X11/extensions/XInput2.h>

namespace ostra {

namespace {

// deeper than any real tree of windows
constexpr int kMaxDepth = 64;

void selectRawButtonPresses(Display* display) {
  unsigned char bits[XIMaskLen(XI_RawButtonPress)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{};
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
}

// The last window below the root on the way up from `window`.
Window toplevelOf(Display* display, Window window) {
  // With root > frame > host > ours, the walk from ours passes host and stops at frame, whose
  // parent is the root. The depth limit bounds the number of server round trips.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
    // Xlib allocates the list of children even though only the parent is wanted here.
    if (children) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
  return None;
}

} // namespace

void startHostFocusWatch(HostFocusWatch& watch, Display* display, Window parent) {
  int event = 0, error = 0;
  int major = 2, minor = 2; // 2.1 and later deliver raw events during grabs too
  // The query writes the opcode before the version is known, so a failed version check must set it
  // back to -1.
  if (XQueryExtension(display, "XInputExtension", &watch.xinput, &event, &error) &&
      XIQueryVersion(display, &major, &minor) == Success)
    selectRawButtonPresses(display);
  else
    watch.xinput = -1;
  watch.toplevel = toplevelOf(display, parent);
  // This replaces the event mask this connection had on that window; other clients' masks are
  // untouched.
  if (watch.toplevel != None) XSelectInput(display, watch.toplevel, FocusChangeMask);
}

HostFocusChange hostFocusChangeOf(const HostFocusWatch& watch, Display* display, XEvent& event) {
  if (event.type == GenericEvent && watch.xinput >= 0 && event.xcookie.extension == watch.xinput) {
    if (!XGetEventData(display, &event.xcookie)) return HostFocusChange::none;
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    // buttons 4 to 7 are the wheel's: scrolling takes no focus
    const bool click = event.xcookie.evtype == XI_RawButtonPress && raw->detail >= 1 && raw->detail <= 3;
    // The raw event lives in the cookie's data, so the click is worked out before this frees it.
    XFreeEventData(display, &event.xcookie);
    return click ? HostFocusChange::click : HostFocusChange::none;
  }
  if ((event.type != FocusIn && event.type != FocusOut) || event.xfocus.window != watch.toplevel)
    return HostFocusChange::none;
  // a move within the host's window, or a keyboard grab (a menu), is no change
  const int detail = event.xfocus.detail;
  const int mode = event.xfocus.mode;
  if (detail == NotifyInferior || detail == NotifyPointer || mode == NotifyGrab || mode == NotifyUngrab)
    return HostFocusChange::none;
  return event.type == FocusIn ? HostFocusChange::windowActive : HostFocusChange::windowInactive;
}

bool pointerOnWindow(Display* display, Window ours) {
  Window at = DefaultRootWindow(display);
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // Each round asks which child of the current window holds the pointer; no child means the
    // bottom was reached without meeting ours.
    if (!XQueryPointer(display, at, &root, &child, &rootX, &rootY, &x, &y, &buttons) || child == None) return false;
    if (child == ours) return true;
    // Only a direct child of the root is tested as a popup, and any override-redirect window there
    // counts, whoever owns it.
    if (depth == 0) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, child, &attributes) && attributes.override_redirect) return true;
    }
    at = child;
  }
  return false;
}

} // namespace ostra
