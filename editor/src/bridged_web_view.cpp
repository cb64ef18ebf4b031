/*
 * Joins a BridgeHost and a web view in both directions. Page messages go straight to the host, and
 * the host's messages reach the page as scripts through the sink installed here. That sink shares
 * ownership of the view, so detachBridgedWebView has to clear it.
 */
#include "bridged_web_view.h"

#include "editor/page_origin.h"
#include "model/utf8_text.h"

#include <cstdio>
#include <utility>

namespace ostra {

// The message is pasted in as source, not as a quoted string, so it must be a JavaScript
// expression: {"a":1} ends up as _deliver({"a":1}). The leading test makes the script do nothing
// in a page without ostraHost.
std::string deliveryScript(std::string_view message) {
  static constexpr std::string_view head = "window.ostraHost && window.ostraHost._deliver(";
  static constexpr std::string_view tail = ");";
  std::string script;
  script.reserve(head.size() + message.size() + tail.size());
  script.append(head).append(message).append(tail);
  return script;
}

bool isWellFormedUtf8(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const size_t n = utf8SequenceLength(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

std::shared_ptr<WebView> createBridgedWebView(BridgeHost* host, const EditorPaths& paths,
                                              const EditorSurface& surface) {
  if (!host || paths.uiRoot.empty()) {
    if (host) host->onEditorError("no ui root");
    return nullptr;
  }
  WebViewSetup setup;
  setup.helperPath = paths.helperPath;
  setup.uiRoot = paths.uiRoot;
  setup.url = pageUrl(paths.uiRoot);
  setup.parentWindow = surface.parentWindow;
  setup.width = surface.width;
  setup.height = surface.height;

  WebViewEvents events;
  // The callbacks hold the bare host pointer, so the host must outlive the events.
  events.pageMessage = [host](const char* bytes, size_t length) { host->handleBridgeMessage(bytes, length); };
  events.failed = [host](const std::string& reason) {
    std::fprintf(stderr, "ostra-plugin-shell: editor web view failed: %s\n", reason.c_str());
    host->onEditorError(reason.c_str());
  };

  // A missing helper fills in the error first, which skips createWebView and ends in the common
  // failure branch.
  std::string error = paths.helperPath.empty() ? "no web-view helper beside the module" : std::string();
  std::shared_ptr<WebView> view =
      error.empty() ? createWebView(setup, std::move(events), surface.loop, error) : nullptr;
  if (!view) {
    std::fprintf(stderr, "ostra-plugin-shell: editor web view not started: %s\n", error.c_str());
    host->onEditorError("webview allocation failed");
    return nullptr;
  }

  // the sink keeps the view alive for as long as the host keeps the sink
  host->setBridgeSink([view](const std::string& message) {
    if (isWellFormedUtf8(message)) evaluateScript(*view, deliveryScript(message));
  });
  host->onEditorOpened();
  return view;
}

void detachBridgedWebView(std::shared_ptr<WebView> webView, BridgeHost* host) {
  if (host) {
    host->onEditorClosed();
    // Clearing the sink drops its share of the view; the webView argument keeps the view alive
    // until it is destroyed below.
    host->setBridgeSink(nullptr);
  }
  if (webView) destroyWebView(*webView);
}

} // namespace ostra
