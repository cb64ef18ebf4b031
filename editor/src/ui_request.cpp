/*
 * Maps the path of a page's request to a file under the UI folder, and a file name to its content
 * type. A request is percent-decoded first, then both the folder and the target are resolved by
 * realpath, and only a regular file below the folder is accepted. That order matters: dots and
 * slashes written as escapes are resolved just like plain ones.
 */
#include "editor/ui_request.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ostra {

namespace {

struct MimeRow {
  const char* extension;
  const char* type;
};

const MimeRow kMimeTypes[] = {
    {"css", "text/css"},         {"gif", "image/gif"},        {"htm", "text/html"},
    {"html", "text/html"},       {"ico", "image/x-icon"},     {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},       {"js", "text/javascript"},   {"mjs", "text/javascript"},
    {"json", "application/json"}, {"map", "application/json"}, {"png", "image/png"},
    {"svg", "image/svg+xml"},    {"ttf", "font/ttf"},         {"txt", "text/plain"},
    {"wasm", "application/wasm"}, {"woff", "font/woff"},      {"woff2", "font/woff2"},
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// realpath(3) as a string; false when the path does not resolve.
bool canonicalPath(const std::string& path, std::string& out) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return false;
  out = resolved;
  return true;
}

} // namespace

const char* mimeTypeForPath(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The dot is sought in the last component only, so "v1.2/readme" has no extension and
  // "app.min.JS" gives "js".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const MimeRow& row : kMimeTypes)
      if (extension == row.extension) return row.type;
  }
  return "application/octet-stream";
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". On failure the output may hold
// the part decoded so far.
bool percentDecode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be there: in "%4" the index 0 + 2 reaches the size 2 and fails, while "%41"
    // gives 4 * 16 + 1 = 65, "A".
    if (i + 2 >= text.size()) return false;
    const int hi = hexValue(text[i + 1]);
    const int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

bool resolveUiRequest(const std::string& root, std::string_view urlPath, std::string& file) {
  file.clear();
  std::string path;
  if (!percentDecode(urlPath, path)) return false;
  // The C calls below would stop at a zero byte and see a shorter path than the one requested.
  if (path.find('\0') != std::string::npos) return false;
  if (path.empty() || path == "/") path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  std::string base;
  struct stat info {};
  if (root.empty() || !canonicalPath(root, base) || ::stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  std::string target;
  // Links are followed before the comparison, so one that leads out of the folder is judged by its
  // destination. A base of "/" needs its own case below, because it already ends in the slash the
  // test looks for.
  if (!canonicalPath(base + path, target)) return false;
  // inside by whole components: "ui2" beside "ui" is outside
  const bool inside = base == "/" ? true : target.size() > base.size() && target.compare(0, base.size(), base) == 0 &&
                                             target[base.size()] == '/';
  if (!inside || ::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Set only here, so the output stays empty after every refusal.
  file = std::move(target);
  return true;
}

} // namespace ostra
