// Moving a finished folder to its final name in one step.
#pragma once

#include <string>

namespace ostra {

enum class MoveResult : unsigned char {
  Moved,        // `from` now lives at `to`
  TargetExists, // something already holds `to`; `from` is untouched
  Failed,       // `from` is untouched
};

// Renames `from` to `to` atomically, never replacing an existing `to`, so that
// of two writers racing for the same name the first one wins.
MoveResult moveIntoPlace(const std::string& from, const std::string& to);

} // namespace ostra
