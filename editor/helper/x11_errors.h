// X errors that the helper expects: the host may destroy its window at any
// moment, and GDK's own handler would end the process over it.
#pragma once

#include <cstdint>

namespace ostra::helper {

// Swallows BadWindow about the parent window or the helper's own, and passes
// every other error on to the handler installed before (GDK's).
void installX11ErrorFilter(uint64_t parentWindow, uint64_t ownWindow);

} // namespace ostra::helper
