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
#include <vector>

union _XEvent; // Xlib's XEvent

namespace ostra::host {

// How the window treats what the editor makes inside it.
enum class EmbedMode {
    plain,  // leaves it alone, like a host that does not speak XEmbed; keeps the keyboard and
            // hands the editor the keys its own window gets through onKeyDown/onKeyUp
    xembed, // embeds the first child as a strict XEmbed host does, and reports what it finds wrong;
            // gives it the keyboard only as GtkSocket does: focus when it asks, and the keys that
            // reach the host's window forwarded to it with XSendEvent
};

class X11Window {
public:
    // Opens the display named by $DISPLAY and maps a window of the given size.
    // Null with a message when there is no display.
    static std::unique_ptr<X11Window> open(const std::string& title, int width, int height, EmbedMode mode,
                                           std::string& error);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    uint64_t id() const { return window; }
    // The value to pass to IPlugView::attached.
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }

    // Reads the window's events on `loop` until stopWatching (or destruction).
    void watch(RunLoop& loop);
    void stopWatching();
    // Handles every event the server has sent so far (watch does this when
    // the connection is readable). Call it right after attached, as a host
    // whose loop runs on would.
    void processEvents();

    // The window manager's close button.
    std::function<void()> onClose;
    // A new size of the window (ConfigureNotify).
    std::function<void(int width, int height)> onResize;

    void resize(int width, int height);

    // Plain mode: from now on the keys the window gets go to `view` first
    // (null: no longer), as hosts that keep the keyboard do; the presses it
    // answers with anything but kResultTrue are the host's own (its
    // transport, its shortcuts), kept in keptKeys as keysyms, oldest first.
    void handKeysTo(Steinberg::IPlugView* view);
    const std::vector<unsigned long>& keptKeys() const { return kept; }

    // XEmbed mode: the client window once the handshake is done, else 0;
    // the first problem found (also printed), else empty. Where a strict host
    // would exit, this one goes on and reports.
    uint64_t embeddedClient() const { return failure.empty() ? client : 0; }
    const std::string& embedFailure() const { return failure; }

private:
    X11Window() = default;

    void embedFirstChild(uint64_t child);
    void handleXEmbed(long message);
    void forwardKey(const ::_XEvent& key);
    void handKey(const ::_XEvent& key);

    void* display = nullptr; // Display*
    uint64_t window = 0;
    unsigned long deleteAtom = 0;
    unsigned long xembedAtom = 0;
    int width = 0;
    int height = 0;
    EmbedMode mode = EmbedMode::plain;
    uint64_t client = 0; // the first child, while it exists
    bool clientFocused = false; // it asked for the keyboard focus and was given it
    std::string failure;
    Steinberg::IPtr<Steinberg::IPlugView> keyView;
    std::vector<unsigned long> kept;
    Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
    Steinberg::IPtr<RunLoop> watchedLoop;
};

} // namespace ostra::host
