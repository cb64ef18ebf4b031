// Where per-user application data lives.
#pragma once

#include <string>

namespace ostra {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (the
// password database's home when HOME is unset or relative). Empty when no home
// folder can be found. Nothing is created.
std::string userDataFolder();

} // namespace ostra
