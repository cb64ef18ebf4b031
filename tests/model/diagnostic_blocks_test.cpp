/*
 * Compares the diagnostic JSON with exact text and checks how the facts about the UI bundle are
 * read from its manifest. The writers take plain fact structs and leave out members whose value is
 * unknown, so most tests fill in a struct, write it and compare. Since the comparison is on text,
 * member order and number format count as well as content. The manifest tests go from a single
 * string member, through locating the file, to reading it from disk.
 */
#include "model/diagnostic_blocks.h"
#include "model/ui_bundle_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace ostra {
namespace {

TEST(DiagnosticBlocks, Identity) {
  std::string text;
  writeDiagnosticIdentityJson(text, DiagnosticTarget::vst3);
  // the test binary has no bundle around it, so there is no "ui" member
  EXPECT_EQ(text,
            "{\"moduleId\":\"com.ostramusic.lyrane\",\"name\":\"Lyrane\",\"vendor\":\"Ostra Music\","
            "\"version\":\"0.3.0\",\"hostClass\":\"instrument\",\"target\":\"vst3\",\"sdkVersion\":"
            "\"0.0.0\",\"build\":{\"mode\":\"production\",\"configuration\":\"Release\"},"
            "\"ratePolicy\":{\"mode\":\"host-native\"},\"state\":{\"version\":1,\"maxBytes\":65536},"
            "\"ports\":[{\"id\":\"out\",\"kind\":\"audio\",\"direction\":\"output\",\"busRole\":"
            "\"main\",\"channels\":2},{\"id\":\"midi-in\",\"kind\":\"midi\",\"direction\":\"input\","
            "\"busRole\":\"main\"}]}");
  EXPECT_STREQ(diagnosticTargetName(DiagnosticTarget::standalone), "standalone");
  // A value outside the enum falls back to "offline".
  EXPECT_STREQ(diagnosticTargetName(static_cast<DiagnosticTarget>(9)), "offline");
  std::string caps;
  writeDiagnosticCapabilitiesJson(caps);
  EXPECT_EQ(caps, "{\"feeds\":[],\"commands\":[],\"maxFeedHz\":0}");
}

TEST(DiagnosticBlocks, CompiledBanks) {
  EXPECT_EQ(compiledBankCount(), 0u);
  // Filled with leftovers on purpose: a failed describeCompiledBank must reset the struct, with -1
  // for an unknown index or count, and not leave the old bank in place.
  BankFacts facts;
  facts.present = 1;
  facts.index = 3;
  std::strcpy(facts.id, "x");
  facts.padCount = 4;
  EXPECT_FALSE(describeCompiledBank(0, facts));
  EXPECT_EQ(facts.present, 0);
  EXPECT_EQ(facts.index, -1);
  EXPECT_STREQ(facts.id, "");
  EXPECT_EQ(facts.padCount, -1);
  std::string text;
  writeDiagnosticBanksJson(text);
  EXPECT_EQ(text, "");
}

// The id is written even when empty, while other members appear only once known. Zero counts as
// known: velocityLayers 0 is written, but padCount, left at its default, is not.
TEST(DiagnosticBlocks, BankAndPresetState) {
  BankFacts bank;
  std::string text;
  writeDiagnosticBankJson(text, bank);
  EXPECT_EQ(text, "{\"id\":\"\"}");
  bank.present = 1;
  std::strcpy(bank.id, "drums");
  std::strcpy(bank.name, "Drums");
  std::strcpy(bank.source, "hosted");
  bank.index = 0;
  bank.zoneCount = 12;
  bank.velocityLayers = 0;
  text.clear();
  writeDiagnosticBankJson(text, bank);
  EXPECT_EQ(text, "{\"id\":\"drums\",\"name\":\"Drums\",\"source\":\"hosted\",\"index\":0,"
                  "\"zoneCount\":12,\"velocityLayers\":0}");

  PresetStateFacts p;
  p.factoryCount = 64;
  std::strcpy(p.currentId, "mark-i-rom1a-01");
  p.dirty = true;
  // Comes out as 2e+05, the same JSON number in fewer characters, so a consumer has to parse it as
  // a number and not as a run of digits.
  p.lastStateBytes = 200000;
  p.bank.present = 1; // present but without an id: no "bank"
  text.clear();
  writeDiagnosticPresetStateJson(text, p);
  EXPECT_EQ(text, "{\"factoryCount\":64,\"currentId\":\"mark-i-rom1a-01\",\"dirty\":true,"
                  "\"userPresetsSupported\":false,\"lastStateBytes\":2e+05}");
  p.bank = bank;
  text.clear();
  writeDiagnosticPresetStateJson(text, p);
  EXPECT_NE(text.find(",\"bank\":{\"id\":\"drums\""), std::string::npos);
}

// The text starts as an object that is still open. Each block is added with a leading comma and
// the object's closing brace is left to the caller, which is why the expected tail ends with
// presetState's own brace.
TEST(DiagnosticBlocks, HelloBlocks) {
  HostFacts host;
  PresetStateFacts preset;
  std::string text = "{\"type\":\"ostra.hello\"";
  appendDiagnosticHelloBlocks(text, DiagnosticTarget::vst3, host, preset);
  EXPECT_EQ(text.find(",\"host\":"), std::string::npos); // rate unknown
  EXPECT_NE(text.find(",\"identity\":{\"moduleId\""), std::string::npos);
  // Taking everything up to the end also proves that nothing follows presetState.
  EXPECT_EQ(text.substr(text.find(",\"diagnostics\"")),
            ",\"diagnostics\":{\"feeds\":[],\"commands\":[],\"maxFeedHz\":0},\"presetState\":"
            "{\"factoryCount\":0,\"dirty\":false,\"userPresetsSupported\":false}");
  host.sampleRate = 48000;
  text.clear();
  appendDiagnosticHelloBlocks(text, DiagnosticTarget::vst3, host, preset);
  EXPECT_NE(text.find("},\"host\":{\"sampleRate\":48000,"), std::string::npos);
}

// Only a key at the top level of the object counts, and the first one found decides: a number
// there gives an empty result even if a string follows under the same key. With a capacity of 64
// the longest value accepted is 62 characters; a longer one gives an empty string, not a shortened
// one. Escapes are not decoded, so the copy ends at the first backslash.
TEST(UiManifest, StringMember) {
  struct Case {
    const char* name;
    std::string text;
    // Smaller than the real buffer of 80, so the limit tested is the one passed in.
    size_t capacity;
    const char* value;
  } kCases[] = {
      {"plain", "{\"buildTime\":\"2026-01-01\"}", 64, "2026-01-01"},
      {"blanks around colon", "{ \"buildTime\" \t: \"t\" }", 64, "t"},
      {"62 characters fit", "{\"buildTime\":\"" + std::string(62, 'x') + "\"}", 64,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"63 characters do not", "{\"buildTime\":\"" + std::string(63, 'x') + "\"}", 64, ""},
      {"nested key not taken", "{\"a\":{\"buildTime\":\"n\"}}", 64, ""},
      {"later top-level key", "{\"a\":{\"buildTime\":\"n\"},\"buildTime\":\"top\"}", 64, "top"},
      {"non-string value", "{\"buildTime\":5,\"buildTime\":\"later\"}", 64, ""},
      {"backslash stops copy", "{\"buildTime\":\"ab\\\"cd\"}", 64, "ab"},
      {"key in a string", "{\"x\":\"\\\"buildTime\\\":\",\"buildTime\":\"v\"}", 64, "v"},
      {"value named like key", "{\"x\":\"buildTime\",\"buildTime\":\"v\"}", 64, "v"},
      {"unterminated", "{\"buildTime\":\"abc", 64, ""},
      {"closing at depth 0 ends", "}{\"buildTime\":\"v\"}", 64, ""},
  };
  for (const auto& c : kCases) {
    char out[80];
    // Filled with 'z' so that an empty result has to be written by the function and cannot be
    // there by chance.
    std::memset(out, 'z', sizeof out);
    uiManifestString(c.text, "buildTime", out, c.capacity);
    EXPECT_STREQ(out, c.value) << c.name;
  }
}

TEST(UiManifest, ReadsFileBesideModule) {
  std::string manifest;
  // Works on the path text: the file name and the architecture folder are dropped and
  // Resources/ui/manifest.json is added to what remains. A path with fewer than two folders above
  // the file is refused.
  ASSERT_TRUE(uiManifestPathForModule("/a/Lyrane.vst3/Contents/x86_64-linux/Lyrane.so", manifest));
  EXPECT_EQ(manifest, "/a/Lyrane.vst3/Contents/Resources/ui/manifest.json");
  EXPECT_FALSE(uiManifestPathForModule("Lyrane.so", manifest));
  EXPECT_FALSE(uiManifestPathForModule("x86/Lyrane.so", manifest));

  std::string path = ::testing::TempDir() + "/lyrane_manifest_test.json";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("{\"sha256\":\"abc\",\"sourceRevision\":\"r1\",\"meta\":{\"buildTime\":\"x\"}}", f);
  std::fclose(f);
  UiBundleFacts facts = readUiBundleFactsFile(path.c_str());
  EXPECT_STREQ(facts.sha256, "abc");
  EXPECT_STREQ(facts.sourceRevision, "r1");
  // buildTime sits inside "meta", so it is not picked up.
  EXPECT_STREQ(facts.buildTime, "");

  f = std::fopen(path.c_str(), "wb");
  // The padding alone is 1 MiB, so the whole file is over it. sha256 stands at the very front and
  // must still come back empty: an oversized file is rejected, not read in part.
  std::string big = "{\"sha256\":\"abc\",\"pad\":\"" + std::string(1048576, 'p') + "\"}";
  std::fwrite(big.data(), 1, big.size(), f);
  std::fclose(f);
  EXPECT_STREQ(readUiBundleFactsFile(path.c_str()).sha256, ""); // over 1 MiB
  std::remove(path.c_str());
  // The file is gone by now, and a missing file gives empty facts just as an oversized one does.
  EXPECT_STREQ(readUiBundleFactsFile(path.c_str()).sha256, "");
}

} // namespace
} // namespace ostra
