// lyrane-host edit: a plug-in's editor in a window of its own.
#pragma once

#include <string>
#include <vector>

namespace ostra::host {

// Opens BUNDLE's editor in an X11 window and runs until the window is closed
// (or for --seconds N). The window embeds the editor as a strict XEmbed host
// does, and the command fails where such a host would give up; --plain leaves
// the editor's window alone and hands it keys through onKeyDown/onKeyUp, as
// hosts that keep the keyboard do. Returns the process exit code.
int editCommand(const std::string& bundle, const std::vector<std::string>& options);

} // namespace ostra::host
