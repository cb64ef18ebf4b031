/*
 * Runs the bank loader on real folders and checks the outcome code, the exact message and the
 * staged bank. Most tests start from a StandardBank that loads, rewrite the manifest or some
 * files, and then call load(). The failure table also fixes which problem is reported when several
 * are present. The remaining tests cover the arena limit, the staged contents, the choice of
 * instrument, tolerated asset entries and the rules for dropping presets.
 */
#include "banks/bank_loader.h"

#include "bank_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace ostra {
namespace {

namespace fs = std::filesystem;
using testkit::assetEntry;
using testkit::instrumentDocument;
using testkit::jsonArray;
using testkit::StandardBank;

// The UTF-8 bytes of the ellipsis character, which follows the shortened digest in the mismatch
// message.
const std::string kEllipsis = "\xE2\x80\xA6";

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches everywhere and the
// loop would not end. If the pattern is absent, the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Rewrites the standard manifest with its asset table and lists passed through `edit`.
void editManifest(const StandardBank& bank, const std::function<std::string(std::string)>& edit) {
  // The edit sees the whole manifest text, and replaced() changes every occurrence, so a pattern
  // has to be specific: "id":"demo" matches the bank's own id and none of the asset or instrument
  // ids.
  bank.dir.write("bank.json", edit(testkit::manifest(R"("assetTable":)" + bank.standardAssets() + "," +
                                                     StandardBank::standardLists())));
}

// Each case spoils one thing in a bank that otherwise loads, apart from the codec case, which
// combines two faults to fix their order. The size cases sit one byte over their limits: (4 << 20)
// + 1 is 4194305 bytes for the manifest, where 4194304 is the limit.
TEST(BankLoader, OutcomesAndMessages) {
  using Setup = std::function<void(const StandardBank&)>;
  struct Case {
    const char* name;
    // Runs after the standard bank is written and before it is loaded. A null setup leaves the
    // bank as it is, for cases where only the request is at fault.
    Setup setup;
    // The instrument or kit id to ask for; an empty one lets the loader pick the first with a
    // document.
    std::string request;
    uint8_t outcome;
    std::string message; // {dir} stands for the bank folder
  } kCases[] = {
      {"no bank.json", [](const StandardBank& b) { fs::remove(b.dir / "bank.json"); }, "", RUNTIME_BANK_MISSING,
       "cannot read {dir}/bank.json"},
      {"bank.json is a folder",
       [](const StandardBank& b) {
         // The file has to go first, because a folder cannot be created at a path that a file
         // holds.
         fs::remove(b.dir / "bank.json");
         fs::create_directory(b.dir / "bank.json");
       },
       "", RUNTIME_BANK_MISSING, "cannot read {dir}/bank.json"},
      {"bank.json is a FIFO",
       [](const StandardBank& b) {
         // Without this removal mkfifo would fail, and as its result is ignored here, the case
         // would quietly load the intact manifest.
         fs::remove(b.dir / "bank.json");
         mkfifo((b.dir / "bank.json").c_str(), 0600);
       },
       "", RUNTIME_BANK_MISSING, "cannot read {dir}/bank.json"},
      {"bank.json over 4 MiB", [](const StandardBank& b) { b.dir.write("bank.json", std::string((4 << 20) + 1, ' ')); },
       "", RUNTIME_BANK_TOO_LARGE, "bank.json is larger than 4194304 bytes"},
      {"top-level array", [](const StandardBank& b) { b.dir.write("bank.json", "[]"); }, "", RUNTIME_BANK_MALFORMED,
       "bank.json is not a JSON object"},
      {"not JSON", [](const StandardBank& b) { b.dir.write("bank.json", "{\"id\":"); }, "", RUNTIME_BANK_MALFORMED,
       "bank.json is not a JSON object"},
      {"format is a number",
       [](const StandardBank& b) { editManifest(b, [](std::string m) { return replaced(m, "\"ostra-sound-pack/v1\"", "1"); }); },
       "", RUNTIME_BANK_MALFORMED, "bank.json format is \"\", expected ostra-sound-pack/v1"},
      {"other format",
       [](const StandardBank& b) { editManifest(b, [](std::string m) { return replaced(m, "pack/v1", "pack/v2"); }); }, "",
       RUNTIME_BANK_MALFORMED, "bank.json format is \"ostra-sound-pack/v2\", expected ostra-sound-pack/v1"},
      {"id is a number",
       [](const StandardBank& b) { editManifest(b, [](std::string m) { return replaced(m, "\"id\":\"demo\"", "\"id\":7"); }); },
       "", RUNTIME_BANK_MALFORMED, "bank.json declares no id"},
      {"no assetTable", [](const StandardBank& b) { b.dir.write("bank.json", testkit::manifest("\"x\":1")); }, "",
       RUNTIME_BANK_MALFORMED, "bank.json declares no assetTable"},
      {"empty assetTable", [](const StandardBank& b) { b.writeManifest("[]", StandardBank::standardLists()); }, "",
       RUNTIME_BANK_MALFORMED, "bank.json declares no assetTable"},
      {"assetTable not an array", [](const StandardBank& b) { b.writeManifest("{}", StandardBank::standardLists()); }, "",
       RUNTIME_BANK_MALFORMED, "bank.json declares no assetTable"},
      {"entry without path",
       [](const StandardBank& b) { b.writeManifest(R"([{"id":"a","path":""}])", StandardBank::standardLists()); }, "",
       RUNTIME_BANK_MALFORMED, "assetTable entry missing id or path"},
      {"entry with a numeric id",
       [](const StandardBank& b) { b.writeManifest(R"([{"id":1,"path":"samples/a.wav"}])", StandardBank::standardLists()); },
       "", RUNTIME_BANK_MALFORMED, "assetTable entry missing id or path"},
      {"absolute path", [](const StandardBank& b) { b.writeManifest(R"([{"id":"a","path":"/etc/passwd"}])", ""); }, "",
       RUNTIME_BANK_MALFORMED, "asset \"a\" path escapes the bank directory"},
      {"dot-dot path", [](const StandardBank& b) { b.writeManifest(R"([{"id":"a","path":"samples/../../a.wav"}])", ""); },
       "", RUNTIME_BANK_MALFORMED, "asset \"a\" path escapes the bank directory"},
      {"backslash path", [](const StandardBank& b) { b.writeManifest(R"([{"id":"a","path":"samples\\a.wav"}])", ""); }, "",
       RUNTIME_BANK_MALFORMED, "asset \"a\" path escapes the bank directory"},
      {"symlink out of the bank",
       [](const StandardBank& b) {
         // The manifest path itself looks harmless, so only resolving the link reveals that it
         // leaves the bank. The target has to exist, since a dangling link counts as missing
         // instead.
         fs::remove(b.dir / "samples/a.wav");
         fs::create_symlink("/etc/passwd", b.dir / "samples/a.wav");
       },
       "", RUNTIME_BANK_MALFORMED, "asset \"a\" path escapes the bank directory"},
      {"codec in capitals, file missing too",
       [](const StandardBank& b) {
         // Two faults at once fix the order of the checks: the codec is reported before the absent
         // file. Codec names are compared with case, so "WAV" is not "wav".
         b.writeManifest(R"([{"id":"a","path":"gone.wav","codec":"WAV"}])", StandardBank::standardLists());
       },
       "", RUNTIME_BANK_UNSUPPORTED_CODEC,
       "asset \"a\" codec \"WAV\" is not decoded by the native runtime loader (wav only)"},
      {"missing asset file", [](const StandardBank& b) { fs::remove(b.dir / "samples/a.wav"); }, "", RUNTIME_BANK_MISSING,
       "asset \"a\" file missing: samples/a.wav"},
      {"missing file of an unused asset",
       [](const StandardBank& b) {
         // No zone uses the third asset, yet its file must still exist: the whole asset table is
         // checked, while only the assets that zones name enter the arena.
         b.writeManifest(jsonArray({assetEntry("a", "samples/a.wav", b.a), assetEntry("b", "samples/b.wav", b.b),
                                    R"({"id":"unused","path":"samples/unused.wav"})"}),
                         StandardBank::standardLists());
       },
       "", RUNTIME_BANK_MISSING, "asset \"unused\" file missing: samples/unused.wav"},
      {"folder at the asset path",
       [](const StandardBank& b) {
         // Something does exist at this path inside the bank, but as it is not a regular file the
         // loader reports it as missing.
         fs::remove(b.dir / "samples/a.wav");
         fs::create_directory(b.dir / "samples/a.wav");
       },
       "", RUNTIME_BANK_MISSING, "asset \"a\" file missing: samples/a.wav"},
      {"FIFO at the asset path",
       [](const StandardBank& b) {
         // The FIFO has no writer, so the loader must turn it down without waiting for data.
         fs::remove(b.dir / "samples/a.wav");
         mkfifo((b.dir / "samples/a.wav").c_str(), 0600);
       },
       "", RUNTIME_BANK_MISSING, "asset \"a\" file missing: samples/a.wav"},
      {"asset over 1 GiB",
       [](const StandardBank& b) {
         // The entry declares neither size nor digest, so the cap is what stops the load. At (1 <<
         // 30) + 1 = 1073741825 bytes the file is one byte too large.
         b.writeManifest(R"([{"id":"a","path":"samples/a.wav"}])", StandardBank::standardLists());
         (void)truncate((b.dir / "samples/a.wav").c_str(), (1ll << 30) + 1); // sparse: nothing is written
       },
       "", RUNTIME_BANK_TOO_LARGE, "asset \"a\" file is larger than 1073741824 bytes"},
      {"size differs",
       [](const StandardBank& b) {
         // The declared size is cut to a whole number before it is compared and printed: 1000.9
         // becomes 1000, which differs from the real 1244.
         b.writeManifest(R"([{"id":"a","path":"samples/a.wav","bytes":1000.9}])", StandardBank::standardLists());
       },
       "", RUNTIME_BANK_HASH_MISMATCH, "asset \"a\" is 1244 bytes, manifest declares 1000"},
      {"size beyond 64 bits",
       [](const StandardBank& b) {
         // Converting a double that is too large for the integer type is undefined in C++, so the
         // size has to be clamped first. The message shows the clamped value, 2^64 - 1.
         b.writeManifest(R"([{"id":"a","path":"samples/a.wav","bytes":1e30}])", StandardBank::standardLists());
       },
       "", RUNTIME_BANK_HASH_MISMATCH, "asset \"a\" is 1244 bytes, manifest declares 18446744073709551615"},
      {"digest in upper case",
       [](const StandardBank& b) {
         // The digest is right except for its letter case, which shows that the comparison is
         // exact and expects lower case. The message quotes the digest of the file, not the one in
         // the manifest.
         std::string upper = testkit::sha(b.a);
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         b.writeManifest(R"([{"id":"a","path":"samples/a.wav","sha256":")" + upper + "\"}]", StandardBank::standardLists());
       },
       "", RUNTIME_BANK_HASH_MISMATCH, "asset \"a\" sha256 {sha-a}" + kEllipsis + " does not match the manifest"},
      {"unknown instrument", nullptr, "nope", RUNTIME_BANK_INSTRUMENT_UNKNOWN,
       "bank demo has no instrument or kit \"nope\" (known: keys, pads, drums)"},
      {"instrument with no document requested", nullptr, "pads", RUNTIME_BANK_INSTRUMENT_UNKNOWN,
       "bank demo has no instrument or kit \"pads\" (known: keys, pads, drums)"},
      {"bank without positionings",
       [](const StandardBank& b) { b.writeManifest(b.standardAssets(), ""); }, "x", RUNTIME_BANK_INSTRUMENT_UNKNOWN,
       "bank demo has no instrument or kit \"x\" (the bank lists none)"},
      {"no instrument with a document",
       [](const StandardBank& b) { b.writeManifest(b.standardAssets(), R"("instruments":[{"id":"k"}],"kits":[])"); }, "",
       RUNTIME_BANK_MALFORMED, "bank.json names no readable instrument/kit document"},
      {"instrument document escapes",
       [](const StandardBank& b) {
         // A document path that leaves the folder does not get an error of its own; the manifest
         // counts as naming no readable document.
         b.writeManifest(b.standardAssets(), R"("instruments":[{"id":"k","document":"../keys.json"}])");
       },
       "", RUNTIME_BANK_MALFORMED, "bank.json names no readable instrument/kit document"},
      {"instrument document links out",
       [](const StandardBank& b) {
         // A link out of the bank is treated like a "../" path and gives the same message. The
         // host must have the target file, or the link would merely dangle.
         fs::remove(b.dir / "keys.json");
         fs::create_symlink("/etc/hostname", b.dir / "keys.json");
       },
       "", RUNTIME_BANK_MALFORMED, "bank.json names no readable instrument/kit document"},
      {"instrument document missing", [](const StandardBank& b) { fs::remove(b.dir / "keys.json"); }, "",
       RUNTIME_BANK_MISSING, "instrument document missing: keys.json"},
      {"instrument document is a folder",
       [](const StandardBank& b) {
         // As with assets, a folder in place of the document is reported as missing, not as
         // malformed.
         fs::remove(b.dir / "keys.json");
         fs::create_directory(b.dir / "keys.json");
       },
       "", RUNTIME_BANK_MISSING, "instrument document missing: keys.json"},
      {"instrument document not an object", [](const StandardBank& b) { b.dir.write("keys.json", "[1]"); }, "",
       RUNTIME_BANK_MALFORMED, "instrument document is not a JSON object"},
      {"instrument document format",
       [](const StandardBank& b) { b.dir.write("keys.json", R"({"format":"other","zones":[{}]})"); }, "",
       RUNTIME_BANK_MALFORMED, "instrument document format is \"other\", expected ostra-sampler-instrument/v1"},
      {"no zones", [](const StandardBank& b) { b.dir.write("keys.json", instrumentDocument("[]")); }, "",
       RUNTIME_BANK_MALFORMED, "instrument document declares no zones"},
      {"zone names an undeclared asset",
       [](const StandardBank& b) { b.dir.write("keys.json", instrumentDocument(R"([{"id":"z9","assetId":"zz"}])")); }, "",
       RUNTIME_BANK_MALFORMED, "zone \"z9\" names asset \"zz\" which the assetTable does not declare"},
      {"zone without an asset",
       [](const StandardBank& b) { b.dir.write("keys.json", instrumentDocument(R"([{"assetId":5}])")); }, "",
       RUNTIME_BANK_MALFORMED, "zone \"\" names asset \"\" which the assetTable does not declare"},
      {"asset not a WAV",
       [](const StandardBank& b) {
         // An empty file can be read, so it is the WAV decoder that refuses it. The table is
         // rewritten without size and digest because the standard entry no longer matches the
         // emptied file.
         b.dir.write("samples/a.wav", "");
         b.writeManifest(R"([{"id":"a","path":"samples/a.wav"}])", StandardBank::standardLists());
       },
       "", RUNTIME_BANK_UNSUPPORTED_CODEC, "asset \"a\": not a RIFF/WAVE file"},
      {"zones all non-objects",
       [](const StandardBank& b) { b.dir.write("keys.json", instrumentDocument(R"([1,"two",null])")); }, "",
       RUNTIME_BANK_MALFORMED, "bank staged no zones or no samples"},
  };
  // A fresh bank for each case keeps the damage done by one setup away from the next.
  for (const Case& c : kCases) {
    StandardBank bank;
    if (c.setup) c.setup(bank);
    RuntimeBankLoad load = bank.load(c.request);
    // The folder differs on each run and the digest is computed, so both are filled in here. The
    // digest comes from the string in memory, cut to the 16 digits that the message shows.
    std::string expected = replaced(replaced(c.message, "{dir}", bank.dir.path()), "{sha-a}", testkit::sha(bank.a).substr(0, 16));
    // The outcome is a uint8_t, which the test library would print as a character; the casts make
    // a failure show numbers.
    EXPECT_EQ(int(load.outcome), int(c.outcome)) << c.name << ": " << load.message;
    EXPECT_EQ(load.message, expected) << c.name;
  }
}

TEST(BankLoader, FolderPathWithATrailingSlash) {
  testkit::TempFolder dir;
  // The folder is empty, so the load fails at once, and the message shows that the trailing slash
  // was not doubled.
  RuntimeBankLoad load = loadRuntimeBank(dir.path() + "/", 0, "");
  EXPECT_EQ(load.message, "cannot read " + dir.path() + "/bank.json");
}

TEST(BankLoader, ArenaCapacity) {
  // Together with "z1" the zones name a, c and a again. Counting each asset once gives 600 + 600 =
  // 1200 frames; counting per zone would give 1800, and including the unused b would give 1600.
  StandardBank bank(R"(,{"id":"z2","assetId":"c"},{"id":"z3","assetId":"a"})");
  std::string c = testkit::rampWav(600);
  bank.dir.write("samples/c.wav", c);
  bank.writeManifest(jsonArray({assetEntry("a", "samples/a.wav", bank.a), assetEntry("b", "samples/b.wav", bank.b),
                                assetEntry("c", "samples/c.wav", c)}),
                     StandardBank::standardLists());
  RuntimeBankLoad tooLarge = bank.load("", 1000);
  EXPECT_EQ(tooLarge.outcome, RUNTIME_BANK_TOO_LARGE);
  EXPECT_EQ(tooLarge.message, "bank needs 1200 arena frames, the kernel published 1000");
  EXPECT_TRUE(tooLarge.bank.id.empty()) << "a failed arena leaves the bank empty";
  // Asset "a" is at 44100 Hz, so 48000 is the rate of a bank with nothing staged, not one left
  // over from the failed load.
  EXPECT_EQ(tooLarge.bank.sampleRate, 48000);
  EXPECT_EQ(bank.load("", 1200).outcome, RUNTIME_BANK_OK) << "the capacity is inclusive";
  // A capacity of zero means no limit, not an arena without room.
  RuntimeBankLoad unlimited = bank.load("", 0);
  ASSERT_EQ(unlimited.outcome, RUNTIME_BANK_OK) << unlimited.message;
  EXPECT_EQ(unlimited.bank.samples.size(), 1200u) << "each asset once";
}

TEST(BankLoader, StagesTheWholeBank) {
  StandardBank bank;
  RuntimeBankLoad load = bank.load();
  ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
  EXPECT_EQ(load.message, "");
  const StagedBank& b = load.bank;
  EXPECT_EQ(b.id, "demo");
  EXPECT_EQ(b.version, "1.2");
  EXPECT_EQ(b.name, "Demo Bank");
  // The bank's digest covers the manifest file as its raw bytes, so even a change of whitespace
  // alters it.
  EXPECT_EQ(b.sha256, testkit::sha(testkit::readFile(bank.dir / "bank.json")));
  EXPECT_EQ(b.instrumentId, "keys");
  EXPECT_EQ(b.instrumentName, "Keys");
  EXPECT_EQ(b.instrumentList, "instruments");
  // "pads" is listed although it has no document and cannot be requested. The string and the
  // object without an id among the kits are skipped.
  ASSERT_EQ(b.positionings.size(), 3u);
  EXPECT_EQ(b.positionings[0].id + "/" + b.positionings[0].name + "/" + b.positionings[0].list, "keys/Keys/instruments");
  EXPECT_EQ(b.positionings[1].id + "/" + b.positionings[1].name + "/" + b.positionings[1].list, "pads/Pads/instruments");
  EXPECT_EQ(b.positionings[2].id + "/" + b.positionings[2].name + "/" + b.positionings[2].list, "drums/Drums/kits");
  ASSERT_EQ(b.presets.size(), 1u) << "a preset of strings only is dropped";
  EXPECT_EQ(b.presets[0].id, "p1");
  EXPECT_EQ(b.presets[0].name, "Bright");
  EXPECT_EQ(b.presets[0].instrument, "keys");
  EXPECT_EQ(b.presets[0].params, (BankParams{{"op1.level", 0.5}, {"voice.algorithm", 3}}))
      << "finite numbers only, in byte order of the names";
  ASSERT_EQ(b.zones.size(), 1u);
  // Asset "b" would add 400 frames, but only the drums document uses it and "keys" was chosen.
  EXPECT_EQ(b.samples.size(), 600u) << "only assets the zones use enter the arena";
  // The ramp rises by one step per frame, so the last of 600 frames is 599, scaled by 32768 to a
  // float.
  EXPECT_EQ(b.samples[599], 599 / 32768.f);
  EXPECT_EQ(b.sampleRate, 44100);
}

// With no request, the first instrument that has a non-empty document wins, and kits are tried
// only after the instruments, whatever their order in the manifest. A request by id searches both
// lists.
TEST(BankLoader, InstrumentSelection) {
  struct Case {
    const char* name;
    const char* lists;
    const char* request;
    const char* id;
    const char* list;
  } kCases[] = {
      {"first with a document", R"("instruments":[{"id":"none"},{"id":"keys","document":"keys.json"}])", "", "keys", "instruments"},
      {"kits only when no instrument qualifies",
       R"("instruments":[{"id":"none","document":""}],"kits":[{"id":"drums","document":"drums.json"}])", "", "drums", "kits"},
      {"instruments before kits",
       R"("kits":[{"id":"drums","document":"drums.json"}],"instruments":[{"id":"keys","document":"keys.json"}])", "", "keys",
       "instruments"},
      {"a kit by id", R"("instruments":[{"id":"keys","document":"keys.json"}],"kits":[{"id":"drums","document":"drums.json"}])",
       "drums", "drums", "kits"},
      {"the first of two with the same id",
       R"("instruments":[{"id":"x","name":"first","document":"keys.json"},{"id":"x","document":"drums.json"}])", "x", "x",
       "instruments"},
      {"instruments as an object are ignored",
       R"("instruments":{"id":"keys","document":"keys.json"},"kits":[{"id":"drums","document":"drums.json"}])", "", "drums", "kits"},
  };
  for (const Case& c : kCases) {
    StandardBank bank;
    bank.writeManifest(bank.standardAssets(), c.lists);
    RuntimeBankLoad load = bank.load(c.request);
    ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << c.name << ": " << load.message;
    EXPECT_EQ(load.bank.instrumentId, c.id) << c.name;
    EXPECT_EQ(load.bank.instrumentList, c.list) << c.name;
  }
}

// A size that is negative, NaN or not a number counts as undeclared and is not checked, while
// 1244.99 is cut to 1244 and matches the file.
TEST(BankLoader, AcceptedAssetForms) {
  struct Case {
    const char* name;
    // The text goes between the brackets of the asset table, so it may hold several entries
    // separated by commas.
    std::string entry;
  } kCases[] = {
      {"no digest, no size", R"({"id":"a","path":"samples/a.wav"})"},
      {"size -1", R"({"id":"a","path":"samples/a.wav","bytes":-1})"},
      {"size NaN", R"({"id":"a","path":"samples/a.wav","bytes":nan})"},
      {"size as text", R"({"id":"a","path":"samples/a.wav","bytes":"12"})"},
      {"fractional size truncated", R"({"id":"a","path":"samples/a.wav","bytes":1244.99})"},
      {"dot and empty segments", R"({"id":"a","path":"./samples//a.wav"})"},
      {"link inside the bank", R"({"id":"a","path":"alias.wav"})"},
      {"later entry replaces earlier", R"({"id":"a","path":"samples/b.wav"},{"id":"a","path":"samples/a.wav"})"},
      {"non-object entries skipped", R"(1,"x",null,{"id":"a","path":"samples/a.wav"})"},
  };
  for (const Case& c : kCases) {
    StandardBank bank;
    fs::create_symlink("samples/a.wav", bank.dir / "alias.wav");
    // Some cases declare no asset "b", which is fine here because keys.json needs only "a".
    bank.writeManifest("[" + c.entry + "]", R"("instruments":[{"id":"keys","document":"keys.json"}])");
    RuntimeBankLoad load = bank.load();
    EXPECT_EQ(load.outcome, RUNTIME_BANK_OK) << c.name << ": " << load.message;
    // The count tells the two files apart: samples/a.wav has 600 frames and samples/b.wav 400, so
    // 600 proves that the later of two entries with the same id was used.
    EXPECT_EQ(load.bank.samples.size(), 600u) << c.name;
  }
}

// An unusable preset is dropped without failing the load. Of the eight entries two remain, in
// manifest order; the others lack an id, a usable document or an object of parameters, or are not
// objects at all.
TEST(BankLoader, PresetRules) {
  StandardBank bank;
  // The names are out of order and "c" is a string, so the staged list must be sorted and hold
  // just a and b.
  bank.dir.write("presets/ok.json", R"({"params":{"b":1,"a":2,"c":"s"}})");
  bank.dir.write("presets/none.json", R"({"params":[1]})");
  bank.writeManifest(bank.standardAssets(),
                     R"("instruments":[{"id":"keys","document":"keys.json"}],"presets":[)"
                     R"({"id":"noname","document":"presets/ok.json"},)"
                     R"({"id":"","name":"skipped","document":"presets/ok.json"},)"
                     R"({"id":"escape","document":"../presets/ok.json"},)"
                     R"({"id":"missing","document":"presets/missing.json"},)"
                     R"({"id":"nodoc"},)"
                     R"({"id":"array-params","document":"presets/none.json"},)"
                     R"(7,)"
                     R"({"id":"second","name":"Two","instrument":"drums","document":"presets/ok.json"}])");
  RuntimeBankLoad load = bank.load();
  ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
  ASSERT_EQ(load.bank.presets.size(), 2u);
  EXPECT_EQ(load.bank.presets[0].id, "noname");
  EXPECT_EQ(load.bank.presets[0].name, "noname") << "a preset without a name takes its id";
  EXPECT_EQ(load.bank.presets[0].params, (BankParams{{"a", 2}, {"b", 1}}));
  EXPECT_EQ(load.bank.presets[1].name, "Two");
  // This manifest lists no "drums", so a preset's instrument is passed on without being checked
  // against the lists.
  EXPECT_EQ(load.bank.presets[1].instrument, "drums");
}

} // namespace
} // namespace ostra
