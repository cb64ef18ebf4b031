/*
 * Checks the JSON state document in both directions: parameter values and optional blocks written
 * to text, and text parsed into a StateChunk. The parser gives two kinds of answer, and the tests
 * keep them apart: its result says whether the document as a whole is acceptable, while the
 * presence flags in the chunk say which members were taken. A member can thus be ignored in a
 * document that still parses. The tests go from exact output through malformed, out-of-range and
 * oversized input to a full round trip.
 */
#include "model/state_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ostra {
namespace {

// Reads a file whole and in binary from the folder in LYRANE_TEST_DATA, or from the working
// directory when that is unset. A file that cannot be opened gives an empty string, so the failure
// shows up in the comparison that follows.
std::string readData(const char* name) {
  const char* dir = std::getenv("LYRANE_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : ".") + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Hands back the chunk even when parsing failed, so a caller has to look at `ok` before it trusts
// the contents.
std::unique_ptr<StateChunk> read(const std::string& text, bool* ok) {
  auto chunk = std::make_unique<StateChunk>();
  *ok = parseStateJson(text.data(), text.size(), *chunk);
  return chunk;
}

std::string defaultsDocument() {
  double values[OSTRA_PARAM_COUNT];
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) values[i] = OSTRA_PARAMS[i].defaultPlain;
  // Variation -1 and the null pointers leave out every optional block, which is why the document
  // ends right after the params object.
  return writeStateJson(values, -1, nullptr, 0, 0, nullptr, nullptr, nullptr);
}

TEST(StateDocument, DefaultsDocumentIsExact) {
  std::string doc = defaultsDocument();
  // Newlines at the end of the golden file are dropped before comparing, as the writer ends with a
  // brace.
  std::string golden = readData("state_default.json");
  while (!golden.empty() && golden.back() == '\n') golden.pop_back();
  EXPECT_EQ(doc, golden);
  EXPECT_EQ(doc.compare(0, 11, "{\"params\":{"), 0);
  EXPECT_EQ(doc.substr(doc.size() - 2), "}}");
  // A ceiling on the size: a longer default document fails here even after the golden file has
  // been updated to match.
  EXPECT_LE(doc.size(), 5319u);
}

// JSON has no NaN or infinity, so both are written as null, and null reads back as absent. Absent
// is not the same as zero: row 5 was written as 0 and counts as present.
TEST(StateDocument, NonFiniteValuesAreWrittenNullAndReadAbsent) {
  double values[OSTRA_PARAM_COUNT] = {};
  values[3] = std::nan("");
  values[4] = INFINITY;
  std::string doc = writeStateJson(values, -1, nullptr, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(doc.find("\"pitch.rate1\":null,\"pitch.rate2\":null"), std::string::npos);
  bool ok;
  auto chunk = read(doc, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->present[3], 0);
  EXPECT_EQ(chunk->present[4], 0);
  EXPECT_EQ(chunk->present[5], 1);
  // The parser also takes bare `nan` and `-inf`, which strict JSON forbids. They do not fail the
  // document, but their parameters stay absent.
  chunk = read("{\"params\":{\"voice.algorithm\":nan,\"voice.feedback\":-inf}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->present[0], 0);
  EXPECT_EQ(chunk->present[1], 0);
}

// A wrong type has two outcomes. For members such as variation or the asset fault it fails the
// document; for others, such as a scalar ccMap or a numeric bank id, the member is skipped. Broken
// syntax fails even below a path nobody knows, because skipped values are still parsed. The last
// two cases lie on either side of the nesting limit.
TEST(StateDocument, AcceptsAndRejectsByShape) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  } kCases[] = {
      {"empty object", "{}", true},
      {"array", "[]", false},
      {"letter after", "{}x", false},
      {"blank after", "{} \r\n\t", true},
      {"params array", "{\"params\":[]}", false},
      {"broken literal", "{\"params\":{\"lfo.sync\":tru}}", false},
      {"broken literal on unknown path", "{\"params\":{\"nope\":fals}}", false},
      {"string param skipped", "{\"params\":{\"lfo.sync\":\"on\"}}", true},
      {"variation string", "{\"variation\":\"1\"}", false},
      {"asset fault number", "{\"samplerAssetFault\":1}", false},
      {"zone program number", "{\"samplerZoneProgram\":1}", false},
      {"sampler v string", "{\"sampler\":{\"v\":\"1\"}}", false},
      {"sampler bad pads", "{\"sampler\":{\"v\":1,\"pads\":{\"a\":{\"gain\":}}}}", false},
      {"sampler not object", "{\"sampler\":[1]}", true},
      {"authored v string", "{\"authoredState\":{\"v\":\"1\"}}", false},
      {"authored bad string", "{\"authoredState\":{\"bytes\":\"ab}}", false},
      {"ccMap failing", "{\"ccMap\":[{\"cc\":1,\"path\":2}]}", false},
      {"ccMap scalar skipped", "{\"ccMap\":7}", true},
      {"bank id number skipped", "{\"bank\":{\"id\":7}}", true},
      {"deep unknown member", "{\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       true},
      {"too deep unknown member",
       "{\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}", false},
  };
  for (const auto& c : kCases) {
    bool ok;
    read(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
  }
}

TEST(StateDocument, ReadsParamsAndVariation) {
  bool ok;
  // Booleans are read as 1 and 0, the unknown path is passed over, and null leaves its parameter
  // absent.
  auto chunk = read("{\"params\":{\"voice.algorithm\":5,\"voice.unknown\":1,\"lfo.sync\":true,"
                    "\"voice.oscKeySync\":false,\"op1.detune\":-9,\"master.level\":null},"
                    "\"variation\":3.9}",
                    &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->values[0], 5);
  EXPECT_EQ(chunk->values[17], 1);
  EXPECT_EQ(chunk->present[2], 1);
  EXPECT_EQ(chunk->values[2], 0);
  EXPECT_EQ(chunk->values[150 - 0], 0);
  EXPECT_EQ(chunk->values[ostraParamIndexForPath("op1.detune")], -7); // its lowest value
  EXPECT_EQ(chunk->present[151], 0);
  // Four of the six members count: algorithm, sync, key sync and detune. The flags are summed to
  // show that nothing else was marked.
  int present = 0;
  for (uint8_t p : chunk->present) present += p;
  EXPECT_EQ(present, 4);
  // The fraction is cut, not rounded: 3.9 gives 3.
  EXPECT_EQ(chunk->variation, 3);

  // Cutting goes toward zero, so -2.5 gives -2. Numbers beyond 32 bits stop at the nearest limit
  // and NaN gives 0; a plain cast from double would be undefined for these.
  struct Case {
    const char* text;
    int32_t variation;
  } kVariations[] = {{"-2.5", -2}, {"1e12", INT32_MAX}, {"-1e12", INT32_MIN}, {"nan", 0}};
  for (const auto& c : kVariations) {
    chunk = read(std::string("{\"variation\":") + c.text + "}", &ok);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(chunk->variation, c.variation) << c.text;
  }
}

// Clamping happens while reading, against the row's own range: a transpose of 100000 becomes 48. A
// boolean is turned into a number first, so `false` for voice.algorithm is 0 and then rises to
// that row's minimum of 1. A literal that overflows to infinity, 1e999, is absent and does not
// become 48, whereas the finite 1e300 is clamped.
TEST(StateDocument, ValuesBeyondTheirRowAreReadAsTheNearestBound) {
  struct Case {
    const char* path;
    const char* text;
    double value;  // NaN: absent
  } kCases[] = {
      {"voice.transpose", "100000", 48},
      {"voice.transpose", "-1", 0},
      {"op1.detune", "1e300", 7},
      {"op1.keyVelocitySensitivity", "-100000", 0},
      {"voice.algorithm", "0", 1},
      {"voice.algorithm", "false", 1},
      {"lfo.waveform", "6", 5},
      {"voice.oscKeySync", "-5", 0},
      {"voice.oscKeySync", "2", 1},
      {"master.level", "0.30000000000000004", 0.30000000000000004},  // inside: as written
      {"op1.detune", "-7", -7},
      {"voice.transpose", "1e999", std::nan("")},  // not finite: absent
  };
  for (const Case& c : kCases) {
    bool ok;
    auto chunk = read(std::string("{\"params\":{\"") + c.path + "\":" + c.text + "}}", &ok);
    ASSERT_TRUE(ok) << c.path << " " << c.text;
    // The index is used as it comes, so each path in the table above must name an existing row.
    const int id = ostraParamIndexForPath(c.path);
    // NaN is unequal even to itself, so the marker needs its own branch; an equality check against
    // it could never pass.
    if (std::isnan(c.value)) {
      EXPECT_EQ(chunk->present[id], 0) << c.path << " " << c.text;
      continue;
    }
    EXPECT_EQ(chunk->present[id], 1) << c.path << " " << c.text;
    EXPECT_EQ(chunk->values[id], c.value) << c.path << " " << c.text;
  }
}

// Members are applied in document order, so a repeated one can override what came before, provided
// its name is known.
TEST(StateDocument, ReadsSamplerMembers) {
  bool ok;
  auto chunk = read("{\"samplerAssetFault\":\"moved-in-memory-asset\",\"samplerZoneProgram\":"
                    "\"choke-and-sustain\",\"samplerZoneProgram\":\"nope\"}",
                    &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->assetFault, SAMPLER_ASSET_MOVED_IN_MEMORY);
  EXPECT_EQ(chunk->assetFaultPresent, 1);
  EXPECT_EQ(chunk->zoneProgram, SAMPLER_ZONE_CHOKE_AND_SUSTAIN); // unknown name changes nothing
  EXPECT_EQ(chunk->zoneProgramPresent, 1);
  // A later "none" takes back the earlier fault and clears its presence flag as well.
  chunk = read("{\"samplerAssetFault\":\"moved-in-memory-asset\",\"samplerAssetFault\":\"none\"}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->assetFault, 0u);
  EXPECT_EQ(chunk->assetFaultPresent, 0);

  // The block is taken when it has both version 1 and pads. In the last case the pads come before
  // the version, so the decision cannot be made until the whole block has been read.
  struct Case {
    const char* name;
    const char* text;
    uint8_t padsPresent;
  } kCases[] = {
      {"version 2 ignored", "{\"sampler\":{\"v\":2,\"pads\":{\"a\":{\"gain\":2}}}}", 0},
      {"no pads ignored", "{\"sampler\":{\"v\":1}}", 0},
      {"no version ignored", "{\"sampler\":{\"pads\":{\"a\":{\"gain\":2}}}}", 0},
      {"taken", "{\"sampler\":{\"pads\":{\"a\":{\"gain\":2}},\"v\":1,\"x\":[]}}", 1},
  };
  for (const auto& c : kCases) {
    chunk = read(c.text, &ok);
    ASSERT_TRUE(ok) << c.name;
    EXPECT_EQ(chunk->padsPresent, c.padsPresent) << c.name;
    // The flag doubles as the expected count, since the accepted block holds exactly one pad.
    EXPECT_EQ(chunk->pads.entries.size(), c.padsPresent) << c.name;
  }
}

// The bytes decide whether the block is kept. Text that is not valid base64, such as the three
// characters "abc", drops the version 7 along with it, while good bytes without a usable version
// are kept under version 0.
TEST(StateDocument, ReadsAuthoredState) {
  struct Case {
    const char* name;
    const char* block;
    uint8_t present;
    int32_t version;
    size_t size;
  } kCases[] = {
      {"invalid base64 ignored", "{\"v\":7,\"bytes\":\"abc\"}", 0, 0, 0},
      {"taken", "{\"v\":7,\"bytes\":\"TWFu\"}", 1, 7, 3},
      {"no version", "{\"bytes\":\"TWE=\"}", 1, 0, 2},
      {"nan version absent", "{\"v\":nan,\"bytes\":\"TWE=\"}", 1, 0, 2},
      {"empty bytes", "{\"v\":1,\"bytes\":\"\"}", 0, 0, 0},
      {"bytes not a string", "{\"v\":1,\"bytes\":5}", 0, 0, 0},
  };
  for (const auto& c : kCases) {
    bool ok;
    auto chunk = read(std::string("{\"authoredState\":") + c.block + "}", &ok);
    ASSERT_TRUE(ok) << c.name;
    EXPECT_EQ(chunk->authoredPresent, c.present) << c.name;
    EXPECT_EQ(chunk->authoredVersion, c.version) << c.name;
    EXPECT_EQ(chunk->authoredBytes.size(), c.size) << c.name;
  }
  // a blob over 1 MiB is ignored
  std::string big = "{\"authoredState\":{\"bytes\":\"" + std::string(1398104, 'A') + "\"}}";
  // 1398104 characters are 349526 groups of four, which decode to 1048578 bytes, two more than 1
  // MiB. One group fewer would still fit.
  bool ok;
  auto chunk = read(big, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->authoredPresent, 0);
}

// Texts that are too long are dropped, never shortened. An empty or overlong id discards the whole
// block, while any other unfit member loses just its own value.
TEST(StateDocument, ReadsBankBlock) {
  bool ok;
  auto chunk = read("{\"bank\":{\"id\":\"\",\"source\":\"hosted\"}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->bankPresent, 0);
  EXPECT_STREQ(chunk->bankSource, "");

  // The id of 127 and the hash of 64 characters are the longest that fit; the locator of 1024 is
  // one too many. The unknown source leaves an empty name but does not cost the bank its presence.
  chunk = read("{\"bank\":{\"version\":1,\"id\":\"" + std::string(127, 'i') +
                   "\",\"bankVersion\":\"1.2\",\"sha256\":\"" + std::string(64, 'f') +
                   "\",\"source\":\"weird\",\"presetId\":\"p1\",\"instrument\":\"kit\","
                   "\"locator\":\"" + std::string(1024, 'l') + "\"}}",
               &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->bankPresent, 1);
  EXPECT_EQ(std::string(chunk->bankId), std::string(127, 'i'));
  EXPECT_STREQ(chunk->bankVersion, "1.2");
  EXPECT_EQ(std::string(chunk->bankSha256), std::string(64, 'f'));
  EXPECT_STREQ(chunk->bankSource, ""); // unknown source
  EXPECT_STREQ(chunk->bankPresetId, "p1");
  EXPECT_EQ(chunk->bankPresetIdPresent, 1);
  EXPECT_STREQ(chunk->bankInstrument, "kit");
  EXPECT_STREQ(chunk->bankLocator, "");
  EXPECT_EQ(chunk->bankLocatorPresent, 0);
  // The odd start value shows whether the call writes to its second argument; for this bank it
  // must not.
  uint32_t untouched = 77;
  EXPECT_EQ(resolveBankStateRef(*chunk, untouched), 2u);
  EXPECT_EQ(untouched, 77u);

  // One character more than the longest id that fits. The valid source goes too, and the chunk
  // then resolves like one without a bank.
  chunk = read("{\"bank\":{\"id\":\"" + std::string(128, 'i') + "\",\"source\":\"hosted\"}}", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(chunk->bankPresent, 0);
  EXPECT_STREQ(chunk->bankId, "");
  EXPECT_STREQ(chunk->bankSource, "");
  EXPECT_EQ(resolveBankStateRef(*chunk, untouched), 0u);

  // Version, hash and preset id are each too long and are dropped one by one, while the locator of
  // 1023 characters just fits and is taken.
  chunk = read("{\"bank\":{\"id\":\"b\",\"bankVersion\":\"" + std::string(32, 'v') +
                   "\",\"sha256\":\"" + std::string(65, 's') + "\",\"presetId\":\"" +
                   std::string(64, 'p') + "\",\"locator\":\"" + std::string(1023, 'l') + "\"}}",
               &ok);
  ASSERT_TRUE(ok);
  EXPECT_STREQ(chunk->bankVersion, "");
  EXPECT_STREQ(chunk->bankSha256, "");
  EXPECT_EQ(chunk->bankPresetIdPresent, 0);
  EXPECT_EQ(std::string(chunk->bankLocator).size(), 1023u);
  EXPECT_EQ(chunk->bankLocatorPresent, 1);
}

// Fixes the order of the blocks after the params. The fault 0x53410009 and the zone program 9 come
// out as "none" and "legacy-single-zone". Bank members left empty are omitted, except for the
// source, which is written as "embedded".
TEST(StateDocument, WritesOptionalBlocksInOrder) {
  double values[OSTRA_PARAM_COUNT] = {};
  CcMap map;
  map.count = 1;
  // The parameter index keeps its default and is written as the path of row 0, voice.algorithm.
  map.bindings[0].cc = 1;
  SamplerPadOverrides pads;
  pads.entries.resize(1);
  pads.entries[0].id = "a";
  // The mask selects which pad values are written, so a value without its bit would not appear.
  pads.entries[0].mask = PAD_GAIN;
  pads.entries[0].gain = 2;
  BankStateRefOut bank;
  bank.id = "b";
  bank.locator = "/x";
  bank.presetId = "p";
  const uint8_t blob[] = {'M', 'a', 'n'};
  AuthoredStateOut authored{blob, 3, 7};
  std::string doc = writeStateJson(values, 2, &map, 0x53410009, 9, &bank, &pads, &authored);
  // Finds the brace that closes the params object; the comparison starts one character later and
  // runs to the end of the document.
  size_t tail = doc.find("},\"variation\"");
  ASSERT_NE(tail, std::string::npos);
  EXPECT_EQ(doc.substr(tail + 1),
            ",\"variation\":2,\"ccMap\":{\"version\":1,\"bindings\":[{\"cc\":1,\"path\":"
            "\"voice.algorithm\"}]},\"samplerAssetFault\":\"none\",\"samplerZoneAbi\":"
            "\"ostra-dual-stack-sampler/zone-layer/v1\",\"samplerZoneVersion\":1,"
            "\"samplerZoneProgram\":\"legacy-single-zone\",\"sampler\":{\"v\":1,\"pads\":{\"a\":"
            "{\"gain\":2}}},\"bank\":{\"version\":1,\"id\":\"b\",\"locator\":\"/x\",\"source\":"
            "\"embedded\",\"presetId\":\"p\"},\"authoredState\":{\"v\":7,\"bytes\":\"TWFu\"}}");
  // empty pads, a bank without id and authored state without bytes are left out
  SamplerPadOverrides none;
  BankStateRefOut noId;
  // The pointer is set, so it must be the size of 0 that leaves this block out.
  AuthoredStateOut empty{blob, 0, 1};
  doc = writeStateJson(values, -1, nullptr, 0, 0, &noId, &none, &empty);
  EXPECT_EQ(doc.find("sampler"), std::string::npos);
  EXPECT_EQ(doc.find("bank"), std::string::npos);
  EXPECT_EQ(doc.find("authored"), std::string::npos);
}

// Values are compared with exact equality, so the writer has to print enough digits to restore
// each double. Reading must not round to whole steps either: voice.oscKeySync, row 2 with the
// range 0 to 1, gets 2/7 and has to come back as 2/7.
TEST(StateDocument, RoundTrip) {
  double values[OSTRA_PARAM_COUNT];
  // values inside each row's range, most of them not whole
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i)
    values[i] = OSTRA_PARAMS[i].min + (OSTRA_PARAMS[i].max - OSTRA_PARAMS[i].min) * (i % 7) / 7.0;
  CcMap map;
  map.count = 2;
  // Filled by position, so these numbers depend on the order in which CcBinding declares its
  // fields. The second binding sets two fields and keeps the defaults for the rest.
  map.bindings[0] = CcBinding{5, 11, 2, 1, 2, 1, 0, 1, 1, -0.25, 3.5};
  map.bindings[1].paramIndex = 163;
  map.bindings[1].cc = 127;
  SamplerPadOverrides pads;
  pads.entries.resize(2);
  // The spaces and the three-byte sign have to survive as part of the pad's key.
  pads.entries[0].id = "pad \xE2\x88\x92 1";
  pads.entries[0].mask = PAD_FINE_TUNE | PAD_VELOCITY_SENSITIVITY;
  pads.entries[0].fineTune = -33.3;
  pads.entries[0].velocitySensitivity = 0.125;
  pads.entries[1].id = "b";
  pads.entries[1].mask = PAD_END;
  pads.entries[1].end = 0.5;
  // The fourth text, the source, is empty here and reads back as "embedded".
  BankStateRefOut bank{"bank.id", "2.0.1", "abcd", "", "preset-9", "kit", "/banks/x"};
  // Seven bytes are two groups of three and one left over, so the base64 text needs padding;
  // values above 127 are covered too.
  const uint8_t blob[] = {0, 1, 2, 250, 251, 252, 253};
  AuthoredStateOut authored{blob, sizeof blob, -4};
  std::string doc = writeStateJson(values, 12, &map, SAMPLER_ASSET_UNSUPPORTED_STEREO_SOURCE,
                                   SAMPLER_ZONE_KEY_ZONES_PITCH, &bank, &pads, &authored);
  bool ok;
  auto c = read(doc, &ok);
  ASSERT_TRUE(ok) << doc;
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) {
    EXPECT_EQ(c->values[i], values[i]) << i;
    EXPECT_EQ(c->present[i], 1) << i;
  }
  EXPECT_EQ(c->variation, 12);
  ASSERT_EQ(c->ccMap.count, 2u);
  EXPECT_EQ(c->ccMapPresent, 1);
  // The maps are compared through their JSON, so a difference that the writer does not emit would
  // go unnoticed here.
  std::string a, b;
  writeCcMapJson(a, map);
  writeCcMapJson(b, c->ccMap);
  EXPECT_EQ(a, b);
  EXPECT_EQ(c->assetFault, SAMPLER_ASSET_UNSUPPORTED_STEREO_SOURCE);
  EXPECT_EQ(c->zoneProgram, SAMPLER_ZONE_KEY_ZONES_PITCH);
  EXPECT_EQ(c->pads, pads);
  EXPECT_EQ(c->padsPresent, 1);
  EXPECT_EQ(c->authoredBytes, std::vector<uint8_t>(blob, blob + sizeof blob));
  EXPECT_EQ(c->authoredVersion, -4);
  EXPECT_STREQ(c->bankId, "bank.id");
  EXPECT_STREQ(c->bankVersion, "2.0.1");
  EXPECT_STREQ(c->bankSha256, "abcd");
  EXPECT_STREQ(c->bankSource, "embedded");
  EXPECT_STREQ(c->bankPresetId, "preset-9");
  EXPECT_STREQ(c->bankInstrument, "kit");
  EXPECT_STREQ(c->bankLocator, "/banks/x");
}

// Names are matched with their case, and null is allowed. An unknown name turns into the legacy
// program, so a caller that must tell the two apart has to ask whether the name is known.
TEST(StateDocument, NameHelpers) {
  EXPECT_TRUE(bankSourceNameKnown("user-folder"));
  EXPECT_FALSE(bankSourceNameKnown("User-folder"));
  EXPECT_FALSE(bankSourceNameKnown(nullptr));
  EXPECT_TRUE(samplerZoneProgramNameKnown("voice-limit-steal"));
  EXPECT_FALSE(samplerZoneProgramNameKnown(nullptr));
  EXPECT_EQ(samplerZoneProgramFromName("stereo-multi-mic"), SAMPLER_ZONE_STEREO_MULTI_MIC);
  EXPECT_EQ(samplerZoneProgramFromName("nope"), SAMPLER_ZONE_LEGACY_SINGLE_ZONE);
  EXPECT_EQ(samplerZoneProgramFromName(nullptr), SAMPLER_ZONE_LEGACY_SINGLE_ZONE);
}

// With the last argument true the members are read as parameter paths into the chunk. The call
// stops after the closing brace and accepts the text behind it; refusing "{}x", as the full parser
// does, is a separate step.
TEST(StateDocument, ParseObjectModes) {
  const std::string params = "{\"voice.feedback\":6} trailing";
  Reader r = makeReader(params.data(), params.size());
  auto chunk = std::make_unique<StateChunk>();
  ASSERT_TRUE(parseObject(r, chunk.get(), 0, true));
  EXPECT_EQ(chunk->values[1], 6);
  const std::string other = "{\"a\":[1,{\"b\":2}]}";
  r = makeReader(other.data(), other.size());
  // Without a chunk the object is walked and nothing is stored. The position must still reach the
  // end, which shows that the nested values were consumed completely.
  EXPECT_TRUE(parseObject(r, nullptr, 0, false));
  EXPECT_EQ(r.pos, r.end);
}

} // namespace
} // namespace ostra
