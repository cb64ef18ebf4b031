/*
 * Checks how the zone list of an instrument document turns into staged zones, using a bank whose
 * asset a has 600 frames. Each test hands a JSON array to loadZones, which puts it into a fresh
 * standard bank and loads that, and then reads the zones and samples of the result. Together the
 * tests fix the defaults for absent members, the conversion of present ones and the layout of the
 * shared sample arena. An odd member value is no load error here: the outcome stays
 * RUNTIME_BANK_OK and the zone clamps the value, keeps it as is or falls back.
 */
#include "banks/bank_loader.h"

#include "bank_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostra {
namespace {

using testkit::instrumentDocument;
using testkit::StandardBank;

// Loads the standard bank with keys.json holding exactly `zones`.
RuntimeBankLoad loadZones(const std::string& zones) {
  StandardBank bank;
  // This write has to come before the load, which reads the document. The bank is local to this
  // function, so the returned load must hold its own zones and samples.
  bank.dir.write("keys.json", instrumentDocument(zones));
  return bank.load("keys");
}

TEST(BankZones, Defaults) {
  RuntimeBankLoad load = loadZones(R"([{"assetId":"a"}])");
  ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
  // at() throws on an empty list, so a load that dropped the zone fails the test instead of
  // reading out of bounds.
  const StagedZone& z = load.bank.zones.at(0);
  EXPECT_EQ(z.id, "");
  EXPECT_EQ(z.assetOffset, 0u);
  EXPECT_EQ(z.assetFrames, 600u);
  EXPECT_EQ(z.start, 0u);
  // Without an endFrame the zone runs to the end of its asset, 600 - 0 frames.
  EXPECT_EQ(z.frames, 600u);
  EXPECT_EQ(z.sampleRate, 44100);
  // The declared fields keep what the document said. kUnsetFrame tells "no loop given" from a loop
  // declared at frame 0, which the resolved loopStart of 0 cannot do.
  EXPECT_EQ(z.declaredLoopStart, kUnsetFrame);
  EXPECT_EQ(z.declaredLoopEnd, kUnsetFrame);
  EXPECT_EQ(z.declaredLoopCrossfade, kUnsetFrame);
  EXPECT_EQ(z.lowKey, 0u);
  EXPECT_EQ(z.highKey, 127u);
  EXPECT_EQ(z.rootKey, 60u);
  EXPECT_EQ(z.keyTracking, 1u);
  EXPECT_EQ(z.lowVelocity, 0u);
  EXPECT_EQ(z.highVelocity, 127u);
  EXPECT_EQ(z.gain, 1);
  EXPECT_EQ(z.pan, 0);
  EXPECT_EQ(z.fineTuneCents, 0);
  EXPECT_EQ(z.roundRobinGroup, 0u);
  EXPECT_EQ(z.chokeGroup, 0u);
  EXPECT_EQ(z.trigger, 0u);
  EXPECT_EQ(z.loopMode, 0u);
  EXPECT_EQ(z.loopStart, 0u);
  EXPECT_EQ(z.loopEnd, 0u);
  EXPECT_EQ(z.loopCrossfade, 0u);
  EXPECT_EQ(z.attackSeconds, 0.001);
  EXPECT_EQ(z.releaseSeconds, 0.05);
  EXPECT_EQ(z.reverse, 0u);
  EXPECT_EQ(z.filterCutoffHz, 0);
  EXPECT_EQ(z.filterResonance, 0);
}

TEST(BankZones, MemberRules) {
  using Check = std::function<void(const StagedZone&)>;
  struct Case {
    const char* name;
    // Must not be empty: the text goes in after a comma, and nothing there would leave a dangling
    // comma in the JSON.
    std::string members; // added to {"assetId":"a", ...}
    Check check;
  } kCases[] = {
      {"start and end", R"("startFrame":100,"endFrame":250)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 100u); EXPECT_EQ(z.frames, 150u); }},
      {"start at the asset's end ignored", R"("startFrame":600)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 0u); EXPECT_EQ(z.frames, 600u); }},
      {"end at the start ignored", R"("startFrame":100,"endFrame":100)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 100u); EXPECT_EQ(z.frames, 500u); }},
      {"end past the asset keeps the asset's end", R"("startFrame":10,"endFrame":9000)",
       [](const StagedZone& z) { EXPECT_EQ(z.frames, 590u); }},
      {"negative and fractional start", R"("startFrame":-5,"endFrame":20.9)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 0u); EXPECT_EQ(z.frames, 20u); }},
      {"start as text counts as 0", R"("startFrame":"100","endFrame":50)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 0u); EXPECT_EQ(z.frames, 50u); }},
      {"null start is absent", R"("startFrame":null,"endFrame":null)",
       [](const StagedZone& z) { EXPECT_EQ(z.start, 0u); EXPECT_EQ(z.frames, 600u); }},
      {"key conversion", R"("rootKey":200,"lowKey":-3,"highKey":"64","lowVelocity":60.5,"highVelocity":0.2)",
       [](const StagedZone& z) {
         // Keys and velocities are held to 0..127, so 200 becomes 127 and -3 becomes 0.
         EXPECT_EQ(z.rootKey, 127u);
         EXPECT_EQ(z.lowKey, 0u);
         EXPECT_EQ(z.highKey, 127u) << "a key given as text keeps the default";
         // Keys and velocities round to the nearest whole number, 60.5 to 61 and 0.2 to 0, whereas
         // frame positions drop the fraction, as the endFrame of 20.9 that gives 20 shows.
         EXPECT_EQ(z.lowVelocity, 61u);
         EXPECT_EQ(z.highVelocity, 0u);
       }},
      {"NaN key", R"("rootKey":nan,"highKey":126.6)",
       [](const StagedZone& z) { EXPECT_EQ(z.rootKey, 0u); EXPECT_EQ(z.highKey, 127u); }},
      {"numbers as is", R"("gain":-2.5,"pan":9,"fineTuneCents":1e300,"attackSeconds":-1,"releaseSeconds":2,"filterCutoffHz":800,"filterResonance":0.3)",
       [](const StagedZone& z) {
         // These members have no range check: a negative gain, a pan of 9 and a negative attack
         // all reach the zone unchanged.
         EXPECT_EQ(z.gain, -2.5);
         EXPECT_EQ(z.pan, 9);
         EXPECT_EQ(z.fineTuneCents, 1e300);
         EXPECT_EQ(z.attackSeconds, -1);
         EXPECT_EQ(z.releaseSeconds, 2);
         EXPECT_EQ(z.filterCutoffHz, 800);
         EXPECT_EQ(z.filterResonance, 0.3);
       }},
      {"groups as whole frames", R"("roundRobinGroup":2.9,"chokeGroup":1e20)",
       [](const StagedZone& z) { EXPECT_EQ(z.roundRobinGroup, 2u); EXPECT_EQ(z.chokeGroup, 4294967295u); }},
      {"booleans", R"("keyTracking":false,"reverse":true)",
       [](const StagedZone& z) { EXPECT_EQ(z.keyTracking, 0u); EXPECT_EQ(z.reverse, 1u); }},
      {"booleans of another type keep defaults", R"("keyTracking":0,"reverse":1)",
       [](const StagedZone& z) { EXPECT_EQ(z.keyTracking, 1u); EXPECT_EQ(z.reverse, 0u); }},
      {"trigger release", R"("trigger":"release")", [](const StagedZone& z) { EXPECT_EQ(z.trigger, 1u); }},
      {"trigger legato", R"("trigger":"legato")", [](const StagedZone& z) { EXPECT_EQ(z.trigger, 2u); }},
      {"trigger with a capital", R"("trigger":"Release")", [](const StagedZone& z) { EXPECT_EQ(z.trigger, 0u); }},
      {"valid loop relative to the start",
       R"("startFrame":100,"loopMode":"forward","loopStartFrame":150,"loopEndFrame":300,"loopCrossfadeFrames":20)",
       [](const StagedZone& z) {
         EXPECT_EQ(z.loopMode, 1u);
         // Resolved loop points count from the zone's start, 150 - 100 = 50 and 300 - 100 = 200,
         // while the declared ones below keep the document's numbers.
         EXPECT_EQ(z.loopStart, 50u);
         EXPECT_EQ(z.loopEnd, 200u);
         EXPECT_EQ(z.loopCrossfade, 20u);
         EXPECT_EQ(z.declaredLoopStart, 150u);
         EXPECT_EQ(z.declaredLoopEnd, 300u);
         EXPECT_EQ(z.declaredLoopCrossfade, 20u);
       }},
      {"loop end past the zone is invalid",
       R"("endFrame":200,"loopMode":"forward","loopStartFrame":10,"loopEndFrame":201,"loopCrossfadeFrames":5)",
       [](const StagedZone& z) {
         // The loop end of 201 lies one frame past the zone's end of 200. The loop is dropped as a
         // whole, not shortened to fit.
         EXPECT_EQ(z.loopMode, 0u);
         EXPECT_EQ(z.loopStart, 0u);
         EXPECT_EQ(z.loopEnd, 0u);
         EXPECT_EQ(z.declaredLoopStart, 10u);
         EXPECT_EQ(z.declaredLoopEnd, 201u);
         // A rejected loop still records its declared start and end, but not its crossfade,
         // although the document gives 5.
         EXPECT_EQ(z.declaredLoopCrossfade, kUnsetFrame);
       }},
      {"loop ending at the zone's end is valid", R"("endFrame":200,"loopMode":"forward","loopStartFrame":0,"loopEndFrame":200)",
       [](const StagedZone& z) { EXPECT_EQ(z.loopMode, 1u); EXPECT_EQ(z.loopEnd, 200u); }},
      {"loop starting before the zone is invalid", R"("startFrame":100,"loopMode":"forward","loopStartFrame":99,"loopEndFrame":200)",
       [](const StagedZone& z) { EXPECT_EQ(z.loopMode, 0u); }},
      {"empty loop is invalid", R"("loopMode":"forward","loopStartFrame":50,"loopEndFrame":50)",
       [](const StagedZone& z) { EXPECT_EQ(z.loopMode, 0u); }},
      {"crossfade longer than the loop",
       R"("loopMode":"forward","loopStartFrame":10,"loopEndFrame":20,"loopCrossfadeFrames":11)",
       [](const StagedZone& z) {
         EXPECT_EQ(z.loopMode, 1u);
         // The loop is 20 - 10 = 10 frames long, so a crossfade of 11 does not fit. Only the
         // crossfade falls to 0; the loop stays on.
         EXPECT_EQ(z.loopCrossfade, 0u);
         EXPECT_EQ(z.declaredLoopCrossfade, 11u);
       }},
      {"loop needs exactly forward", R"("loopMode":"Forward","loopStartFrame":10,"loopEndFrame":20)",
       [](const StagedZone& z) { EXPECT_EQ(z.loopMode, 0u); EXPECT_EQ(z.declaredLoopStart, kUnsetFrame); }},
      {"loop needs both points", R"("loopMode":"forward","loopStartFrame":10,"loopEndFrame":null)",
       [](const StagedZone& z) { EXPECT_EQ(z.declaredLoopStart, kUnsetFrame); }},
  };
  for (const Case& c : kCases) {
    // The checks are lambdas that do not know their case, so the trace adds its name to their
    // failures.
    SCOPED_TRACE(c.name);
    RuntimeBankLoad load = loadZones(R"([{"assetId":"a",)" + c.members + "}]");
    // A failed load ends the whole test here, before the check could ask for a zone that may not
    // exist.
    ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
    c.check(load.bank.zones.at(0));
  }
}

TEST(BankZones, ArenaHoldsEachAssetOnceInZoneOrder) {
  RuntimeBankLoad load = loadZones(
      R"([{"id":"first","assetId":"b"},"skip",{"id":"second","assetId":"a","startFrame":5},{"id":"third","assetId":"b"}])");
  ASSERT_EQ(load.outcome, RUNTIME_BANK_OK) << load.message;
  const StagedBank& bank = load.bank;
  // The bare string "skip" is passed over without failing the load, so four array elements give
  // three zones.
  ASSERT_EQ(bank.zones.size(), 3u);
  // Asset b adds 400 frames and asset a 600. The third zone uses b again and adds nothing.
  EXPECT_EQ(bank.samples.size(), 1000u);
  EXPECT_EQ(bank.zones[0].assetOffset, 0u);
  EXPECT_EQ(bank.zones[1].assetOffset, 400u);
  // The start counts from the beginning of the arena: offset 400 plus startFrame 5. In the
  // single-zone tests the asset sits at offset 0, so the two counts agree there.
  EXPECT_EQ(bank.zones[1].start, 405u);
  EXPECT_EQ(bank.zones[2].assetOffset, 0u) << "two zones on one asset share its span";
  // Frame 5 of asset a holds 5 / 32768, a value float represents exactly, so plain equality works.
  EXPECT_EQ(bank.samples[405], 5 / 32768.f);
  EXPECT_EQ(bank.zones[1].sampleRate, 44100);
  EXPECT_EQ(bank.sampleRate, 48000) << "the first zone's rate";
}

} // namespace
} // namespace ostra
