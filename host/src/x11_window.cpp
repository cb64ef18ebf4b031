#include "host/x11_window.h"

#include "host/plug_view_keys.h"
#include "host/ref_counted.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace ostra::host {

namespace {

class X11Events : public RefCounted<Steinberg::Linux::IEventHandler> {
public:
    explicit X11Events(X11Window& w) : window(w) {}
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { window.processEvents(); }

private:
    X11Window& window;
};

Display* asDisplay(void* d) { return static_cast<Display*>(d); }

// XEmbed messages and flags
constexpr long kEmbeddedNotify = 0;
constexpr long kWindowActivate = 1;
constexpr long kRequestFocus = 3;
constexpr long kFocusIn = 4;
constexpr long kFocusCurrent = 0;
constexpr long kProtocolVersion = 0;
constexpr long kMappedFlag = 1;

// Xlib hands every X error of the process to one handler, which by default
// ends the process. While the window embeds, its own connection's errors are
// noted as the embedding's problem; others go on to the handler before.
struct ErrorNote {
    Display* display = nullptr;
    XErrorHandler previous = nullptr;
    int code = 0;
};
ErrorNote* noting = nullptr; // the host is single-threaded

int noteError(Display* d, XErrorEvent* e)
{
    if (noting && d == noting->display) {
        if (noting->code == 0)
            noting->code = e->error_code;
        return 0;
    }
    return noting && noting->previous ? noting->previous(d, e) : 0;
}

// Runs `send` and waits for the server's answer; an error (the client went
// away meanwhile) is swallowed, as a host's error trap does.
template <class Send>
void sendTrapped(Display* d, Send send)
{
    ErrorNote note;
    note.display = d;
    noting = &note;
    note.previous = XSetErrorHandler(noteError);
    send();
    XSync(d, False);
    XSetErrorHandler(note.previous);
    noting = nullptr;
}

void sendXEmbed(Display* d, Window to, Atom xembed, long message, long detail, long data1, long data2)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = xembed;
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = message;
    e.xclient.data.l[2] = detail;
    e.xclient.data.l[3] = data1;
    e.xclient.data.l[4] = data2;
    XSendEvent(d, to, False, NoEventMask, &e);
}

std::string hex(uint64_t id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
    return text;
}

} // namespace

std::unique_ptr<X11Window> X11Window::open(const std::string& title, int w, int h, EmbedMode mode,
                                           std::string& error)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error = "cannot open the X11 display (is DISPLAY set?)";
        return nullptr;
    }
    std::unique_ptr<X11Window> self(new X11Window());
    self->display = d;
    self->width = w;
    self->height = h;
    self->mode = mode;
    const int screen = DefaultScreen(d);
    const Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                                           static_cast<unsigned>(h), 0, BlackPixel(d, screen),
                                           WhitePixel(d, screen));
    self->window = win;
    XStoreName(d, win, title.c_str());
    // an XEmbed host learns of the editor's window from its CreateNotify; either
    // kind reads the keys its own window gets
    XSelectInput(d, win,
                 StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                     (mode == EmbedMode::xembed ? SubstructureNotifyMask : 0));
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, win, &deleteWindow, 1);
    self->deleteAtom = deleteWindow;
    self->xembedAtom = XInternAtom(d, "_XEMBED", False);
    XMapWindow(d, win);
    // wait for the map, so that a child embedded at once is shown
    for (XEvent e;;) {
        XWindowEvent(d, win, StructureNotifyMask, &e);
        if (e.type == MapNotify)
            break;
    }
    XFlush(d);
    return self;
}

X11Window::~X11Window()
{
    stopWatching();
    if (display) {
        XDestroyWindow(asDisplay(display), static_cast<Window>(window));
        XCloseDisplay(asDisplay(display));
    }
}

void X11Window::watch(RunLoop& loop)
{
    stopWatching();
    handler = Steinberg::owned(static_cast<Steinberg::Linux::IEventHandler*>(new X11Events(*this)));
    watchedLoop = &loop;
    loop.registerEventHandler(handler, ConnectionNumber(asDisplay(display)));
}

void X11Window::stopWatching()
{
    if (watchedLoop && handler)
        watchedLoop->unregisterEventHandler(handler);
    watchedLoop = nullptr;
    handler = nullptr;
}

void X11Window::processEvents()
{
    Display* d = asDisplay(display);
    // every event the server has queued for us so far, even one caused by
    // another connection a moment ago
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (mode == EmbedMode::xembed && e.type == ClientMessage && e.xclient.message_type == xembedAtom) {
            handleXEmbed(e.xclient.data.l[1]);
        } else if (e.type == ClientMessage && static_cast<unsigned long>(e.xclient.data.l[0]) == deleteAtom) {
            if (onClose)
                onClose();
        } else if (e.type == ConfigureNotify && e.xconfigure.window == static_cast<Window>(window) &&
                   (e.xconfigure.width != width || e.xconfigure.height != height)) {
            width = e.xconfigure.width;
            height = e.xconfigure.height;
            if (onResize)
                onResize(width, height);
        } else if (mode == EmbedMode::xembed && e.type == CreateNotify &&
                   e.xcreatewindow.parent == static_cast<Window>(window) && client == 0 && failure.empty()) {
            client = e.xcreatewindow.window;
            embedFirstChild(client);
        } else if (mode == EmbedMode::xembed && e.type == DestroyNotify && client != 0 &&
                   e.xdestroywindow.window == static_cast<Window>(client)) {
            // the editor went; a later one is embedded afresh
            client = 0;
            clientFocused = false;
        } else if ((e.type == KeyPress || e.type == KeyRelease) && e.xkey.window == static_cast<Window>(window)) {
            if (mode == EmbedMode::xembed)
                forwardKey(e);
            else
                handKey(e);
        }
    }
}

// What the client asks of its embedder. Only a focus request means anything
// here: the host has no other control to move the focus to or from.
void X11Window::handleXEmbed(long message)
{
    if (message != kRequestFocus || client == 0 || !failure.empty())
        return;
    clientFocused = true;
    Display* d = asDisplay(display);
    sendTrapped(d, [&] {
        sendXEmbed(d, static_cast<Window>(client), static_cast<Atom>(xembedAtom), kFocusIn, kFocusCurrent, 0, 0);
    });
}

// As GtkSocket does while it holds the focus: the key goes to the client's
// window with XSendEvent, addressed to it, with no pointer position.
void X11Window::forwardKey(const XEvent& event)
{
    const XKeyEvent& key = event.xkey;
    if (client == 0 || !clientFocused)
        return;
    Display* d = asDisplay(display);
    XEvent e{};
    e.xkey.type = key.type;
    e.xkey.window = static_cast<Window>(client);
    e.xkey.root = key.root;
    e.xkey.subwindow = None;
    e.xkey.time = key.time;
    e.xkey.state = key.state;
    e.xkey.keycode = key.keycode;
    e.xkey.same_screen = True;
    sendTrapped(d, [&] { XSendEvent(d, static_cast<Window>(client), False, NoEventMask, &e); });
}

void X11Window::handKeysTo(Steinberg::IPlugView* view) { keyView = view; }

// As a host that keeps the keyboard: the view has the first say, the host
// takes what it leaves. A modifier alone is no key; it comes with the next.
void X11Window::handKey(const XEvent& event)
{
    if (!keyView)
        return;
    XKeyEvent key = event.xkey;
    KeySym keysym = NoSymbol;
    XLookupString(&key, nullptr, 0, &keysym, nullptr);
    PlugViewKey viewKey;
    if (!plugViewKeyFor(keysym, key.state, viewKey))
        return;
    const bool press = event.type == KeyPress;
    const Steinberg::tresult taken = press ? keyView->onKeyDown(viewKey.character, viewKey.code, viewKey.modifiers)
                                           : keyView->onKeyUp(viewKey.character, viewKey.code, viewKey.modifiers);
    if (press && taken != Steinberg::kResultTrue)
        kept.push_back(keysym);
}

// What a strict XEmbed host does the moment the first child appears: read its
// _XEMBED_INFO at once (it gives up when that is missing, malformed or says
// the client is mapped already), then tell it it is embedded, map it, give it
// the view's size, and tell it its window is active. The keyboard focus it
// gives only when the client asks for it.
void X11Window::embedFirstChild(uint64_t child)
{
    Display* d = asDisplay(display);
    const Window c = static_cast<Window>(child);
    const Atom info = XInternAtom(d, "_XEMBED_INFO", False);
    const Atom xembed = XInternAtom(d, "_XEMBED", False);

    ErrorNote note;
    note.display = d;
    noting = &note;
    note.previous = XSetErrorHandler(noteError);

    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // three asked for, so that a longer property shows as one
    const int status = XGetWindowProperty(d, c, info, 0, 3, False, info, &type, &format, &items, &after, &data);
    long flags = 0;
    if (data && format == 32 && items == 2)
        flags = reinterpret_cast<const long*>(data)[1];
    if (data)
        XFree(data);

    std::string problem;
    if (status != Success || note.code != 0)
        problem = "XGetWindowProperty for _XEMBED_INFO failed on the first window inside the host's window (" +
                  hex(child) + ")";
    else if (type == None)
        problem = "the first window inside the host's window (" + hex(child) +
                  ") has no _XEMBED_INFO when it appears";
    else if (type != info || format != 32 || items != 2 || after != 0)
        problem = "_XEMBED_INFO of window " + hex(child) + " is not two 32-bit items of type _XEMBED_INFO (format " +
                  std::to_string(format) + ", " + std::to_string(items + after / 4) + " items)";
    else if (flags & kMappedFlag)
        problem = "_XEMBED_INFO of window " + hex(child) + " already carries XEMBED_MAPPED";

    if (problem.empty()) {
        sendXEmbed(d, c, xembed, kEmbeddedNotify, 0, static_cast<long>(window), kProtocolVersion);
        XMapWindow(d, c);
        XResizeWindow(d, c, static_cast<unsigned>(width), static_cast<unsigned>(height));
        sendXEmbed(d, c, xembed, kWindowActivate, 0, 0, 0);
        XSync(d, False);
        if (note.code != 0)
            problem = "X error " + std::to_string(note.code) + " while embedding window " + hex(child);
    }
    XSetErrorHandler(note.previous);
    noting = nullptr;

    if (!problem.empty()) {
        failure = problem;
        std::fprintf(stderr, "lyrane-host: XEmbed: %s\n", problem.c_str());
    }
}

void X11Window::resize(int w, int h)
{
    XResizeWindow(asDisplay(display), static_cast<Window>(window), static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    XFlush(asDisplay(display));
}

} // namespace ostra::host
