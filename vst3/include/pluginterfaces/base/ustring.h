// A view over a fixed UTF-16 buffer, with ASCII and number conversions.
#pragma once

#include "pluginterfaces/base/ftypes.h"

namespace Steinberg {

// Numbers are read and written in the C locale, whatever the host process set.
class UString {
public:
    // `size` is the buffer's capacity in code units, terminator included.
    UString(char16* buffer, int32 size) : thisBuffer(buffer), thisSize(size) {}

    int32 getSize() const { return thisSize; }
    operator const char16*() const { return thisBuffer; }
    int32 getLength() const;

    // Copies at most `srcSize` units (-1: up to the terminator), cut to fit.
    UString& assign(const char16* src, int32 srcSize = -1);
    UString& append(const char16* src, int32 srcSize = -1);
    const UString& copyTo(char16* dst, int32 dstSize) const;

    // Each byte becomes one code unit.
    UString& fromAscii(const char* src, int32 srcSize = -1);
    UString& assign(const char* src, int32 srcSize = -1) { return fromAscii(src, srcSize); }
    // Units above 127 become '?'; at most dstSize - 1 characters and a terminator.
    const UString& toAscii(char* dst, int32 dstSize) const;

    bool scanFloat(double& value) const;
    bool printFloat(double value, int32 precision = 4);
    bool scanInt(int64& value) const;
    bool printInt(int64 value);

protected:
    char16* thisBuffer;
    int32 thisSize;
};

template <int32 maxSize>
class UStringBuffer : public UString {
public:
    UStringBuffer() : UString(data, maxSize) { data[0] = 0; }
    explicit UStringBuffer(const char16* src, int32 srcSize = -1) : UStringBuffer() { assign(src, srcSize); }
    explicit UStringBuffer(const char* src, int32 srcSize = -1) : UStringBuffer() { fromAscii(src, srcSize); }

private:
    char16 data[maxSize];
};

using UString128 = UStringBuffer<128>;
using UString256 = UStringBuffer<256>;

} // namespace Steinberg
