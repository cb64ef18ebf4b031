// The web view as the editor sees it: a page in a helper process, embedded in
// the editor's window, with scripts in and page messages out. Create, destroy,
// evaluate a script, resize; everything runs on the host's run loop.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ostra {

struct WebViewSetup {
  std::string helperPath;
  std::string uiRoot;
  std::string url;
  uint64_t parentWindow = 0; // the X11 window to embed into
  uint32_t width = 0;
  uint32_t height = 0;
};

// Called from the run loop, never from inside a call into the web view.
struct WebViewEvents {
  std::function<void(const char* bytes, size_t length)> pageMessage;
  // The helper could not make its web view, or went away on its own.
  std::function<void(const std::string& reason)> failed;
};

struct WebView;

// Starts the helper and watches its channel on `loop`. Null with a message
// when the helper cannot be started.
std::shared_ptr<WebView> createWebView(const WebViewSetup& setup, WebViewEvents events,
                                       Steinberg::Linux::IRunLoop* loop, std::string& error);
// Stops watching and ends the helper; later calls on the view do nothing.
void destroyWebView(WebView& view);
// Queues one script for the page; never blocks. False once the view is gone,
// or when the helper has stopped reading and its backlog is full.
bool evaluateScript(WebView& view, std::string_view script);
void resizeWebView(WebView& view, uint32_t width, uint32_t height);

// What the page's focused element does with keys (webview::kKeys bits), as
// the helper last reported it; 0 before any report and once the view is gone.
uint8_t pageKeyUse(const WebView& view);

// The helper's process id while it runs, else -1 (tests).
pid_t webViewHelperPid(const WebView& view);

} // namespace ostra
