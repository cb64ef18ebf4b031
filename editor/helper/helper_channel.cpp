/*
 * Carries framed messages both ways over one non-blocking socket, driven by the GLib main loop.
 * Received bytes pass through the frame decoder to onFrame; outgoing frames join an outbox that is
 * sent at once as far as the socket allows, and a write source handles the rest. A closed peer or
 * a hard error ends the channel and calls onEnd. The sources keep a plain pointer to the channel,
 * so it must stay at its address until it is closed.
 */
#include "helper_channel.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ostra::helper {

namespace {

void end(HelperChannel& c) {
  if (c.ended) return;
  // Set before the callback, so a call back into the channel from onEnd can't report the end
  // twice.
  c.ended = true;
  if (c.onEnd) c.onEnd();
}

gboolean onWritable(gint, GIOCondition, gpointer data);

void flush(HelperChannel& c) {
  while (!c.ended && c.outboxSent < c.outbox.size()) {
    const ssize_t n = ::send(c.fd, c.outbox.data() + c.outboxSent, c.outbox.size() - c.outboxSent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.outboxSent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The socket is full: what is left stays in the outbox, with outboxSent marking where to go
    // on.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    end(c);
    return;
  }
  if (c.outboxSent == c.outbox.size()) {
    c.outbox.clear();
    c.outboxSent = 0;
    // A source is still set here when sendFrame() drained the outbox itself. Left in place, it
    // would keep firing on a writable socket with nothing to send.
    if (c.writeSource) {
      g_source_remove(c.writeSource);
      c.writeSource = 0;
    }
  } else if (!c.writeSource) {
    c.writeSource = g_unix_fd_add(c.fd, G_IO_OUT, onWritable, &c);
  }
}

gboolean onWritable(gint, GIOCondition, gpointer data) {
  auto& c = *static_cast<HelperChannel*>(data);
  c.writeSource = 0; // flush() adds a new source when more is left
  flush(c);
  return G_SOURCE_REMOVE;
}

gboolean onReadable(gint, GIOCondition, gpointer data) {
  auto& c = *static_cast<HelperChannel*>(data);
  char buffer[64 * 1024];
  // At most 16 reads of 64 KiB, or 1 MiB, per turn, so a busy peer can't hold up the main loop;
  // the source stays and fires again for the rest.
  for (int i = 0; i < 16 && !c.ended; ++i) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      webview::feedFrames(c.decoder, buffer, static_cast<size_t>(n), c.onFrame, [](size_t length) {
        std::fprintf(stderr, "lyrane-webview: dropped an oversized frame (%zu bytes)\n", length);
      });
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    // Zero bytes means the peer closed. The id is cleared before onEnd runs, so that closing the
    // channel from there doesn't remove a source that the return value removes as well.
    c.readSource = 0;
    end(c);
    return G_SOURCE_REMOVE;
  }
  return c.ended ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

} // namespace

bool openHelperChannel(HelperChannel& c, int fd) {
  // WebKit's own processes must not inherit the channel, or its end comes late
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  c.fd = fd;
  c.readSource = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, &c);
  return true;
}

void sendFrame(HelperChannel& c, webview::FrameKind kind, std::string_view payload) {
  if (c.ended) return;
  webview::appendFrame(c.outbox, kind, payload);
  flush(c);
}

// Works without the main loop and returns only when the frame is sent or given up. A full socket
// is waited on for up to 1000 ms at a time; a timeout or error drops the remainder without a
// report.
void sendFrameNow(int fd, webview::FrameKind kind, std::string_view payload) {
  std::string frame;
  webview::appendFrame(frame, kind, payload);
  size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// Ids and descriptor are reset, so a second call does nothing more. The end is set directly,
// without calling onEnd.
void closeHelperChannel(HelperChannel& c) {
  if (c.readSource) g_source_remove(c.readSource);
  if (c.writeSource) g_source_remove(c.writeSource);
  c.readSource = c.writeSource = 0;
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
  c.ended = true;
}

} // namespace ostra::helper
