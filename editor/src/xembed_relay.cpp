#include "xembed_relay.h"

#include <X11/XKBlib.h>

namespace ostra {

namespace {

// XEmbed messages and details
constexpr long kEmbeddedNotify = 0;
constexpr long kWindowActivate = 1;
constexpr long kWindowDeactivate = 2;
constexpr long kRequestFocus = 3;
constexpr long kFocusIn = 4;
constexpr long kFocusOut = 5;
constexpr long kFocusNext = 6;
constexpr long kFocusPrev = 7;
constexpr long kModalityOn = 10;
constexpr long kModalityOff = 11;
constexpr long kFocusCurrent = 0;
constexpr long kProtocolVersion = 0;

enum class Toward { page, embedder };
// The change a message makes to the relay's own flags, apart from being passed on.
enum class Effect { none, activate, deactivate, focus, blur };

struct Route {
  long message;
  Toward toward;
  Effect effect;
};

// What the host tells us goes on to the page; what the page asks of its
// embedder goes on to the host. Anything else is not ours to pass.
constexpr Route kRoutes[] = {
    {kWindowActivate, Toward::page, Effect::activate},
    {kWindowDeactivate, Toward::page, Effect::deactivate},
    {kFocusIn, Toward::page, Effect::focus},
    {kFocusOut, Toward::page, Effect::blur},
    {kModalityOn, Toward::page, Effect::none},
    {kModalityOff, Toward::page, Effect::none},
    {kRequestFocus, Toward::embedder, Effect::none},
    {kFocusNext, Toward::embedder, Effect::none},
    {kFocusPrev, Toward::embedder, Effect::none},
};

// Null for a message that is not in the table, such as 8 or 9, which relayMessage then drops.
const Route* routeOf(long message) {
  for (const Route& route : kRoutes)
    if (route.message == message) return &route;
  return nullptr;
}

void sendXEmbed(Display* display, Atom xembed, Window to, long time, long message, long detail, long data1,
                long data2) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = xembed;
  // Xlib takes the items of format 32 as longs, even where a long has 64 bits, which is why data.l
  // is filled.
  e.xclient.format = 32;
  e.xclient.data.l[0] = time;
  e.xclient.data.l[1] = message;
  e.xclient.data.l[2] = detail;
  e.xclient.data.l[3] = data1;
  e.xclient.data.l[4] = data2;
  // no mask: to the client that made the window, whatever it selected
  XSendEvent(display, to, False, NoEventMask, &e);
}

// Changes one flag at most. A deactivate leaves focused as it was, so the page still has its focus
// when the window becomes active again.
void applyEffect(XEmbedRelay& relay, Effect effect) {
  if (effect == Effect::activate || effect == Effect::deactivate) relay.active = effect == Effect::activate;
  if (effect == Effect::focus || effect == Effect::blur) relay.focused = effect == Effect::focus;
}

// A new page learns that it is embedded, and the state the host gave us so far.
bool greetPage(XEmbedRelay& relay, Display* display) {
  sendXEmbed(display, relay.xembed, relay.page, CurrentTime, kEmbeddedNotify, 0, static_cast<long>(relay.container),
             kProtocolVersion);
  // Activation goes before focus. If the host sent both before the page existed, relayMessage only
  // recorded them, and the new page now gets messages 0, 1 and 4 in that order.
  if (relay.active) sendXEmbed(display, relay.xembed, relay.page, CurrentTime, kWindowActivate, 0, 0, 0);
  if (relay.focused) sendXEmbed(display, relay.xembed, relay.page, CurrentTime, kFocusIn, kFocusCurrent, 0, 0);
  return true;
}

bool relayMessage(XEmbedRelay& relay, Display* display, const XClientMessageEvent& message) {
  const long* l = message.data.l;
  if (l[1] == kEmbeddedNotify) {
    // Not passed on: it names the host's window as embedder, while the page's embedder is our
    // container, as greetPage tells it.
    relay.embedder = static_cast<Window>(l[3]);
    return false;
  }
  const Route* route = routeOf(l[1]);
  if (!route) return false;
  if (route->toward == Toward::page) {
    // Comes before the check for a page, so that state arriving while there is none is kept for
    // the next one.
    applyEffect(relay, route->effect);
    if (relay.page == None) return false; // greetPage brings it up to date
    sendXEmbed(display, relay.xembed, relay.page, l[0], l[1], l[2], l[3], l[4]);
    return true;
  }
  if (relay.embedder != None) {
    sendXEmbed(display, relay.xembed, relay.embedder, l[0], l[1], l[2], l[3], l[4]);
    return true;
  }
  // a host that does not embed gives neither: the page asked, so it has both
  if (l[1] != kRequestFocus || relay.page == None) return false;
  // Skipped when the page already counts as active, for example after a click elsewhere took only
  // its focus; it then gets the focus message alone.
  if (!relay.active) sendXEmbed(display, relay.xembed, relay.page, l[0], kWindowActivate, 0, 0, 0);
  relay.active = true;
  relay.focused = true;
  sendXEmbed(display, relay.xembed, relay.page, l[0], kFocusIn, kFocusCurrent, 0, 0);
  return true;
}

// Passes on a key that was sent to the container. Unlike sendKeyToPage it does not look at focused
// or active.
bool relayKey(const XEmbedRelay& relay, Display* display, const XKeyEvent& key) {
  if (relay.page == None || key.window != relay.container) return false;
  XEvent copy{};
  copy.xkey = key;
  // The copy must name the page's window; otherwise the page would receive an event about a window
  // that is not its own.
  copy.xkey.window = relay.page;
  copy.xkey.subwindow = None;
  XSendEvent(display, relay.page, False, NoEventMask, &copy);
  return true;
}

// A keysym the keymap lacks: the helper makes the key event itself, in its
// place among the keys sent before and after on this connection.
void sendUnmappedKey(const XEmbedRelay& relay, Display* display, bool press, const PageKey& key) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = relay.page;
  e.xclient.message_type = relay.unmappedKey;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(key.keysym);
  e.xclient.data.l[1] = static_cast<long>(key.state);
  e.xclient.data.l[2] = press ? 1 : 0;
  XSendEvent(display, relay.page, False, NoEventMask, &e);
}

} // namespace

bool relayEvent(XEmbedRelay& relay, Display* display, const XEvent& event) {
  switch (event.type) {
  case ClientMessage:
    if (event.xclient.message_type != relay.xembed || event.xclient.format != 32 ||
        event.xclient.window != relay.container)
      return false;
    return relayMessage(relay, display, event.xclient);
  case KeyPress:
  case KeyRelease:
    return relayKey(relay, display, event.xkey);
  case CreateNotify:
    // The first window made inside the container becomes the page, and further ones are ignored
    // while it exists.
    if (relay.page != None || event.xcreatewindow.parent != relay.container) return false;
    relay.page = event.xcreatewindow.window;
    return greetPage(relay, display);
  case DestroyNotify:
    // Only the window is forgotten. The flags stay, so a page made later is greeted with the same
    // active and focused state.
    if (event.xdestroywindow.window == relay.page) relay.page = None;
    return false;
  case ReparentNotify:
    if (event.xreparent.window == relay.page && event.xreparent.parent != relay.container) relay.page = None;
    return false;
  default:
    return false;
  }
}

bool takeFocusFromPage(XEmbedRelay& relay, Display* display) {
  if (relay.embedder != None || !relay.focused) return false;
  // Cleared even when there is no page, so that one made later is not greeted with a focus it
  // should not have. The active flag is left alone.
  relay.focused = false;
  if (relay.page == None) return false;
  sendXEmbed(display, relay.xembed, relay.page, CurrentTime, kFocusOut, 0, 0, 0);
  return true;
}

bool setHostWindowActive(XEmbedRelay& relay, Display* display, bool active) {
  // a page that never asked for the keyboard stays as it is until it asks
  if (relay.embedder != None || relay.active == active || (active && !relay.focused)) return false;
  // focused is not touched: a page that had the keyboard when the window went inactive passes the
  // check above on its return and is activated again, with no new focus message.
  relay.active = active;
  if (relay.page == None) return false;
  sendXEmbed(display, relay.xembed, relay.page, CurrentTime, active ? kWindowActivate : kWindowDeactivate, 0, 0, 0);
  return true;
}

bool sendKeyToPage(const XEmbedRelay& relay, Display* display, bool press, const PageKey& key) {
  if (relay.page == None || !relay.focused || !relay.active) return false;
  const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(key.keysym));
  // a symbol on the key's shifted level (capitals, most punctuation) needs
  // Shift; one that only AltGr or another group reaches goes as a key the
  // keymap lacks, since the state we send names neither
  const bool plain = code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) == key.keysym;
  const bool shifted = code != 0 && !plain && XkbKeycodeToKeysym(display, code, 0, 1) == key.keysym;
  if (!plain && !shifted) {
    sendUnmappedKey(relay, display, press, key);
    return true;
  }
  const unsigned int state = shifted ? key.state | ShiftMask : key.state;
  XEvent e{};
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.display = display;
  e.xkey.window = relay.page;
  e.xkey.root = DefaultRootWindow(display);
  e.xkey.subwindow = None;
  e.xkey.time = CurrentTime;
  e.xkey.state = state;
  e.xkey.keycode = code;
  e.xkey.same_screen = True;
  XSendEvent(display, relay.page, False, NoEventMask, &e);
  return true;
}

} // namespace ostra
