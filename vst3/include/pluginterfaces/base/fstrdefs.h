// Small helpers for NUL-terminated UTF-16 text.
#pragma once

#include "pluginterfaces/base/ftypes.h"

// Number of code units a fixed UTF-16 buffer holds.
#define str16BufferSize(buffer) (sizeof(buffer) / sizeof(::Steinberg::char16))

namespace Steinberg {

inline int32 strlen16(const char16* s)
{
    if (!s)
        return 0;
    int32 n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

inline int32 tstrlen(const tchar* s) { return strlen16(s); }

inline int32 strcmp16(const char16* a, const char16* b)
{
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (*a == 0)
            return 0;
    }
}

} // namespace Steinberg
