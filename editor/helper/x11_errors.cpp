/*
 * Ignores BadWindow errors whose resource is one of the two window ids stored at installation, and
 * hands the rest to the replaced handler.
 */
#include "x11_errors.h"

#include <X11/Xlib.h>

namespace ostra::helper {

namespace {

XErrorHandler previousHandler = nullptr;
XID parentOfPlug = 0;
XID helperWindow = 0;

int filterError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow && (event->resourceid == parentOfPlug || event->resourceid == helperWindow))
    return 0;
  return previousHandler ? previousHandler(display, event) : 0;
}

} // namespace

void installX11ErrorFilter(uint64_t parentWindow, uint64_t ownWindow) {
  parentOfPlug = static_cast<XID>(parentWindow);
  helperWindow = static_cast<XID>(ownWindow);
  XErrorHandler before = XSetErrorHandler(filterError);
  // On a second install the handler returned is filterError itself; saving it would make it call
  // itself without end.
  if (before != filterError) previousHandler = before;
}

} // namespace ostra::helper
