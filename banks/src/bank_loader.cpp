/*
 * Loads a bank folder in one forward pass: bank.json is parsed, its assets are read and checked,
 * positionings and presets are gathered, one instrument or kit is chosen, and its zones go to
 * stageZones for decoding. The steps share one BankLoader, which keeps the parsed manifest and the
 * asset bytes between them and writes results straight into the RuntimeBankLoad. A step that can
 * fail records an outcome and message and returns false, and run stops at the first such step.
 * loadRuntimeBank turns allocation failures into the same kind of result.
 */
#include "banks/bank_loader.h"

#include "bank_members.h"
#include "bank_stage.h"
#include "banks/bank_files.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace ostra {
namespace {

const char kPackFormat[] = "ostra-sound-pack/v1";
const char kInstrumentFormat[] = "ostra-sampler-instrument/v1";
// Marks a digest that a message cuts to its first 16 characters.
const char kEllipsis[] = "\xE2\x80\xA6";
const char kNoInstrument[] = "bank.json names no readable instrument/kit document";
// The order matters: selectInstrument searches the lists in this order, so with no requested id a
// usable instrument wins over a kit.
const char* const kLists[] = {"instruments", "kits"};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string tooLarge(const std::string& what, uint64_t limit) {
  return what + " is larger than " + std::to_string(limit) + " bytes";
}

// The file size that "bytes" declares; values past the 64-bit range can match no file.
uint64_t declaredSize(double bytes) {
  // The literal is 2^64. Converting a double that large to uint64_t is undefined, so this test
  // must come before the cast; below it a fraction is dropped, and 1000.9 becomes 1000.
  if (bytes >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(bytes);
}

// State of a single load. The folder, requested id and load are references to the caller's
// objects, so a loader must not outlive the call that made it.
struct BankLoader {
  const std::string& folder;
  // In arena frames, not bytes; stageZones takes 0 to mean no limit.
  uint64_t capacity;
  // Empty means that the first entry with a document will do.
  const std::string& requested;
  RuntimeBankLoad& load;
  JsonValue manifest;
  // Keyed by asset id. The bytes stay in memory from the check until decoding, so what is decoded
  // is exactly what was hashed, with no second read of the file.
  VerifiedAssets assets;

  // Returns false so that a step can record its failure and leave in one statement. With clearBank
  // unset, whatever has been staged so far, such as the bank's id and name, stays in the load.
  bool fail(uint8_t outcome, std::string message, bool clearBank = false) {
    return failLoad(load, outcome, std::move(message), clearBank);
  }

  bool readManifest() {
    std::string path = joinPath(folder, "bank.json");
    std::vector<uint8_t> bytes;
    FileRead read = readWholeFile(path, kBankDocumentMaxBytes, bytes);
    // Tested ahead of the general failure below, which would otherwise report an oversize file as
    // missing.
    if (read == FileRead::TooLarge) return fail(RUNTIME_BANK_TOO_LARGE, tooLarge("bank.json", kBankDocumentMaxBytes));
    if (read != FileRead::Ok) return fail(RUNTIME_BANK_MISSING, "cannot read " + path);
    if (!parseJsonDocument(bytes.data(), bytes.size(), manifest) || manifest.type != JSON_OBJECT)
      return fail(RUNTIME_BANK_MALFORMED, "bank.json is not a JSON object");
    std::string format = manifest.str("format", "");
    if (format != kPackFormat)
      return fail(RUNTIME_BANK_MALFORMED,
                  "bank.json format is " + quoted(format) + ", expected " + kPackFormat);
    StagedBank& bank = load.bank;
    bank.id = manifest.str("id", "");
    bank.version = manifest.str("version", "");
    bank.name = manifest.str("name", "");
    if (bank.id.empty()) return fail(RUNTIME_BANK_MALFORMED, "bank.json declares no id");
    // Taken over the raw file bytes rather than the parsed tree, so a mere whitespace change in
    // bank.json gives another value.
    bank.sha256 = sha256Hex(bytes.data(), bytes.size());
    return true;
  }

  bool verifyAsset(const JsonValue& entry) {
    std::string id = entry.str("id", "");
    std::string path = entry.str("path", "");
    std::string digest = entry.str("sha256", "");
    // A negative size stands for "not declared" and skips the size comparison below.
    double bytesDeclared = numberOr(entry, "bytes", -1);
    std::string codec = entry.str("codec", "wav");
    if (id.empty() || path.empty()) return fail(RUNTIME_BANK_MALFORMED, "assetTable entry missing id or path");
    std::string asset = "asset " + quoted(id);
    // Checks the path as written, before the disk is touched. Resolving it against the folder can
    // still report an escape, so the second check further down is needed too.
    if (!pathIsContained(path)) return fail(RUNTIME_BANK_MALFORMED, asset + " path escapes the bank directory");
    if (codec != "wav")
      return fail(RUNTIME_BANK_UNSUPPORTED_CODEC,
                  asset + " codec " + quoted(codec) + " is not decoded by the native runtime loader (wav only)");
    std::string resolved;
    BankPath where = resolveInsideBank(folder, path, resolved);
    if (where == BankPath::Escapes)
      return fail(RUNTIME_BANK_MALFORMED, asset + " path escapes the bank directory");
    VerifiedAsset verified{path, {}};
    // A path that resolves neither inside nor outside the bank becomes Unreadable here and is
    // reported as a missing file.
    FileRead read = where == BankPath::Inside ? readWholeFile(resolved, kBankAssetMaxBytes, verified.bytes)
                                              : FileRead::Unreadable;
    if (read == FileRead::TooLarge) return fail(RUNTIME_BANK_TOO_LARGE, tooLarge(asset + " file", kBankAssetMaxBytes));
    if (read != FileRead::Ok) return fail(RUNTIME_BANK_MISSING, asset + " file missing: " + path);
    // Comparing sizes first avoids hashing a file of the wrong length and gives a more telling
    // message than a digest mismatch.
    if (bytesDeclared >= 0 && verified.bytes.size() != declaredSize(bytesDeclared))
      return fail(RUNTIME_BANK_HASH_MISMATCH, asset + " is " + std::to_string(verified.bytes.size()) +
                                                  " bytes, manifest declares " +
                                                  std::to_string(declaredSize(bytesDeclared)));
    // The digest is optional; without one the asset is accepted on the checks above.
    if (!digest.empty()) {
      std::string actual = sha256Hex(verified.bytes.data(), verified.bytes.size());
      if (actual != digest)
        return fail(RUNTIME_BANK_HASH_MISMATCH,
                    asset + " sha256 " + actual.substr(0, 16) + kEllipsis + " does not match the manifest");
    }
    // When two entries share an id, the later one replaces the earlier, but both have had to pass
    // the checks.
    assets.insert_or_assign(id, std::move(verified));
    return true;
  }

  bool verifyAssets() {
    const JsonValue* table = arrayMember(manifest, "assetTable");
    if (!table || table->items.empty()) return fail(RUNTIME_BANK_MALFORMED, "bank.json declares no assetTable");
    // Entries that are not objects are skipped, so a table holding nothing else passes here and
    // fails later, when a zone names an asset.
    for (const JsonValue& entry : table->items)
      if (entry.type == JSON_OBJECT && !verifyAsset(entry)) return false;
    return true;
  }

  void readPositionings() {
    for (const char* list : kLists) {
      const JsonValue* entries = arrayMember(manifest, list);
      if (!entries) continue;
      for (const JsonValue& entry : entries->items) {
        std::string id = entry.str("id", "");
        // Entries with no document are recorded as well, although selectInstrument will not choose
        // them.
        if (entry.type == JSON_OBJECT && !id.empty())
          load.bank.positionings.push_back({id, entry.str("name", ""), list});
      }
    }
  }

  // A bank document read whole, or nothing when the path is not a file of the bank.
  FileRead readDocument(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string resolved;
    // An escaping path and an absent file give the same result here, since readPreset drops the
    // preset either way. readInstrument must tell them apart and so resolves its path itself.
    if (resolveInsideBank(folder, path, resolved) != BankPath::Inside) return FileRead::Unreadable;
    return readWholeFile(resolved, kBankDocumentMaxBytes, bytes);
  }

  // A preset that cannot be read is dropped without a word.
  void readPreset(const JsonValue& entry) {
    StagedPreset preset;
    preset.id = entry.str("id", "");
    if (preset.id.empty()) return;
    preset.name = entry.str("name", "");
    // A preset with no name is shown under its id.
    if (preset.name.empty()) preset.name = preset.id;
    preset.instrument = entry.str("instrument", "");
    std::string document = entry.str("document", "");
    std::vector<uint8_t> bytes;
    JsonValue root;
    if (document.empty() || !pathIsContained(document) || readDocument(document, bytes) != FileRead::Ok ||
        !parseJsonDocument(bytes.data(), bytes.size(), root) || root.type != JSON_OBJECT)
      return;
    const JsonValue* params = root.find("params");
    if (!params || params->type != JSON_OBJECT) return;
    // Keeps finite numbers and passes over other members: {"a": 1, "b": "x"} yields just a. A
    // preset left with no parameters is dropped below.
    for (const auto& [name, value] : params->members)
      if (value.type == JSON_NUMBER && std::isfinite(value.number)) preset.params.emplace_back(name, value.number);
    if (!preset.params.empty()) load.bank.presets.push_back(std::move(preset));
  }

  void readPresets() {
    const JsonValue* presets = arrayMember(manifest, "presets");
    if (!presets) return;
    for (const JsonValue& entry : presets->items)
      if (entry.type == JSON_OBJECT) readPreset(entry);
  }

  bool selectInstrument(std::string& document) {
    StagedBank& bank = load.bank;
    for (const char* list : kLists) {
      const JsonValue* entries = arrayMember(manifest, list);
      if (!entries || entries->items.empty()) continue;
      for (const JsonValue& entry : entries->items) {
        if (entry.type != JSON_OBJECT) continue;
        std::string id = entry.str("id", "");
        // An empty request matches any id, including an entry that has none.
        if (!requested.empty() && id != requested) continue;
        document = entry.str("document", "");
        // A matching entry without a document does not end the search; a later entry or the other
        // list may still supply one.
        if (document.empty()) continue;
        bank.instrumentId = id;
        bank.instrumentName = entry.str("name", "");
        bank.instrumentList = list;
        return true;
      }
    }
    if (requested.empty()) return fail(RUNTIME_BANK_MALFORMED, kNoInstrument, true);
    std::string known;
    // Builds a comma-separated list such as "piano, drums" from the positionings, so
    // readPositionings must have run before this method.
    for (const StagedPositioning& p : bank.positionings) known += (known.empty() ? "" : ", ") + p.id;
    // The message is put together before fail runs, which matters because fail then empties the
    // bank whose id and positionings the text quotes.
    return fail(RUNTIME_BANK_INSTRUMENT_UNKNOWN,
                "bank " + bank.id + " has no instrument or kit " + quoted(requested) +
                    (bank.positionings.empty() ? std::string(" (the bank lists none)") : " (known: " + known + ")"),
                true);
  }

  bool readInstrument(const std::string& document, JsonValue& instrument) {
    if (!pathIsContained(document)) return fail(RUNTIME_BANK_MALFORMED, kNoInstrument);
    std::string resolved;
    BankPath where = resolveInsideBank(folder, document, resolved);
    if (where == BankPath::Escapes) return fail(RUNTIME_BANK_MALFORMED, kNoInstrument);
    std::vector<uint8_t> bytes;
    FileRead read = where == BankPath::Inside ? readWholeFile(resolved, kBankDocumentMaxBytes, bytes)
                                              : FileRead::Unreadable;
    if (read == FileRead::TooLarge)
      return fail(RUNTIME_BANK_TOO_LARGE, tooLarge("instrument document", kBankDocumentMaxBytes));
    if (read != FileRead::Ok) return fail(RUNTIME_BANK_MISSING, "instrument document missing: " + document);
    if (!parseJsonDocument(bytes.data(), bytes.size(), instrument) || instrument.type != JSON_OBJECT)
      return fail(RUNTIME_BANK_MALFORMED, "instrument document is not a JSON object");
    std::string format = instrument.str("format", "");
    if (format != kInstrumentFormat)
      return fail(RUNTIME_BANK_MALFORMED,
                  "instrument document format is " + quoted(format) + ", expected " + kInstrumentFormat);
    // Requiring a non-empty array here is what lets run dereference the "zones" member without
    // testing it again.
    const JsonValue* zones = arrayMember(instrument, "zones");
    if (!zones || zones->items.empty()) return fail(RUNTIME_BANK_MALFORMED, "instrument document declares no zones");
    return true;
  }

  // The order is fixed by what each step reads: the asset table needs the manifest, the
  // unknown-instrument message needs the positionings, and stageZones needs both the checked
  // assets and the chosen document. OK is set last, once the zones are staged.
  bool run() {
    if (!readManifest() || !verifyAssets()) return false;
    readPositionings();
    readPresets();
    std::string document;
    JsonValue instrument;
    if (!selectInstrument(document) || !readInstrument(document, instrument)) return false;
    if (!stageZones(*instrument.find("zones"), assets, capacity, load)) return false;
    load.outcome = RUNTIME_BANK_OK;
    load.message.clear();
    return true;
  }
};

} // namespace

RuntimeBankLoad loadRuntimeBank(const std::string& folder, uint64_t arenaCapacity, const std::string& instrument) {
  RuntimeBankLoad load;
  try {
    // The loader is a temporary that fills load by reference, so the manifest and the remaining
    // asset bytes are freed as soon as run returns.
    BankLoader{folder, arenaCapacity, instrument, load, {}, {}}.run();
  } catch (const std::bad_alloc&) {
    // Clearing the bank drops a half-built arena, so the caller never gets partial samples with
    // this outcome.
    failLoad(load, RUNTIME_BANK_TOO_LARGE, "out of memory while loading the bank", true);
  } catch (const std::length_error&) {
    // Containers throw length_error rather than bad_alloc when asked for more than max_size
    // elements; both are reported alike.
    failLoad(load, RUNTIME_BANK_TOO_LARGE, "out of memory while loading the bank", true);
  }
  return load;
}

} // namespace ostra
