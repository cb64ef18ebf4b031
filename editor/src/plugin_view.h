// The editor view the controller's createView("editor") returns: a web view
// embedded into a window of its own inside the host's X11 window.
#pragma once

#include "bridged_web_view.h"

#include "pluginterfaces/gui/iplugview.h"

namespace ostra {

class OstraController;

inline constexpr Steinberg::int32 kEditorWidth = 1120;
inline constexpr Steinberg::int32 kEditorHeight = 760;
inline constexpr Steinberg::int32 kEditorMinWidth = 620;
inline constexpr Steinberg::int32 kEditorMaxWidth = 1600;
inline constexpr Steinberg::int32 kEditorMinHeight = 560;
inline constexpr Steinberg::int32 kEditorMaxHeight = 1100;

// Keeps left and top; width and height within the editor's limits.
void constrainEditorRect(Steinberg::ViewRect& rect);

// The view over explicit paths (createWebViewEditor finds them beside the
// module). Null without a controller or a UI folder, after reporting it.
Steinberg::IPlugView* createEditorView(OstraController* controller, const EditorPaths& paths);

// The web view of an attached editor view, else null (tests).
std::shared_ptr<WebView> attachedWebView(Steinberg::IPlugView* view);

} // namespace ostra
