/*
 * Converts the 16 bytes of a FUID to and from 32 hexadecimal digits, high half first and without
 * separators.
 */
#include "pluginterfaces/base/funknown.h"

namespace Steinberg {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The buffer must hold 33 characters, terminator included.
void FUID::toString(char8* string) const
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        const auto b = static_cast<uint8>(data[i]);
        string[2 * i] = digits[b >> 4];
        string[2 * i + 1] = digits[b & 0x0F];
    }
    string[32] = 0;
}

bool FUID::fromString(const char8* string)
{
    if (!string)
        return false;
    TUID parsed;
    for (int i = 0; i < 16; ++i) {
        const int hi = hexValue(string[2 * i]);
        // The second digit is read only after a valid first one, so a short string is not read
        // past its terminator.
        const int lo = hi < 0 ? -1 : hexValue(string[2 * i + 1]);
        if (lo < 0)
            return false;
        parsed[i] = static_cast<char>((hi << 4) | lo);
    }
    if (string[32] != 0)
        return false;
    // Reached only after exactly 32 digits; a refused string leaves the id as it was.
    fromTUID(parsed);
    return true;
}

} // namespace Steinberg
