// The web view bridged to a controller: page messages go to the bridge host,
// and the host's messages for the page go in through the sink.
#pragma once

#include "web_view.h"

#include "controller/bridge_host.h"

#include <memory>
#include <string>
#include <string_view>

namespace ostra {

struct EditorPaths {
  std::string uiRoot;
  std::string helperPath;
};

struct EditorSurface {
  uint64_t parentWindow = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  Steinberg::Linux::IRunLoop* loop = nullptr;
};

// Builds the web view, installs the sink, loads the page and tells the host
// the editor opened. Null (after telling the host why) when it cannot.
std::shared_ptr<WebView> createBridgedWebView(BridgeHost* host, const EditorPaths& paths,
                                              const EditorSurface& surface);

// Tells the host the editor closed, removes whatever sink is installed, and
// ends the web view. Either may be null.
void detachBridgedWebView(std::shared_ptr<WebView> webView, BridgeHost* host);

// "window.ostraHost && window.ostraHost._deliver(" + message + ");": the page's
// handlers get the message as an object.
std::string deliveryScript(std::string_view message);

bool isWellFormedUtf8(std::string_view text);

} // namespace ostra
