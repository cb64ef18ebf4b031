/*
 * Converts text between UTF-8 and the UTF-16 of VST strings. Both directions pass through single
 * code points: decodeUtf8() feeds appendUtf16(), and fromUtf16() feeds appendUtf8(). Malformed
 * input does not stop a conversion but becomes U+FFFD. The overloads for raw pointers first find
 * the length, and the one that writes to a buffer also reports whether the text fitted.
 */
#include "public.sdk/source/vst/utility/stringconvert.h"

namespace VST3::StringConvert {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing `i`; malformed input yields U+FFFD
// and consumes one byte, so decoding always makes progress.
char32_t decodeUtf8(const std::string& s, std::size_t& i)
{
    const auto byteAt = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // Requires i < s.size(); the caller's loop condition ensures it.
    const unsigned char b0 = byteAt(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only start overlong forms, and bytes above F4
    // because they would pass U+10FFFF. A stray continuation byte ends in the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1Fu;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0Fu;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // i + extra is the index of the sequence's last byte. A cut-off sequence gives up only its
    // first byte, so E2 41 yields U+FFFD and then "A".
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byteAt(i + static_cast<std::size_t>(k));
        if ((b & 0xC0u) != 0x80u) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The minimum rejects overlong forms such as E0 80 80, which decodes to 0. Surrogates are no
    // characters of their own and are refused as well.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // The 20 bits left are split in two: U+1F600 gives 0xF600, hence D83D and DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
    }
}

// The lead byte tells the length and the others carry six bits each: U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string fromUtf16(const char16_t* s, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t u = s[i];
        // A high surrogate counts only with a low one right after it, and the pair is consumed
        // together. The length check comes first, so s[i + 1] stays inside the text.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

std::u16string convert(const std::string& utf8)
{
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        appendUtf16(out, decodeUtf8(utf8, i));
    return out;
}

std::string convert(const std::u16string& utf16)
{
    return fromUtf16(utf16.data(), utf16.size());
}

std::string convert(const Steinberg::Vst::TChar* str)
{
    if (!str)
        return {};
    std::size_t n = 0;
    while (str[n] != 0)
        ++n;
    return fromUtf16(str, n);
}

std::string convert(const Steinberg::Vst::TChar* str, Steinberg::uint32 max)
{
    if (!str)
        return {};
    std::size_t n = 0;
    // The limit is tested before the read, so a full buffer needs no terminator.
    while (n < max && str[n] != 0)
        ++n;
    return fromUtf16(str, n);
}

bool convert(const std::string& utf8, Steinberg::Vst::TChar* str, Steinberg::uint32 maxCharacters)
{
    if (!str || maxCharacters == 0)
        return false;
    const std::u16string wide = convert(utf8);
    std::size_t n = wide.size();
    // One unit is kept for the terminator. With maxCharacters 4, "abcd" is stored as "abc" and the
    // result is false; if the third unit were a high surrogate, only two would be kept.
    const std::size_t room = maxCharacters - 1;
    const bool fits = n <= room;
    if (!fits) {
        n = room;
        // do not leave half of a surrogate pair at the end
        if (n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF)
            --n;
    }
    for (std::size_t i = 0; i < n; ++i)
        str[i] = wide[i];
    str[n] = 0;
    return fits;
}

} // namespace VST3::StringConvert
