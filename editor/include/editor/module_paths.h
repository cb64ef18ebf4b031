// What the editor finds beside the module's own file: the UI folder
// ("Contents/Resources/ui") and the web-view helper ("lyrane-webview" in the
// module's own folder).
#pragma once

#include <string>

namespace ostra {

inline constexpr const char* kWebViewHelperName = "lyrane-webview";

// The UI folder of the loaded file that holds `address`: its path with the
// file's name and folder removed, then "Resources/ui"; canonical, and only
// when it is a directory. Empty otherwise (null address included).
std::string uiRootForImageAddress(const void* address);

// The helper beside the loaded file that holds `address`, when it is an
// executable regular file; empty otherwise.
std::string helperPathForImageAddress(const void* address);

// The same for this module (anchored on pluginUiRoot itself).
std::string pluginUiRoot();
std::string pluginHelperPath();

} // namespace ostra
