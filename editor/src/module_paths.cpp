/*
 * Locates the UI folder and the helper program from the place on disk of the loaded module. An
 * address inside the module gives its file through the dynamic loader; trailing components are
 * dropped, the fixed tail is added, and the result is resolved and checked for its kind. From
 * /p/Contents/arch/m.so the UI is /p/Contents/Resources/ui, and the helper lies in
 * /p/Contents/arch. Any failure along the way gives an empty string.
 */
#include "editor/module_paths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace ostra {

namespace {

// The path of the loaded file holding `address`; empty when the loader does not know.
std::string imagePath(const void* address) {
  if (!address) return {};
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return {};
  return info.dli_fname;
}

// `path` without its last `count` components; empty when it has too few.
std::string dropComponents(std::string path, int count) {
  for (int i = 0; i < count; ++i) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A slash at 0 is the root itself and stays: "/m.so" becomes "/", while "/a/m.so" becomes
    // "/a".
    path.erase(slash == 0 ? 1 : slash);
  }
  return path;
}

std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath fails on a path that does not exist, so a non-empty result also means that the target
  // was found.
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string joined(std::string folder, const char* tail) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder + tail;
}

} // namespace

std::string uiRootForImageAddress(const void* address) {
  const std::string contents = dropComponents(imagePath(address), 2);
  if (contents.empty()) return {};
  const std::string root = canonical(joined(contents, "Resources/ui"));
  struct stat info {};
  if (root.empty() || ::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return root;
}

std::string helperPathForImageAddress(const void* address) {
  const std::string folder = dropComponents(imagePath(address), 1);
  if (folder.empty()) return {};
  const std::string helper = canonical(joined(folder, kWebViewHelperName));
  struct stat info {};
  if (helper.empty() || ::stat(helper.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      ::access(helper.c_str(), X_OK) != 0)
    return {};
  return helper;
}

std::string pluginUiRoot() { return uiRootForImageAddress(reinterpret_cast<const void*>(&pluginUiRoot)); }

std::string pluginHelperPath() {
  // Any address in this module would do, since only the file that holds it matters.
  return helperPathForImageAddress(reinterpret_cast<const void*>(&pluginUiRoot));
}

} // namespace ostra
