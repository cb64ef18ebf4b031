/*
 * Text operations on a UTF-16 buffer that the caller provides, with thisSize as its capacity in
 * units. Writers cut what does not fit and keep one unit for the terminator. Numbers pass through
 * a local char buffer: the scan functions fill it with toAscii() and the print functions hand it
 * to fromAscii(). A negative source size means reading up to the terminator.
 */
#include "pluginterfaces/base/ustring.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace Steinberg {

namespace {

// Numbers in texts use '.' whatever locale the host process runs with.
locale_t cLocale()
{
    // Created once and kept for the life of the process. It is null if newlocale() fails, and the
    // scan functions then use the current locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int32 unitsUpTo(const char16* src, int32 srcSize)
{
    int32 n = 0;
    while ((srcSize < 0 || n < srcSize) && src[n] != 0)
        ++n;
    return n;
}

} // namespace

int32 UString::getLength() const
{
    // Bounded by the capacity, so a buffer without a terminator gives thisSize.
    int32 n = 0;
    while (n < thisSize && thisBuffer[n] != 0)
        ++n;
    return n;
}

UString& UString::assign(const char16* src, int32 srcSize)
{
    if (thisSize <= 0)
        return *this;
    // A null source empties the buffer.
    int32 n = src ? unitsUpTo(src, srcSize) : 0;
    if (n > thisSize - 1)
        n = thisSize - 1;
    for (int32 i = 0; i < n; ++i)
        thisBuffer[i] = src[i];
    thisBuffer[n] = 0;
    return *this;
}

UString& UString::append(const char16* src, int32 srcSize)
{
    if (thisSize <= 0 || !src)
        return *this;
    const int32 length = getLength();
    // No terminator was found, so there is no free unit to append to.
    if (length >= thisSize)
        return *this;
    // The rest starts on the old terminator and overwrites it. With capacity 8 and "abcde", three
    // units remain, so appending "xyz" gives "abcdexy".
    UString rest(thisBuffer + length, thisSize - length);
    rest.assign(src, srcSize);
    return *this;
}

const UString& UString::copyTo(char16* dst, int32 dstSize) const
{
    if (dst && dstSize > 0)
        UString(dst, dstSize).assign(thisBuffer, thisSize);
    return *this;
}

UString& UString::fromAscii(const char* src, int32 srcSize)
{
    if (thisSize <= 0)
        return *this;
    int32 n = 0;
    while (src && n < thisSize - 1 && (srcSize < 0 || n < srcSize) && src[n] != 0) {
        // Going through unsigned char keeps byte E9 as 0x00E9; a signed char would be extended to
        // 0xFFE9.
        thisBuffer[n] = static_cast<char16>(static_cast<unsigned char>(src[n]));
        ++n;
    }
    thisBuffer[n] = 0;
    return *this;
}

const UString& UString::toAscii(char* dst, int32 dstSize) const
{
    if (!dst || dstSize <= 0)
        return *this;
    int32 n = 0;
    while (n < dstSize - 1 && n < thisSize && thisBuffer[n] != 0) {
        const char16 c = thisBuffer[n];
        // Units outside ASCII become '?', one for each half of a surrogate pair.
        dst[n] = c < 128 ? static_cast<char>(c) : '?';
        ++n;
    }
    dst[n] = 0;
    return *this;
}

bool UString::scanFloat(double& value) const
{
    char text[256];
    toAscii(text, sizeof(text));
    char* end = nullptr;
    const locale_t c = cLocale();
    const double v = c ? strtod_l(text, &end, c) : std::strtod(text, &end);
    // Only a text without a leading number fails, and value then stays unchanged. Trailing text is
    // ignored: "0.5 dB" reads as 0.5.
    if (end == text)
        return false;
    value = v;
    return true;
}

bool UString::printFloat(double value, int32 precision)
{
    if (precision < 0)
        precision = 6; // what printf does with a negative precision
    // Keeps the longest result within text: a sign, 309 digits, the point and 64 decimals make 375
    // characters.
    if (precision > 64)
        precision = 64;
    char text[400];
    // to_chars() ignores the locale and writes no terminator, so one byte is held back for it.
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc{})
        return false;
    *result.ptr = 0;
    fromAscii(text);
    return true;
}

bool UString::scanInt(int64& value) const
{
    char text[256];
    toAscii(text, sizeof(text));
    char* end = nullptr;
    // strtoll() does not reset errno on success, so an old ERANGE would look like an overflow.
    errno = 0;
    const locale_t c = cLocale();
    const long long v = c ? strtoll_l(text, &end, 10, c) : std::strtoll(text, &end, 10);
    // Out-of-range numbers are refused rather than clamped; "12.7" is read as 12.
    if (end == text || errno == ERANGE)
        return false;
    value = static_cast<int64>(v);
    return true;
}

bool UString::printInt(int64 value)
{
    // Ample for an int64, which takes at most 20 characters with its sign.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    if (result.ec != std::errc{})
        return false;
    *result.ptr = 0;
    fromAscii(text);
    return true;
}

} // namespace Steinberg
