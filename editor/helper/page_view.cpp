/*
 * Embeds a web view in a plug window and carries traffic between the page and the helper.
 * openPageView connects the handlers, adds the scripts and builds the window before it starts the
 * load. Page messages arrive through two script handlers and leave by the callbacks in PageView;
 * scripts for the page enter through evaluateInPage, which holds them until onLoadChanged sees a
 * commit. The signal handlers keep the address of the PageView, so it must not move while they are
 * connected. The plug owns the web view, while the context and content manager are references that
 * closePageView releases.
 */
#include "page_view.h"

#include "bootstrap_script.h"
#include "key_use_script.h"
#include "scheme_server.h"
#include "unmapped_keys.h"

#include <gtk/gtkx.h>

namespace ostra::helper {

namespace {

// What is held for a page that never commits stays bounded.
constexpr size_t kMaxWaitingBytes = 64u << 20;

// No completion callback is given, so a script's result or error is not reported back.
void run(PageView& page, const std::string& script) {
  webkit_web_view_evaluate_javascript(page.webView, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& page = *static_cast<PageView*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // the bootstrap posts strings; any other body is not a page message
  if (!value || !jsc_value_is_string(value) || !page.onPageMessage) return;
  // This is a new string to be freed here, whereas value belongs to result and must not be
  // released.
  gchar* text = jsc_value_to_string(value);
  if (text) page.onPageMessage(text, std::char_traits<char>::length(text));
  g_free(text);
}

void onKeyUse(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& page = *static_cast<PageView*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!value || !jsc_value_is_number(value) || !page.onKeyUse) return;
  const int32_t use = jsc_value_to_int32(value);
  // Anything outside one byte is dropped, because the cast would wrap it: 256 would arrive as 0.
  if (use >= 0 && use <= 0xFF) page.onKeyUse(static_cast<uint8_t>(use));
}

void addScript(WebKitUserContentManager* content, const char* source) {
  // Injection at document start puts these scripts ahead of the page's own; subframes do not get
  // them.
  WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& page = *static_cast<PageView*>(data);
  // A new navigation makes scripts wait again, until its document is committed.
  if (event == WEBKIT_LOAD_STARTED) page.committed = false;
  if (event != WEBKIT_LOAD_COMMITTED) return;
  page.committed = true;
  std::vector<std::string> held;
  // Swapping empties the queue before anything runs, and the byte count is reset with it; the
  // scripts then run in the order they came.
  held.swap(page.waiting);
  page.waitingBytes = 0;
  for (const std::string& script : held) run(page, script);
}

void onPlugDestroyed(GtkWidget*, gpointer data) {
  auto& page = *static_cast<PageView*>(data);
  // Both pointers are cleared before onGone, so closePageView, evaluateInPage or resizePage called
  // from it will not touch the dying widgets.
  page.plug = nullptr;
  page.webView = nullptr; // destroyed with its container
  if (page.onGone) page.onGone();
}

} // namespace

bool openPageView(PageView& page, const PageSetup& setup) {
  page.context = webkit_web_context_new();
  registerUiScheme(page.context, setup.uiRoot);

  page.content = webkit_user_content_manager_new();
  // connected before registering, so that no message slips between the two
  g_signal_connect(page.content, "script-message-received::ostra", G_CALLBACK(onScriptMessage), &page);
  webkit_user_content_manager_register_script_message_handler(page.content, "ostra");
  g_signal_connect(page.content, "script-message-received::ostraKeys", G_CALLBACK(onKeyUse), &page);
  webkit_user_content_manager_register_script_message_handler(page.content, "ostraKeys");
  addScript(page.content, kBootstrapScript);
  addScript(page.content, kKeyUseScript);

  // Both properties can be set only at construction, hence g_object_new with the two together.
  GObject* made = static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", page.context,
                                                     "user-content-manager", page.content, nullptr));
  // On this path the context and content manager stay in page until closePageView releases them.
  if (!made) return false;
  page.webView = WEBKIT_WEB_VIEW(made);
  WebKitSettings* settings = webkit_web_view_get_settings(page.webView);
  // a plug-in editor has no use for the GPU, and this saves some 100 MiB
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(page.webView, "load-changed", G_CALLBACK(onLoadChanged), &page);

  page.plug = gtk_plug_new(static_cast<Window>(setup.parentWindow));
  gtk_container_add(GTK_CONTAINER(page.plug), GTK_WIDGET(page.webView));
  gtk_window_set_default_size(GTK_WINDOW(page.plug), setup.width, setup.height);
  g_signal_connect(page.plug, "destroy", G_CALLBACK(onPlugDestroyed), &page);
  // Showing also realises the plug, which gives it the GdkWindow needed next.
  gtk_widget_show_all(page.plug);
  // its parent window does not speak XEmbed, so nothing else maps the plug
  if (GdkWindow* window = gtk_widget_get_window(page.plug)) {
    gdk_window_show(window);
    gdk_window_move_resize(window, 0, 0, setup.width, setup.height);
    acceptUnmappedKeys(window);
  }
  webkit_web_view_load_uri(page.webView, setup.url.c_str());
  return true;
}

void evaluateInPage(PageView& page, std::string script) {
  if (!page.webView) return;
  if (!page.committed) {
    // A script that would pass the limit is dropped and those already held stay: with 60 MiB
    // waiting, one of 5 MiB is refused but one of 3 MiB still fits.
    if (page.waitingBytes + script.size() > kMaxWaitingBytes) return;
    page.waitingBytes += script.size();
    page.waiting.push_back(std::move(script));
    return;
  }
  run(page, script);
}

void resizePage(PageView& page, int width, int height) {
  if (!page.plug) return;
  if (GdkWindow* window = gtk_widget_get_window(page.plug)) gdk_window_move_resize(window, 0, 0, width, height);
}

void closePageView(PageView& page) {
  if (page.plug) {
    GtkWidget* plug = page.plug;
    // Disconnected before the destroy below, so a deliberate close does not reach onPlugDestroyed
    // and call onGone.
    g_signal_handlers_disconnect_by_data(plug, &page);
    page.plug = nullptr;
    page.webView = nullptr;
    gtk_widget_destroy(plug);
  }
  if (page.content) g_object_unref(page.content);
  if (page.context) g_object_unref(page.context);
  page.content = nullptr;
  page.context = nullptr;
}

} // namespace ostra::helper
