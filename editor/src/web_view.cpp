/*
 * Runs one helper process per view and exchanges frames with it over a single socket. Outgoing
 * frames are appended to a backlog that flush writes without blocking, and a run loop timer
 * carries on when the socket is full. Incoming bytes pass from ChannelWatch through readChannel
 * and the frame decoder to handleFrame, which calls the events or stores the reported key use.
 * Either channelEnded or destroyWebView sets closed, and from then on nothing more is read, queued
 * or written.
 */
#include "web_view.h"

#include "base/source/runloophandler.h"

#include "editor/webview_protocol.h"
#include "helper_process.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ostra {

using namespace Steinberg;

namespace {

// Backlog of scripts for a helper that does not read: beyond it, new ones are dropped.
constexpr size_t kMaxBacklogBytes = 64u << 20;
constexpr Linux::TimerInterval kFlushIntervalMs = 10;
// With kReadsPerWakeup this bounds one wakeup to 16 reads of 64 KiB, so at most 1 MiB.
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kReadsPerWakeup = 16; // leave the loop to the host's other work now and then

} // namespace

struct WebView : std::enable_shared_from_this<WebView> {
  HelperProcess helper;
  IPtr<Linux::IRunLoop> loop;
  IPtr<Linux::IEventHandler> watch;
  IPtr<Linux::ITimerHandler> flusher;
  bool flushing = false;
  WebViewEvents events;
  webview::FrameDecoder decoder{webview::kMaxViewFrameBytes};
  std::string backlog;
  // Bytes at the front of backlog that are already written. They stay in the string until the rest
  // has gone too, so what is still unsent is backlog.size() - backlogSent.
  size_t backlogSent = 0;
  bool closed = false;
  bool writeBroken = false; // the watch sees the end and reports it
  // Shared by the failure frame and channelEnded: a helper that reports a failure and then exits
  // leads to one call of failed, not two.
  bool failureReported = false;
  uint8_t keyUse = 0;

  ~WebView();
};

namespace {

class ChannelWatch : public RunLoopHandler<Linux::IEventHandler> {
public:
  explicit ChannelWatch(std::weak_ptr<WebView> v) : view(std::move(v)) {}
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override;

private:
  // Weak because the view owns this handler: a shared pointer here would be a cycle that keeps the
  // view, and so its helper, alive.
  std::weak_ptr<WebView> view;
};

class FlushTimer : public RunLoopHandler<Linux::ITimerHandler> {
public:
  explicit FlushTimer(std::weak_ptr<WebView> v) : view(std::move(v)) {}
  void PLUGIN_API onTimer() override;

private:
  std::weak_ptr<WebView> view;
};

void stopWatching(WebView& v) {
  if (v.loop) {
    // The watch is still null when the helper could not be started and the destructor comes
    // through here.
    if (v.watch) v.loop->unregisterEventHandler(v.watch);
    if (v.flushing) v.loop->unregisterTimer(v.flusher);
  }
  v.flushing = false;
}

// The helper went away, or its channel broke: report it once.
void channelEnded(WebView& v, const char* reason) {
  if (v.closed) return;
  stopWatching(v);
  endHelperProcess(v.helper);
  // Set before the event is called, so that a handler which destroys the view in response finds it
  // closed and destroyWebView returns at once.
  v.closed = true;
  if (!v.failureReported && v.events.failed) {
    v.failureReported = true;
    v.events.failed(reason);
  }
}

// Writes what the socket takes now; a timer retries the rest.
void flush(WebView& v) {
  while (!v.closed && !v.writeBroken && v.backlogSent < v.backlog.size()) {
    // MSG_NOSIGNAL turns a write to a helper that has gone into an EPIPE error; without it,
    // SIGPIPE could end the host's process.
    const ssize_t n = ::send(v.helper.channel, v.backlog.data() + v.backlogSent, v.backlog.size() - v.backlogSent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      v.backlogSent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Only noted here, not reported: flush also runs inside evaluateScript and resizeWebView, and
    // the events must not be called from inside those.
    v.writeBroken = true;
  }
  if (v.closed) return;
  // After a broken write the unsent rest is thrown away as well, since no later send could deliver
  // it.
  if (v.writeBroken || v.backlogSent == v.backlog.size()) {
    v.backlog.clear();
    v.backlogSent = 0;
    if (v.flushing) {
      v.loop->unregisterTimer(v.flusher);
      v.flushing = false;
    }
  } else if (!v.flushing) {
    // Stays false when the loop refuses the timer, so the next queued frame or channel wakeup
    // tries to register it again.
    v.flushing = v.loop->registerTimer(v.flusher, kFlushIntervalMs) == kResultOk;
  }
}

void handleFrame(WebView& v, uint8_t kind, std::string_view payload) {
  switch (static_cast<webview::FrameKind>(kind)) {
  case webview::FrameKind::pageMessage:
    if (v.events.pageMessage) v.events.pageMessage(payload.data(), payload.size());
    return;
  case webview::FrameKind::keyUse:
    // A payload of any other size ends up at the malformed message below, and the last good value
    // stays.
    if (payload.size() != 1) break;
    v.keyUse = static_cast<uint8_t>(payload[0]);
    return;
  case webview::FrameKind::failure:
    if (!v.failureReported && v.events.failed) {
      v.failureReported = true;
      v.events.failed(std::string(payload));
    }
    return;
  default:
    break;
  }
  std::fprintf(stderr, "ostra-plugin-shell: malformed bridge message (%zu bytes)\n", payload.size());
}

// Reads until the socket is empty, the view is closed or the turn's reads are used up. An
// interrupted recv counts as one of those reads.
void readChannel(WebView& v) {
  char buffer[kReadChunk];
  for (int i = 0; i < kReadsPerWakeup && !v.closed; ++i) {
    const ssize_t n = ::recv(v.helper.channel, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      webview::feedFrames(
          v.decoder, buffer, static_cast<size_t>(n),
          [&v](uint8_t kind, std::string_view payload) {
            // One chunk can hold several frames, and the handler of an earlier one may destroy the
            // view; the frames after it are then ignored.
            if (!v.closed) handleFrame(v, kind, payload);
          },
          [](size_t length) {
            std::fprintf(stderr, "ostra-plugin-shell: malformed bridge message (%zu bytes)\n", length);
          });
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Reached when recv gives 0, meaning the helper closed its end, and on any error other than
    // the ones above. A write that failed earlier is reported through here too.
    channelEnded(v, "webview helper exited");
    return;
  }
}

void PLUGIN_API ChannelWatch::onFDIsSet(Linux::FileDescriptor) {
  // held for the call: a page message may lead the host to drop the editor
  if (std::shared_ptr<WebView> v = view.lock()) {
    readChannel(*v);
    // Tries the backlog right away instead of waiting for the timer.
    if (!v->closed) flush(*v);
  }
}

void PLUGIN_API FlushTimer::onTimer() {
  if (std::shared_ptr<WebView> v = view.lock()) flush(*v);
}

bool queueFrame(WebView& v, webview::FrameKind kind, std::string_view payload) {
  if (v.closed || v.writeBroken) return false;
  // Counts only unsent bytes: with 63 MiB waiting, a 2 MiB payload would make 65 MiB and is
  // refused, however much sent data the string still holds.
  if (payload.size() > webview::kMaxHelperFrameBytes ||
      v.backlog.size() - v.backlogSent + payload.size() > kMaxBacklogBytes) {
    std::fprintf(stderr, "ostra-plugin-shell: editor helper is not keeping up; %zu bytes for the page dropped\n",
                 payload.size());
    return false;
  }
  webview::appendFrame(v.backlog, kind, payload);
  flush(v);
  // True means the frame is queued, not that the helper has read it; part of it may still wait in
  // the backlog.
  return !v.writeBroken;
}

} // namespace

std::shared_ptr<WebView> createWebView(const WebViewSetup& setup, WebViewEvents events, Linux::IRunLoop* loop,
                                       std::string& error) {
  if (!loop) {
    error = "no run loop";
    return nullptr;
  }
  auto view = std::make_shared<WebView>();
  view->events = std::move(events);
  view->loop = loop;
  const std::vector<std::string> args = {
      "--parent", std::to_string(setup.parentWindow),  "--root",   setup.uiRoot,
      "--url",    setup.url,                           "--width",  std::to_string(setup.width),
      "--height", std::to_string(setup.height),        "--host-pid", std::to_string(::getpid()),
  };
  if (!startHelperProcess(setup.helperPath, args, view->helper, error)) return nullptr;
  // owned takes over the reference that new starts with, so the view's pointer does not add a
  // second one that nobody would release.
  view->watch = owned(static_cast<Linux::IEventHandler*>(new ChannelWatch(view)));
  view->flusher = owned(static_cast<Linux::ITimerHandler*>(new FlushTimer(view)));
  // Comes after the helper's start because the channel to watch exists only from then on.
  if (loop->registerEventHandler(view->watch, view->helper.channel) != kResultOk) {
    endHelperProcess(view->helper);
    error = "the run loop refused to watch the helper's channel";
    return nullptr;
  }
  return view;
}

void destroyWebView(WebView& view) {
  if (view.closed) return;
  stopWatching(view);
  endHelperProcess(view.helper);
  view.closed = true;
  view.backlog.clear();
  view.backlogSent = 0;
}

// a view dropped without destroyWebView still ends its helper and its channel
WebView::~WebView() { destroyWebView(*this); }

bool evaluateScript(WebView& view, std::string_view script) {
  return queueFrame(view, webview::FrameKind::evaluate, script);
}

void resizeWebView(WebView& view, uint32_t width, uint32_t height) {
  // Uses the same backlog as the scripts, so the helper receives sizes and scripts in the order of
  // the calls.
  queueFrame(view, webview::FrameKind::resize, webview::resizePayload(width, height));
}

uint8_t pageKeyUse(const WebView& view) { return view.closed ? 0 : view.keyUse; }

pid_t webViewHelperPid(const WebView& view) { return view.closed ? -1 : view.helper.pid; }

} // namespace ostra
