// A top-level X11 window for a plug-in's editor to embed into, as a Linux
// host gives one ("X11EmbedWindowID"). Its events are read on the run loop.
#pragma once

#include "host/run_loop.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ostra::host {

class X11Window {
public:
    // Opens the display named by $DISPLAY and maps a window of the given size.
    // Null with a message when there is no display.
    static std::unique_ptr<X11Window> open(const std::string& title, int width, int height, std::string& error);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    uint64_t id() const { return window; }
    // The value to pass to IPlugView::attached.
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }

    // Reads the window's events on `loop` until stopWatching (or destruction).
    void watch(RunLoop& loop);
    void stopWatching();
    // Handles every event waiting now (watch does this when the connection is readable).
    void processEvents();

    // The window manager's close button.
    std::function<void()> onClose;
    // A new size of the window (ConfigureNotify).
    std::function<void(int width, int height)> onResize;

    void resize(int width, int height);

private:
    X11Window() = default;

    void* display = nullptr; // Display*
    uint64_t window = 0;
    unsigned long deleteAtom = 0;
    int width = 0;
    int height = 0;
    Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
    Steinberg::IPtr<RunLoop> watchedLoop;
};

} // namespace ostra::host
