// The helper's end of the socket pair, on the GLib main loop: frames in,
// frames out through a queue that is written when the socket takes it.
#pragma once

#include "editor/webview_protocol.h"

#include <glib.h>

#include <functional>
#include <string>
#include <string_view>

namespace ostra::helper {

struct HelperChannel {
  int fd = -1;
  webview::FrameDecoder decoder{webview::kMaxHelperFrameBytes};
  std::string outbox;
  size_t outboxSent = 0;
  guint readSource = 0;
  guint writeSource = 0;
  webview::FrameHandler onFrame;
  std::function<void()> onEnd; // the view closed its end, or the socket broke
  bool ended = false;
};

// Watches `fd` (made close-on-exec and non-blocking) on the default main context.
bool openHelperChannel(HelperChannel& channel, int fd);
void sendFrame(HelperChannel& channel, webview::FrameKind kind, std::string_view payload);
// Writes one frame before returning (for the last words before exiting).
void sendFrameNow(int fd, webview::FrameKind kind, std::string_view payload);
void closeHelperChannel(HelperChannel& channel);

} // namespace ostra::helper
