#include "host/x11_window.h"

#include "host/ref_counted.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

} // namespace

std::unique_ptr<X11Window> X11Window::open(const std::string& title, int w, int h, std::string& error)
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
    const int screen = DefaultScreen(d);
    const Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(w),
                                           static_cast<unsigned>(h), 0, BlackPixel(d, screen),
                                           WhitePixel(d, screen));
    self->window = win;
    XStoreName(d, win, title.c_str());
    XSelectInput(d, win, StructureNotifyMask);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, win, &deleteWindow, 1);
    self->deleteAtom = deleteWindow;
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
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ClientMessage && static_cast<unsigned long>(e.xclient.data.l[0]) == deleteAtom) {
            if (onClose)
                onClose();
        } else if (e.type == ConfigureNotify && e.xconfigure.window == static_cast<Window>(window) &&
                   (e.xconfigure.width != width || e.xconfigure.height != height)) {
            width = e.xconfigure.width;
            height = e.xconfigure.height;
            if (onResize)
                onResize(width, height);
        }
    }
}

void X11Window::resize(int w, int h)
{
    XResizeWindow(asDisplay(display), static_cast<Window>(window), static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    XFlush(asDisplay(display));
}

} // namespace ostra::host
