/*
 * Turns an instrument's zone list into playable zones over one shared sample arena. stageZones
 * walks the list three times: it decodes the assets the zones name, plans and fills the arena,
 * then calls buildZone to translate each zone's asset-relative frames into arena positions. The
 * passes share a map of decoded assets keyed by asset id, and a zone can be built only after its
 * asset has been given an offset. Assets that no zone names are not decoded.
 */
#include "bank_members.h"
#include "bank_stage.h"

#include "banks/bank_loader.h"
#include "banks/wav_decoder.h"

#include <algorithm>

namespace ostra {
namespace {

struct DecodedAsset {
  WavAudio audio;
  uint64_t frames = 0; // kept after the samples have moved into the arena
  // First arena frame of the asset, valid once the second pass has copied its samples.
  uint32_t offset = 0;
  // Set when the asset joins the layout, so that zones sharing an asset share one copy.
  bool placed = false;
};

using DecodedAssets = std::map<std::string, DecodedAsset>;

// Needs the asset's final offset. With offset 2000, 1000 frames, startFrame 100 and endFrame 500,
// the zone starts at arena frame 2100 and runs for 400 frames.
StagedZone buildZone(const JsonValue& z, const DecodedAsset& asset) {
  StagedZone zone;
  const uint32_t frames = static_cast<uint32_t>(asset.frames);
  zone.id = z.str("id", "");
  zone.assetOffset = asset.offset;
  zone.assetFrames = frames;
  zone.start = asset.offset;
  zone.frames = frames;
  zone.sampleRate = asset.audio.sampleRate;

  // Start, end and loop points are written relative to the asset.
  double v = 0;
  // The accepted start within the asset, kept because the end and loop points below are measured
  // against it.
  uint32_t s = 0;
  if (given(z, "startFrame", v)) {
    s = wholeFrames(v);
    if (s < frames) {
      zone.start = asset.offset + s;
      zone.frames = frames - s;
    } else {
      // A start at or past the end of the asset is ignored, and the zone plays from the asset's
      // first frame.
      s = 0;
    }
  }
  if (given(z, "endFrame", v)) {
    uint32_t e = wholeFrames(v);
    // The min holds the end inside the asset: with start 100 of 1000 frames, an end of 5000 still
    // gives 900. An end at or before the start is ignored.
    if (e > s) zone.frames = std::min(e - s, zone.frames);
  }

  const JsonValue* m = nullptr;
  // Numbers are rounded and clamped, so 60.5 gives 61 and 200 gives 127; a missing member or one
  // of another type takes the fallback.
  auto key = [&](const char* name, uint32_t fallback) {
    m = z.find(name);
    return m && m->type == JSON_NUMBER ? keyNumber(m->number) : fallback;
  };
  zone.lowKey = key("lowKey", 0);
  zone.highKey = key("highKey", 127);
  zone.rootKey = key("rootKey", 60);
  zone.keyTracking = booleanOr(z, "keyTracking", true) ? 1 : 0;
  zone.lowVelocity = key("lowVelocity", 0);
  zone.highVelocity = key("highVelocity", 127);
  zone.gain = numberOr(z, "gain", 1);
  zone.pan = numberOr(z, "pan", 0);
  zone.fineTuneCents = numberOr(z, "fineTuneCents", 0);
  zone.roundRobinGroup = wholeFrames(numberOr(z, "roundRobinGroup", 0));
  zone.chokeGroup = wholeFrames(numberOr(z, "chokeGroup", 0));
  zone.trigger = triggerCode(z.str("trigger", "attack"));
  zone.attackSeconds = numberOr(z, "attackSeconds", 0.001);
  zone.releaseSeconds = numberOr(z, "releaseSeconds", 0.05);
  zone.reverse = booleanOr(z, "reverse", false) ? 1 : 0;
  zone.filterCutoffHz = numberOr(z, "filterCutoffHz", 0);
  zone.filterResonance = numberOr(z, "filterResonance", 0);

  double ls = 0, le = 0;
  if (z.str("loopMode", "none") == "forward" && given(z, "loopStartFrame", ls) && given(z, "loopEndFrame", le)) {
    uint32_t start = wholeFrames(ls), end = wholeFrames(le);
    // The declared points are kept as written, relative to the asset, even when the loop is
    // rejected below.
    zone.declaredLoopStart = start;
    zone.declaredLoopEnd = end;
    // Testing s <= start < end first keeps the unsigned end - s from wrapping. A loop that reaches
    // outside the zone is dropped, not trimmed.
    if (s <= start && start < end && end - s <= zone.frames) {
      zone.loopMode = ZONE_LOOP_FORWARD;
      // Loop points become relative to the zone: with s at 100, a loop of 150 to 450 is stored as
      // 50 to 350.
      zone.loopStart = start - s;
      zone.loopEnd = end - s;
      uint32_t x = wholeFrames(numberOr(z, "loopCrossfadeFrames", 0));
      zone.declaredLoopCrossfade = x;
      // A crossfade longer than the loop is turned off rather than shortened: a 300-frame loop
      // accepts 300 and turns 301 into 0.
      zone.loopCrossfade = zone.loopEnd - zone.loopStart >= x ? x : 0;
    }
  }
  return zone;
}

} // namespace

// Unknown trigger names fall back to attack.
uint32_t triggerCode(const std::string& name) {
  if (name == "release") return ZONE_TRIGGER_RELEASE;
  if (name == "legato") return ZONE_TRIGGER_LEGATO;
  return ZONE_TRIGGER_ATTACK;
}

bool stageZones(const JsonValue& zones, VerifiedAssets& assets, uint64_t arenaCapacity, RuntimeBankLoad& load) {
  StagedBank& bank = load.bank;
  DecodedAssets decoded;

  // Pass 1: every zone names a declared asset, each decoded once.
  for (const JsonValue& z : zones.items) {
    if (z.type != JSON_OBJECT) continue;
    std::string assetId = z.str("assetId", "");
    auto verified = assets.find(assetId);
    if (assetId.empty() || verified == assets.end())
      return failLoad(load, RUNTIME_BANK_MALFORMED,
                      "zone \"" + z.str("id", "") + "\" names asset \"" + assetId +
                          "\" which the assetTable does not declare");
    if (decoded.count(assetId)) continue;
    DecodedAsset& asset = decoded[assetId];
    std::string why;
    if (!decodeWav(verified->second.bytes.data(), verified->second.bytes.size(), asset.audio, why))
      return failLoad(load, RUNTIME_BANK_UNSUPPORTED_CODEC, "asset \"" + assetId + "\": " + why);
    // Recorded now because the samples vector is emptied when the arena is filled.
    asset.frames = asset.audio.samples.size();
    // The file's bytes are not needed once decoded.
    std::vector<uint8_t>().swap(verified->second.bytes);
  }

  // Pass 2: the arena, each asset once in the order zones first name it. The
  // layout is planned before anything is copied, so an oversize bank fails
  // without allocating its arena.
  std::vector<DecodedAsset*> order;
  // Summed in 64 bits so that the limit tests below see the true total instead of a wrapped one.
  uint64_t total = 0;
  for (const JsonValue& z : zones.items) {
    // Must skip the same entries as the first pass; otherwise the lookup below would insert an
    // empty asset for an entry that was not decoded.
    if (z.type != JSON_OBJECT) continue;
    DecodedAsset& asset = decoded[z.str("assetId", "")];
    if (asset.placed) continue;
    asset.placed = true;
    // The pointers stay valid because std::map does not move its elements.
    order.push_back(&asset);
    total += asset.frames;
    // The total is a running sum, so the message gives the frames needed up to the asset that
    // overflowed.
    if (arenaCapacity != 0 && total > arenaCapacity)
      return failLoad(load, RUNTIME_BANK_TOO_LARGE,
                      "bank needs " + std::to_string(total) + " arena frames, the kernel published " +
                          std::to_string(arenaCapacity),
                      true);
    // Zones address the arena with 32-bit offsets.
    if (total > kUnsetFrame)
      return failLoad(load, RUNTIME_BANK_TOO_LARGE,
                      "bank needs " + std::to_string(total) +
                          " arena frames, more than 32-bit zone offsets can address",
                      true);
  }
  bank.samples.reserve(total);
  for (DecodedAsset* asset : order) {
    // The offset is the arena's size before the copy: assets of 1000 and 500 frames land at 0 and
    // 1000.
    asset->offset = static_cast<uint32_t>(bank.samples.size());
    bank.samples.insert(bank.samples.end(), asset->audio.samples.begin(), asset->audio.samples.end());
    // The swap releases the memory at once, so the arena and the decoded copies do not all stay
    // alive together.
    std::vector<float>().swap(asset->audio.samples);
  }

  // Pass 3: the zones.
  double rate = 0;
  for (const JsonValue& z : zones.items) {
    if (z.type != JSON_OBJECT) continue;
    const DecodedAsset& asset = decoded[z.str("assetId", "")];
    // The first zone's asset sets the bank's rate; each zone also carries the rate of its own
    // asset.
    if (bank.zones.empty()) rate = asset.audio.sampleRate;
    bank.zones.push_back(buildZone(z, asset));
  }
  bank.sampleRate = rate > 0 ? rate : 48000;
  // A zone list without a single object gets through all three passes and is caught here.
  if (bank.zones.empty() || bank.samples.empty())
    return failLoad(load, RUNTIME_BANK_MALFORMED, "bank staged no zones or no samples", true);
  return true;
}

} // namespace ostra
