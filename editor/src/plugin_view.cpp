#include "plugin_view.h"

#include "controller/cadence_clock.h"
#include "controller/ostra_controller.h"
#include "editor/module_paths.h"
#include "pluginterfaces/base/smartpointer.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "x11_container.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace ostra {

using namespace Steinberg;

namespace {

void tickController(void* context) { static_cast<OstraController*>(context)->tickCadence(); }

class WebViewPlugView : public CPluginView {
public:
  WebViewPlugView(OstraController* owner, EditorPaths where)
      : controller(owner), paths(std::move(where)) {
    const ViewRect initial(0, 0, kEditorWidth, kEditorHeight);
    setRect(initial);
  }
  ~WebViewPlugView() override { teardown(); }

  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override {
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
  }

  tresult PLUGIN_API attached(void* parent, FIDString type) override {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (isAttached() || container) return kResultFalse; // once until removed
    Linux::IRunLoop* loop = hostRunLoop();
    // a host may show its loop only here: the controller's clock and what it
    // owes the host run on it from now on, whether or not our window opens
    offerCadenceRunLoop(loop);
    EditorSurface surface;
    surface.width = static_cast<uint32_t>(std::max(0, rect.getWidth()));
    surface.height = static_cast<uint32_t>(std::max(0, rect.getHeight()));
    surface.loop = loop;
    // our window exists, marked for XEmbed, before we return; the helper's page goes inside it
    std::string error;
    container = createX11Container(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(parent)), surface.width,
                                   surface.height, loop, error);
    if (!container) {
      std::fprintf(stderr, "ostra-plugin-shell: editor window not made: %s\n", error.c_str());
      if (controller) controller->onEditorError("webview allocation failed");
      return kResultFalse;
    }
    surface.parentWindow = x11ContainerWindow(*container);
    webView = createBridgedWebView(controller.get(), paths, surface);
    if (!webView) {
      container = nullptr;
      return kResultFalse;
    }

    stopTimer();
    if (controller) cadenceTimer = startCadenceClock(tickController, controller.get(), kDefaultCadenceSeconds, loop);
    return CPluginView::attached(parent, type);
  }

  tresult PLUGIN_API removed() override {
    teardown();
    return CPluginView::removed();
  }

  tresult PLUGIN_API onSize(ViewRect* newSize) override {
    if (!newSize) return kResultFalse;
    constrainEditorRect(*newSize);
    const tresult result = CPluginView::onSize(newSize);
    const auto width = static_cast<uint32_t>(newSize->getWidth());
    const auto height = static_cast<uint32_t>(newSize->getHeight());
    if (container) resizeX11Container(*container, width, height);
    if (webView) resizeWebView(*webView, width, height);
    return result;
  }

  // Hosts that take the keyboard themselves hand the view its keys here.
  tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override {
    return passKey(true, key, keyCode, modifiers);
  }
  tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override {
    return passKey(false, key, keyCode, modifiers);
  }

  tresult PLUGIN_API canResize() override { return kResultTrue; }

  tresult PLUGIN_API checkSizeConstraint(ViewRect* candidate) override {
    if (!candidate) return kInvalidArgument;
    constrainEditorRect(*candidate);
    return kResultTrue;
  }

  std::shared_ptr<WebView> currentWebView() const { return webView; }

private:
  // The frame's run loop; else the one the host gave the factory. Whatever the
  // frame answers is the loop itself: it is never queried again.
  Linux::IRunLoop* hostRunLoop() {
    if (plugFrame) {
      FUnknownPtr<Linux::IRunLoop> loop(plugFrame);
      if (loop) return loop.get(); // the frame keeps it; the web view takes its own reference
    }
    // the module's factory is always a CPluginFactory
    auto* factory = static_cast<CPluginFactory*>(gPluginFactory);
    return factory ? factory->getHostRunLoop() : nullptr;
  }

  // Handled only when the page holds the keyboard and its focused element
  // takes the key (a text field its characters, a slider its arrows); else
  // the host keeps it (its transport, its shortcuts) and the page never sees it.
  tresult passKey(bool press, char16 key, int16 keyCode, int16 modifiers) {
    PageKey pageKey;
    if (!container || !webView || !pageKeyFor(key, keyCode, modifiers, pageKey) ||
        !pageTakesKey(pageKeyUse(*webView), pageKey))
      return kResultFalse;
    return passKeyToPage(*container, press, pageKey) ? kResultTrue : kResultFalse;
  }

  void stopTimer() {
    if (!cadenceTimer) return;
    stopCadenceClock(cadenceTimer);
    cadenceTimer = nullptr;
  }

  void teardown() {
    stopTimer();
    if (webView) detachBridgedWebView(std::move(webView), controller.get());
    webView = nullptr;
    container = nullptr; // only now that the helper has gone
  }

  // counted: the view may outlive the host's own reference to the controller
  IPtr<OstraController> controller;
  EditorPaths paths;
  X11ContainerPtr container;
  std::shared_ptr<WebView> webView;
  CadenceClock* cadenceTimer = nullptr;
};

} // namespace

namespace {

// One side: the extent limited to [lo, hi], and the far edge from the near one,
// in 64 bits so that no host rectangle overflows.
int32 constrainedEdge(int32 nearEdge, int32 farEdge, int32 lo, int32 hi) {
  const int64_t extent = std::clamp<int64_t>(static_cast<int64_t>(farEdge) - nearEdge, lo, hi);
  return static_cast<int32>(std::min<int64_t>(nearEdge + extent, INT32_MAX));
}

} // namespace

void constrainEditorRect(ViewRect& rect) {
  rect.right = constrainedEdge(rect.left, rect.right, kEditorMinWidth, kEditorMaxWidth);
  rect.bottom = constrainedEdge(rect.top, rect.bottom, kEditorMinHeight, kEditorMaxHeight);
}

IPlugView* createEditorView(OstraController* controller, const EditorPaths& paths) {
  if (controller && !paths.uiRoot.empty()) return new WebViewPlugView(controller, paths);
  std::fprintf(stderr, "ostra-plugin-shell: no UI bundle found; editor disabled\n");
  if (controller) controller->onEditorError("no ui bundle in plugin");
  return nullptr;
}

IPlugView* createWebViewEditor(OstraController* controller, const char* uiRoot) {
  EditorPaths paths;
  paths.uiRoot = uiRoot ? std::string(uiRoot) : pluginUiRoot();
  paths.helperPath = pluginHelperPath();
  return createEditorView(controller, paths);
}

std::shared_ptr<WebView> attachedWebView(IPlugView* view) {
  // only views this module made reach here in tests; anything else gives null
  auto* ours = dynamic_cast<WebViewPlugView*>(view);
  return ours ? ours->currentWebView() : nullptr;
}

} // namespace ostra
