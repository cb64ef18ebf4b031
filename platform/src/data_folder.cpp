/*
 * Works out the data folder from the environment first and the password database second. Paths are
 * built as text, without checking that they exist.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ostra {
namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error: the call returns 0 and leaves `found` null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  // The path points into the local buffer, so it is copied out here.
  return absolute(found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

} // namespace

std::string userDataFolder() {
  // Relative values are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (absolute(xdg)) return xdg;
  std::string home = homeFolder();
  if (home.empty()) return {};
  // A home of "/" gives "/.local/share", without a double slash.
  if (home.back() != '/') home += '/';
  return home + ".local/share";
}

} // namespace ostra
