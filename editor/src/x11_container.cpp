#include "x11_container.h"

#include "base/source/runloophandler.h"
#include "editor/webview_protocol.h"
#include "host_focus_watch.h"
#include "xembed_relay.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace ostra {

using namespace Steinberg;

namespace {

// Xlib gives all X errors of the process to one handler, the host's or the
// default one, which ends the process. Ours is in place only while the server
// answers one batch of our requests, and hands errors of any other connection
// on to the one before it.
std::mutex trapLock; // one batch at a time, whichever thread the host calls from
std::atomic<Display*> trappedDisplay{nullptr};
std::atomic<XErrorHandler> handlerBefore{nullptr};
int trappedCode = 0; // only our own connection writes it, on the thread that holds trapLock

int trapError(Display* display, XErrorEvent* event) {
  if (display == trappedDisplay.load()) {
    if (trappedCode == 0) trappedCode = event->error_code;
    return 0;
  }
  const XErrorHandler before = handlerBefore.load();
  return before ? before(display, event) : 0;
}

// Makes the requests, sends what is queued on `display`, waits for the
// server's answer to all of it, and gives the first error among the answers
// (0 for none).
template <class Requests> int trapped(Display* display, Requests requests) {
  const std::lock_guard<std::mutex> hold(trapLock);
  trappedCode = 0;
  trappedDisplay = display;
  handlerBefore = XSetErrorHandler(trapError);
  requests();
  XSync(display, False);
  XSetErrorHandler(handlerBefore.load());
  trappedDisplay = nullptr;
  return trappedCode;
}

int syncTrapped(Display* display) { return trapped(display, [] {}); }

std::string hexId(uint64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

class ContainerEvents;

} // namespace

struct X11Container {
  Display* display = nullptr;
  Window window = 0;
  XEmbedRelay relay;
  HostFocusWatch hostFocus;
  IPtr<Linux::IRunLoop> loop;
  IPtr<ContainerEvents> events;
};

namespace {

// What the host's focus says to a page that does not hear it from an
// embedder; true when the event was about it. Only a click while the page
// holds the keyboard is looked at further: where the pointer is.
bool followHostFocus(X11Container& container, XEvent& event) {
  XEmbedRelay& relay = container.relay;
  bool sent = false;
  switch (hostFocusChangeOf(container.hostFocus, container.display, event)) {
  case HostFocusChange::none:
    return false;
  case HostFocusChange::click:
    if (relay.focused && relay.embedder == None) {
      bool onPage = true;
      trapped(container.display, [&] { onPage = pointerOnWindow(container.display, container.window); });
      sent = !onPage && takeFocusFromPage(relay, container.display);
    }
    break;
  case HostFocusChange::windowInactive:
    sent = setHostWindowActive(relay, container.display, false);
    break;
  case HostFocusChange::windowActive:
    sent = setHostWindowActive(relay, container.display, true);
    break;
  }
  if (sent) syncTrapped(container.display);
  return true;
}

// Everything read so far goes through the relay. Whatever it sends is answered
// under the trap at once (a page that went away gives a BadWindow), before the
// next read could hand that error to the host's handler; what arrived
// meanwhile is read in the same turn, not left in the queue.
void drainEvents(X11Container& container) {
  while (XPending(container.display) > 0) {
    XEvent event;
    XNextEvent(container.display, &event);
    if (followHostFocus(container, event)) continue;
    if (relayEvent(container.relay, container.display, event)) syncTrapped(container.display);
  }
}

class ContainerEvents : public RunLoopHandler<Linux::IEventHandler> {
public:
  explicit ContainerEvents(X11Container* c) : container(c) {}
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override {
    if (container) drainEvents(*container);
  }
  X11Container* container; // cleared when the container goes; the loop may hold us longer
};

} // namespace

void X11ContainerDeleter::operator()(X11Container* container) const {
  if (!container) return;
  if (container->events) { // only ever set with its loop
    container->events->container = nullptr;
    container->loop->unregisterEventHandler(container->events);
  }
  if (container->display) {
    if (container->window) XDestroyWindow(container->display, container->window);
    syncTrapped(container->display); // a BadWindow when the host's window took ours with it
    XCloseDisplay(container->display);
  }
  delete container;
}

X11ContainerPtr createX11Container(uint64_t parent, uint32_t width, uint32_t height, Linux::IRunLoop* loop,
                                   std::string& error) {
  if (parent == 0 || parent > 0x1FFFFFFFu) { // X resource ids have 29 bits
    error = "the host's window id " + hexId(parent) + " is not an X11 window id";
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = XDisplayName(nullptr);
    error = name && *name ? "cannot open the X11 display \"" + std::string(name) + "\""
                          : std::string("cannot open the X11 display (DISPLAY is not set)");
    return nullptr;
  }
  X11ContainerPtr container(new X11Container);
  container->display = display;

  const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
  const long infoValue[2] = {0, 0}; // protocol version 0, not mapped
  XSetWindowAttributes attributes{}; // no background: the page paints all of it
  // the page appearing inside, and keys an embedder sends with a key mask
  attributes.event_mask = SubstructureNotifyMask | KeyPressMask | KeyReleaseMask;
  // grabbed, so that no host reads the new window before its XEmbed info is there
  XGrabServer(display);
  container->window = XCreateWindow(display, static_cast<Window>(parent), 0, 0, std::max(width, 1u),
                                    std::max(height, 1u), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWEventMask, &attributes);
  XChangeProperty(display, container->window, info, info, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(infoValue), 2);
  XUngrabServer(display);
  XMapWindow(display, container->window);
  const int code =
      trapped(display, [&] { startHostFocusWatch(container->hostFocus, display, static_cast<Window>(parent)); });
  if (code != 0) {
    char text[128] = "";
    XGetErrorText(display, code, text, sizeof text);
    error = "the host's window " + hexId(parent) + " takes no child window (" + text + ")";
    return nullptr;
  }
  container->relay.xembed = XInternAtom(display, "_XEMBED", False);
  container->relay.unmappedKey = XInternAtom(display, webview::kUnmappedKeyAtom, False);
  container->relay.container = container->window;

  if (loop) {
    container->loop = loop;
    container->events = owned(new ContainerEvents(container.get()));
    if (loop->registerEventHandler(container->events, ConnectionNumber(display)) != kResultOk) {
      container->events->container = nullptr;
      container->events = nullptr;
    }
  }
  return container;
}

uint64_t x11ContainerWindow(const X11Container& container) { return container.window; }

void resizeX11Container(X11Container& container, uint32_t width, uint32_t height) {
  XResizeWindow(container.display, container.window, std::max(width, 1u), std::max(height, 1u));
  syncTrapped(container.display);
  drainEvents(container);
}

bool passKeyToPage(X11Container& container, bool press, const PageKey& key) {
  // a click elsewhere, or the host's window losing the keyboard, that the
  // server has told of by now comes before the key
  syncTrapped(container.display);
  drainEvents(container);
  if (!sendKeyToPage(container.relay, container.display, press, key)) return false;
  const bool delivered = syncTrapped(container.display) == 0;
  drainEvents(container);
  return delivered;
}

} // namespace ostra
