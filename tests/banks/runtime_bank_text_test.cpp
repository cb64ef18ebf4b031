// The runtime bank request and reply texts, byte for byte.
#include "banks/runtime_bank_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ostra {
namespace {

// The text splits at line feeds into four fields. Missing fields come out empty, and whatever
// follows the fourth line feed is dropped, so "a\nb\nc\nd\ne\nf" still ends with d.
TEST(RuntimeBankRequest, FieldsEndAtLineFeeds) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, so the NUL case keeps its full length of 5.
    std::string text;
    RuntimeBankRequest expected;
  } kCases[] = {
      {"four fields", "user-folder\n/banks/a\n" + std::string(64, 'e') + "\nkeys",
       {"user-folder", "/banks/a", std::string(64, 'e'), "keys"}},
      {"empty text", "", {"", "", "", ""}},
      {"only line feeds", "\n\n\n", {"", "", "", ""}},
      {"source only", "hosted", {"hosted", "", "", ""}},
      {"two fields", "hosted\n/x", {"hosted", "/x", "", ""}},
      {"a trailing line feed", "a\nb\nc\nd\n", {"a", "b", "c", "d"}},
      {"text after the fourth field", "a\nb\nc\nd\ne\nf", {"a", "b", "c", "d"}},
      {"carriage returns are kept", "a\r\nb\r\n\r\nd\r", {"a\r", "b\r", "\r", "d\r"}},
      {"tabs and spaces are kept", " a\t\n b \n\n", {" a\t", " b ", "", ""}},
      {"a NUL byte is text", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c", "", ""}},
  };
  for (const Case& c : kCases) {
    const RuntimeBankRequest r = parseRuntimeBankRequest(c.text.data(), c.text.size());
    EXPECT_EQ(r.source, c.expected.source) << c.name;
    EXPECT_EQ(r.folder, c.expected.folder) << c.name;
    EXPECT_EQ(r.pin, c.expected.pin) << c.name;
    EXPECT_EQ(r.instrument, c.expected.instrument) << c.name;
  }
}

TEST(RuntimeBankRequest, NeverReadsPastItsLength) {
  const std::string text = "user-folder\n/banks/a\nPIN\nkeys";
  // "user-folder" and its line feed take 12 bytes, so a length of 14 leaves just "/b" for the
  // folder.
  const RuntimeBankRequest cut = parseRuntimeBankRequest(text.data(), 14);
  EXPECT_EQ(cut.source, "user-folder");
  EXPECT_EQ(cut.folder, "/b");
  EXPECT_EQ(cut.pin, "");
  // A null pointer is allowed as long as the length is 0.
  const RuntimeBankRequest none = parseRuntimeBankRequest(nullptr, 0);
  EXPECT_EQ(none.source, "");

  const RuntimeBankRequest request{"hosted", "/c/d", "abc", "pads"};
  const std::string written = writeRuntimeBankRequest(request);
  // Line feeds separate the fields and none follows the last one.
  EXPECT_EQ(written, "hosted\n/c/d\nabc\npads");
  const RuntimeBankRequest back = parseRuntimeBankRequest(written.data(), written.size());
  EXPECT_EQ(back.folder, "/c/d");
  EXPECT_EQ(back.instrument, "pads");
}

// The chosen instrument repeats the first positioning, so a reply shows the same line twice: once
// for the instrument, once in the list.
StagedBank twoPositioningBank() {
  StagedBank bank;
  bank.instrumentId = "keys";
  bank.instrumentName = "Keys";
  bank.instrumentList = "instruments";
  bank.positionings = {{"keys", "Keys", "instruments"}, {"drums", "Drums", "kits"}};
  bank.presets = {{"p1", "Bright", "keys", {{"a", 1.0}, {"b", 0.5}}}};
  return bank;
}

TEST(RuntimeBankReply, OutcomeAndMessageLines) {
  // Without a bank the reply is the outcome, a line feed and the message, with no line feed after
  // the message.
  EXPECT_EQ(encodeRuntimeBankReply("bank-missing", "", nullptr), "bank-missing\n");
  EXPECT_EQ(encodeRuntimeBankReply("bank-too-large", "the engine refused the staged bank (arena capacity)", nullptr),
            "bank-too-large\nthe engine refused the staged bank (arena capacity)");
  EXPECT_EQ(encodeRuntimeBankReply("ok", "", nullptr), "ok\n");
  // texts are written as they are
  EXPECT_EQ(encodeRuntimeBankReply("bank-malformed", "a\tb\nc", nullptr), "bank-malformed\na\tb\nc");
}

TEST(RuntimeBankReply, BankLines) {
  const StagedBank bank = twoPositioningBank();
  // With a bank the message line is closed and the instrument, positioning and preset lines
  // follow. Preset lines start with \x01, and \x1F separates their values. The literal is split
  // after \x1F because the b would otherwise be read as another hex digit.
  EXPECT_EQ(encodeRuntimeBankReply("ok", "", &bank),
            "ok\n"
            "\n"
            "keys\tKeys\tinstruments\n"
            "keys\tKeys\tinstruments\n"
            "drums\tDrums\tkits\n"
            "\x01p1\tBright\tkeys\ta=1\x1F"
            "b=0.5");

  StagedBank bare = bank;
  bare.positionings.clear();
  // An empty preset still writes its three tabs, and negative zero keeps its sign.
  bare.presets = {{"p0", "", "", {}}, {"p2", "Dark", "drums", {{"x", -0.0}}}};
  EXPECT_EQ(encodeRuntimeBankReply("ok", "", &bare),
            "ok\n\nkeys\tKeys\tinstruments\n\x01p0\t\t\t\n\x01p2\tDark\tdrums\tx=-0");
}

TEST(RuntimeBankReply, ValuesAsPercentPoint17gInAnyLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, when the machine has one
  const double kValues[] = {0.1,     1.0 / 3.0, 1e21,    1e-7, -2.5, 123456789012345678.0,
                            5e-324, std::numeric_limits<double>::max(), 0.0};
  for (double v : kValues) {
    StagedBank bank;
    bank.presets = {{"p", "n", "i", {{"k", v}}}};
    char expected[64];
    // snprintf follows the locale too, so the expected text is made under "C" and the comma locale
    // is put back before encoding.
    std::setlocale(LC_NUMERIC, "C");
    // Seventeen significant digits identify a double exactly; 0.1 becomes 0.10000000000000001.
    std::snprintf(expected, sizeof expected, "%.17g", v);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string reply = encodeRuntimeBankReply("ok", "", &bank);
    // The bank has one preset with one value, so the text after the last '=' is that value alone.
    EXPECT_EQ(reply.substr(reply.rfind('=') + 1), expected) << v;
  }
  // The locale belongs to the whole process, and "C" is the one a program starts with.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace ostra
