/*
 * Checks text conversion between UTF-8 and UTF-16, including malformed input and fixed-size
 * buffers, and then the string class that formats and parses numbers. The conversion cases compare
 * whole strings, while the buffer cases show where text is cut and that it stays terminated.
 */
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

using namespace Steinberg;
namespace SC = VST3::StringConvert;

TEST(StringConvert, Utf8ToUtf16AndBack)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } const kCases[] = {
        {"ascii", "Stereo Out", u"Stereo Out"},
        {"minus sign", "\xE2\x88\x92 Linear", u"\u2212 Linear"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"outside the BMP", "\xF0\x9F\x8E\xB9", u"\U0001F3B9"},
        {"empty", "", u""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(SC::convert(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(SC::convert(c.utf16), c.utf8) << c.name;
    }
}

TEST(StringConvert, MalformedInputBecomesReplacementCharacters)
{
    // Each rejected byte yields its own U+FFFD, not each sequence: the three bytes of an encoded
    // surrogate give three.
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } const kCases[] = {
        {"lone continuation", "a\x80" "b", u"a\uFFFDb"},
        {"cut sequence at end", "a\xE2\x88", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SC::convert(c.utf8), c.utf16) << c.name;

    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_EQ(SC::convert(lone), "x\xEF\xBF\xBDy");
}

TEST(StringConvert, FixedBufferIsCutWithoutSplittingAPair)
{
    // Four units hold three characters and the terminator, so "abcd" is cut and reported as false.
    Vst::TChar buffer[4];
    EXPECT_TRUE(SC::convert("abc", buffer));
    EXPECT_EQ(std::u16string(buffer), u"abc");

    EXPECT_FALSE(SC::convert("abcd", buffer));
    EXPECT_EQ(std::u16string(buffer), u"abc");

    // the pair would need units 2 and 3; only unit 2 is free
    EXPECT_FALSE(SC::convert("ab\xF0\x9F\x8E\xB9", buffer));
    EXPECT_EQ(std::u16string(buffer), u"ab");

    const Vst::TChar text[] = u"abcdef";
    // The explicit length stops the conversion before the terminator.
    EXPECT_EQ(SC::convert(text, 3), "abc");
}

TEST(UString, AsciiAndNumbers)
{
    UString128 s("Lyrane");
    EXPECT_EQ(std::u16string(s), u"Lyrane");
    s.append(u" Controller");
    char ascii[8];
    s.toAscii(ascii, sizeof(ascii));
    // Eight bytes leave room for seven characters, the last being the space.
    EXPECT_STREQ(ascii, "Lyrane ");

    UString128 wide(u"\u00E9t\u00E9");
    wide.toAscii(ascii, sizeof(ascii));
    EXPECT_STREQ(ascii, "?t?");

    UStringBuffer<4> small("abcdef");
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST(UString, Numbers)
{
    UString128 s;
    ASSERT_TRUE(s.printFloat(0.126, 2));
    EXPECT_EQ(std::u16string(s), u"0.13");
    ASSERT_TRUE(s.printInt(-17));
    EXPECT_EQ(std::u16string(s), u"-17");
    double v = 0;
    // Leading blanks are skipped and parsing stops at "xyz": -2.5 * 10 = -25.
    ASSERT_TRUE(UString128("  -2.5e1xyz").scanFloat(v));
    EXPECT_EQ(v, -25.0);
    EXPECT_FALSE(UString128("abc").scanFloat(v));
    int64 i = 0;
    ASSERT_TRUE(UString128("42").scanInt(i));
    EXPECT_EQ(i, 42);
    // Twenty digits exceed the int64 range, so the scan fails.
    EXPECT_FALSE(UString128("99999999999999999999").scanInt(i));
}
