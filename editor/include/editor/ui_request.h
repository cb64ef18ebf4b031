// Serving the editor page's requests from the UI folder, without a web view:
// which file a URL path names, and its MIME type.
#pragma once

#include <string>
#include <string_view>

namespace ostra {

// The MIME type of a path's lower-case extension; "application/octet-stream"
// for an unknown one or none.
const char* mimeTypeForPath(std::string_view path);

// The file that `urlPath` (as the URL carries it, percent-encoded) names inside
// `root`. An empty path or "/" names "index.html". The path is decoded once;
// a bad escape or a NUL refuses it; "." and ".." and links are resolved before
// the containment check, which compares canonical paths by whole components.
// Only an existing regular file inside the folder is served: true with its
// canonical path in `file`; false for everything else.
bool resolveUiRequest(const std::string& root, std::string_view urlPath, std::string& file);

// The path with its %XX escapes decoded; false for a '%' that does not start
// two hex digits.
bool percentDecode(std::string_view text, std::string& out);

} // namespace ostra
