#include "platform/move_into_place.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace ostra {

MoveResult moveIntoPlace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return MoveResult::Moved;
  if (errno == EEXIST) return MoveResult::TargetExists;
  if (errno != EINVAL && errno != ENOSYS) return MoveResult::Failed;
  // File systems without RENAME_NOREPLACE: a plain rename never replaces a
  // non-empty folder, and a missing target is checked just before.
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return MoveResult::TargetExists;
  if (std::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
  return (errno == EEXIST || errno == ENOTEMPTY) ? MoveResult::TargetExists : MoveResult::Failed;
}

} // namespace ostra
