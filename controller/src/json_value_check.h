// A strict check for text that is inserted as it is into messages for the page.
#pragma once

#include <cstddef>

namespace ostra {

// True when the bytes hold exactly one JSON value (RFC 8259 grammar, white
// space around it allowed) in well-formed UTF-8, nested at most 32 deep.
bool isOneJsonValue(const char* bytes, size_t length);

} // namespace ostra
