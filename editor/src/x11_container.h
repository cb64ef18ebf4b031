// The editor's own window inside the host's: made in this process, on an X11
// connection of its own, so that it exists with its XEmbed info before
// attached() returns (XEmbed hosts look at the first child the moment it
// appears). The helper's page is embedded into it.
#pragma once

#include "page_keys.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ostra {

struct X11Container;

// Stops watching, destroys the window (it may have gone with the host's
// already) and closes the connection.
struct X11ContainerDeleter {
  void operator()(X11Container* container) const;
};
using X11ContainerPtr = std::unique_ptr<X11Container, X11ContainerDeleter>;

// Opens $DISPLAY and makes a plain window of the given size inside `parent`,
// marked as an XEmbed client (version 0, not mapped), and maps it itself for
// hosts that do not embed; returns once the server has done all of it. On
// `loop`, when there is one, the window passes the keys and XEmbed focus
// messages its embedder sends on to the page embedded in it (and the page's
// focus requests up to the embedder); in a host that does not embed, it tells
// the page itself when a click elsewhere or the host's window takes the
// keyboard from it. The rest is read and dropped.
// Null with a message when the display cannot be opened or `parent` takes no
// child window. No X error reaches the host's error handler.
X11ContainerPtr createX11Container(uint64_t parent, uint32_t width, uint32_t height,
                                   Steinberg::Linux::IRunLoop* loop, std::string& error);

uint64_t x11ContainerWindow(const X11Container& container);

// Returns once the server has resized it (or found it gone).
void resizeX11Container(X11Container& container, uint32_t width, uint32_t height);

// A key from the host's onKeyDown/onKeyUp, sent to the page as the keyboard
// would, whether or not the display's keymap has a key for it. False when the
// page does not hold the keyboard focus (it never asked for it, or lost it
// since: a click elsewhere, the host's window lost the keyboard), or the
// page's window has gone.
bool passKeyToPage(X11Container& container, bool press, const PageKey& key);

} // namespace ostra
