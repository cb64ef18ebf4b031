// The web view itself: the page in a GtkPlug inside the editor's window, the
// "ostra" script-message handler and the bootstrap script.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostra::helper {

struct PageSetup {
  uint64_t parentWindow = 0;
  std::string uiRoot;
  std::string url;
  int width = 0;
  int height = 0;
};

struct PageView {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  WebKitWebView* webView = nullptr;
  GtkWidget* plug = nullptr;
  bool committed = false;            // scripts before the page's document would be lost
  std::vector<std::string> waiting;  // scripts held until then
  size_t waitingBytes = 0;
  std::function<void(const char* text, size_t length)> onPageMessage;
  std::function<void(uint8_t keyUse)> onKeyUse; // what the focused element does with keys, when that changes
  std::function<void()> onGone; // the plug was destroyed (its parent window went away)
};

// Builds everything and starts loading; false when the web view cannot be made.
bool openPageView(PageView& page, const PageSetup& setup);
void evaluateInPage(PageView& page, std::string script);
void resizePage(PageView& page, int width, int height);
void closePageView(PageView& page);

} // namespace ostra::helper
