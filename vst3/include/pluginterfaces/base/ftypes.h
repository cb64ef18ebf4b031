// Basic types of the plug-in interfaces, as laid out on Linux x86_64.
#pragma once

#include <cstdint>

#define PLUGIN_API
#define SMTG_OS_LINUX 1
#define SMTG_OS_MACOS 0
#define SMTG_OS_WINDOWS 0
// Being 0 goes with the small result codes and the big-endian id bytes of funknown.h; COM
// platforms use HRESULT values and the GUID byte order.
#define COM_COMPATIBLE 0
#define SMTG_EXPORT_SYMBOL __attribute__((visibility("default")))

#ifndef UNICODE
#define UNICODE 1
#endif

namespace Steinberg {

using int8 = char;
using uint8 = std::uint8_t;
using uchar = unsigned char;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using tchar = char16;
using FIDString = const char8*;
using CStringA = const char8*;
using CStringW = const char16*;
using CString = const tchar*;
using TPtrInt = std::uintptr_t;

static const int32 kMaxInt32 = 0x7FFFFFFF;
// Built by subtraction because 2147483648 does not fit in an int32, so the minimum cannot be
// written as a plain negated int32 literal.
static const int32 kMinInt32 = -kMaxInt32 - 1;
// All 32 bits set, 4294967295. kInfiniteTail has this value, so it acts there as a marker and not
// as a count.
static const uint32 kMaxInt32u = 0xFFFFFFFFu;

} // namespace Steinberg
