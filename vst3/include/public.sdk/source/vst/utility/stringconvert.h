// UTF-8 <-> UTF-16 conversion for texts crossing the plug-in interfaces.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <cstddef>
#include <string>

namespace VST3::StringConvert {

// Malformed input never fails: each bad UTF-8 sequence or lone surrogate
// becomes U+FFFD, so a round trip of valid text is exact.
std::u16string convert(const std::string& utf8);
std::string convert(const std::u16string& utf16);

// NUL-terminated (or at most `max` units) UTF-16 to UTF-8.
std::string convert(const Steinberg::Vst::TChar* str);
std::string convert(const Steinberg::Vst::TChar* str, Steinberg::uint32 max);

// Writes at most maxCharacters - 1 units and a terminator, never splitting a
// surrogate pair; false when the text had to be cut (or no room at all).
bool convert(const std::string& utf8, Steinberg::Vst::TChar* str, Steinberg::uint32 maxCharacters);

template <std::size_t N>
bool convert(const std::string& utf8, Steinberg::Vst::TChar (&str)[N])
{
    return convert(utf8, str, static_cast<Steinberg::uint32>(N));
}

} // namespace VST3::StringConvert
