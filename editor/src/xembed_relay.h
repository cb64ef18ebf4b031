// The editor's window is an XEmbed client of the host and, for the helper's
// page (a GtkPlug inside it), an XEmbed embedder. An embedding host gives its
// client the keyboard only through XSendEvent: key events and focus messages
// sent to our window. The relay passes them on to the page as an embedder of
// the page does, and the page's requests (focus, next/previous) up to the host.
#pragma once

#include "page_keys.h"

#include <X11/Xlib.h>

namespace ostra {

struct XEmbedRelay {
  Atom xembed = None;
  Atom unmappedKey = None; // webview::kUnmappedKeyAtom
  Window container = None; // our window
  Window embedder = None;  // the host's window, once it says it embeds us
  Window page = None;      // the first window made inside ours, while it exists
  bool active = false;     // the host's window is the active one
  bool focused = false;    // the page holds the keyboard focus (within the host's window)
};

// Acts on one event read from the container's connection. True when it sent
// something: the caller syncs with its error trap (the page may be gone).
bool relayEvent(XEmbedRelay& relay, Display* display, const XEvent& event);

// A host that does not embed us sends no focus messages: our window tells the
// page itself that it lost the keyboard (the user clicked elsewhere), or that
// the host's window lost the keyboard or got it back. Nothing for a host that
// embeds us: it says so itself. True when something was sent.
bool takeFocusFromPage(XEmbedRelay& relay, Display* display);
bool setHostWindowActive(XEmbedRelay& relay, Display* display, bool active);

// Sends the key to the page as the keyboard would; a keysym that no key of
// the keyboard gives goes as the helper's own message for it. False (nothing
// sent) when the page does not hold the focus in an active window.
bool sendKeyToPage(const XEmbedRelay& relay, Display* display, bool press, const PageKey& key);

} // namespace ostra
