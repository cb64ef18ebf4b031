/*
 * Answers the page's requests with files from disk. registerUiScheme hands WebKit a copy of the
 * root path, which serve gets back with each request. resolveUiRequest turns the URL path into a
 * file, which is read whole into memory and sent with status 200. A path that does not resolve and
 * a file that cannot be read end in the same error, so the page cannot tell them apart.
 */
#include "scheme_server.h"

#include "editor/page_origin.h"
#include "editor/ui_request.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

namespace ostra::helper {

namespace {

// The code a missing file has on the system this editor was first built for.
constexpr int kMissingFileCode = -1100;

GQuark uiErrorQuark() { return g_quark_from_static_string("ostra-ui-error"); }

void refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(uiErrorQuark(), kMissingFileCode, "not found");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& root = *static_cast<const std::string*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string file;
  if (!resolveUiRequest(root, path ? path : "", file)) {
    refuse(request);
    return;
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    refuse(request);
    return;
  }
  // The stream takes over the buffer and releases it with g_free, so contents must not be freed
  // here.
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  // every file is declared UTF-8, the page's text files included
  gchar* type = g_strdup_printf("%s; charset=utf-8", mimeTypeForPath(file));
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  // the page's fetch() sees only headers given as such
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  // The response takes ownership of the headers, which is why they are not among the releases
  // below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_free(type);
  g_object_unref(response);
  g_object_unref(stream);
}

} // namespace

void registerUiScheme(WebKitWebContext* context, const std::string& uiRoot) {
  // Requests arrive long after this call has returned, so the root is copied to the heap; WebKit
  // deletes it through the callback passed below.
  auto* root = new std::string(uiRoot);
  webkit_web_context_register_uri_scheme(context, kUiScheme, serve, root,
                                         [](gpointer p) { delete static_cast<std::string*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kUiScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kUiScheme);
}

} // namespace ostra::helper
