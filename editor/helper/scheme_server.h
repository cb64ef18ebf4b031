// The "ostra-ui" URL scheme: the page and its files, served from the UI
// folder and nowhere else.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace ostra::helper {

// Registers the scheme on `context` for `uiRoot`, as secure and CORS-enabled.
void registerUiScheme(WebKitWebContext* context, const std::string& uiRoot);

} // namespace ostra::helper
