// lyrane-webview: the editor's web view, in a process of its own. Started by
// the editor view with its end of a socket pair as descriptor 3; embeds the
// page into the X11 window it is given (the editor's, inside the host's) and
// carries messages both ways. Exits when the channel ends, that window goes
// away, or its parent dies.
#include "editor/webview_protocol.h"
#include "helper_channel.h"
#include "page_view.h"
#include "x11_errors.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace ostra;
using namespace ostra::helper;

struct Options {
  PageSetup page;
  long hostPid = 0;
};

// Accepts a whole decimal number within lo and hi. "12x" fails because parsing stops before the
// end, and an empty text because it never starts. A number too large for strtoll comes back as the
// largest long long, which the upper bounds used here refuse.
bool readNumber(const char* text, long long lo, long long hi, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == 0 && value >= lo && value <= hi;
}

// Reads name and value pairs; when a name is repeated, the last value wins. The zero and empty
// defaults stand for options not given, and the final test refuses them.
bool parseOptions(int argc, char** argv, Options& o) {
  bool haveParent = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    long long n = 0;
    // A number out of range falls through to the last else, so "--width 0" refuses the whole
    // command line.
    if (name == "--parent" && readNumber(value, 1, 0xFFFFFFFFll, n)) {
      o.page.parentWindow = static_cast<uint64_t>(n);
      haveParent = true;
    } else if (name == "--root") {
      o.page.uiRoot = value;
    } else if (name == "--url") {
      o.page.url = value;
    } else if (name == "--width" && readNumber(value, 1, 16384, n)) {
      o.page.width = static_cast<int>(n);
    } else if (name == "--height" && readNumber(value, 1, 16384, n)) {
      o.page.height = static_cast<int>(n);
    } else if (name == "--host-pid" && readNumber(value, 1, 0x7FFFFFFF, n)) {
      o.hostPid = static_cast<long>(n);
    } else {
      return false;
    }
  }
  return haveParent && !o.page.uiRoot.empty() && o.page.url.rfind("ostra-ui://", 0) == 0 && o.page.width > 0 &&
         o.page.height > 0 && o.hostPid > 0;
}

struct Helper {
  HelperChannel channel;
  PageView page;
  bool quitting = false;
};

void quit(Helper& h) {
  // the end of the channel and the plug's destruction may both arrive
  if (h.quitting) return;
  h.quitting = true;
  // This only ends the main loop; the teardown follows in main once gtk_main returns.
  gtk_main_quit();
}

gboolean onTerminate(gpointer data) {
  quit(*static_cast<Helper*>(data));
  // The source stays installed, so a second signal during shutdown also lands in quit, which
  // ignores it, instead of killing the process.
  return G_SOURCE_CONTINUE;
}

void handleFrame(Helper& h, uint8_t kind, std::string_view payload) {
  switch (static_cast<webview::FrameKind>(kind)) {
  case webview::FrameKind::evaluate:
    // Copied because the payload points into the decoder's frame, which is gone after this call,
    // while the script may have to wait for the page.
    evaluateInPage(h.page, std::string(payload));
    return;
  case webview::FrameKind::resize: {
    uint32_t width = 0;
    uint32_t height = 0;
    // Zero and anything above 16384, the limit of the command line too, is ignored, and the page
    // keeps its size.
    if (webview::parseResizePayload(payload, width, height) && width > 0 && height > 0 && width <= 16384 &&
        height <= 16384)
      resizePage(h.page, static_cast<int>(width), static_cast<int>(height));
    return;
  }
  default:
    std::fprintf(stderr, "lyrane-webview: ignored a frame of kind %u\n", static_cast<unsigned>(kind));
    return;
  }
}

// The detail goes to stderr only; the view gets a fixed text. The frame is written at once because
// the callers return from main without running the loop that would empty a queue.
void fail(const char* detail) {
  std::fprintf(stderr, "lyrane-webview: %s\n", detail);
  sendFrameNow(webview::kHelperChannelFd, webview::FrameKind::failure, "webview allocation failed");
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: lyrane-webview --parent XID --root DIR --url ostra-ui://... --width W --height H "
                 "--host-pid PID\n(started by the Lyrane editor, with its channel as descriptor 3)\n");
    return 2;
  }
  // the channel's far end is the host: follow it out
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before the prctl call sends no signal. The process then has another parent
  // already, which this comparison notices.
  if (::getppid() != options.hostPid) return 0;

  // Static, so that the lambdas below can use it without captures and the pointers given to GLib
  // and GTK stay valid until exit.
  static Helper h;
  if (!openHelperChannel(h.channel, webview::kHelperChannelFd)) {
    std::fprintf(stderr, "lyrane-webview: no channel on descriptor %d\n", webview::kHelperChannelFd);
    return 2;
  }
  // GtkPlug and the numeric window id exist only on X11, so GDK must not pick Wayland. This has to
  // come before GTK is initialised.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    fail("cannot open the X11 display");
    return 1;
  }
  h.channel.onFrame = [](uint8_t kind, std::string_view payload) { handleFrame(h, kind, payload); };
  h.channel.onEnd = [] { quit(h); };
  h.page.onPageMessage = [](const char* text, size_t length) {
    sendFrame(h.channel, webview::FrameKind::pageMessage, std::string_view(text, length));
  };
  h.page.onKeyUse = [](uint8_t use) {
    const char byte = static_cast<char>(use);
    sendFrame(h.channel, webview::FrameKind::keyUse, std::string_view(&byte, 1));
  };
  h.page.onGone = [] { quit(h); };
  g_unix_signal_add(SIGTERM, onTerminate, &h);
  g_unix_signal_add(SIGINT, onTerminate, &h);

  if (!openPageView(h.page, options.page)) {
    fail("cannot make the web view");
    return 1;
  }
  uint64_t ownWindow = 0;
  if (GdkWindow* window = h.page.plug ? gtk_widget_get_window(h.page.plug) : nullptr)
    ownWindow = GDK_WINDOW_XID(window);
  // Installed after GTK has set up its own handler, so that this one is saved as the previous
  // handler, and after the plug exists, since its window id is needed. Without a window the id
  // stays 0.
  installX11ErrorFilter(options.page.parentWindow, ownWindow);

  gtk_main();

  GdkDisplay* display = gdk_display_get_default();
  // The host may have destroyed the parent window already; X errors caused by the teardown
  // requests are ignored up to the pop.
  gdk_x11_display_error_trap_push(display);
  closePageView(h.page);
  gdk_display_flush(display);
  gdk_x11_display_error_trap_pop_ignored(display);
  closeHelperChannel(h.channel);
  return 0;
}
