// The processor's component state: one state document.
#include <cctype>

#include "banks/hosted_bank.h"
#include "model/state_document.h"
#include "processor/ostra_processor.h"
#include "processor/state_stream.h"

namespace ostra {

using namespace Steinberg;

namespace {

// Accepts exactly 64 hex digits in either case, so separators and dots are refused, and so is
// empty text. The cast matters because isxdigit is undefined for negative char values.
bool isHexDigest(const char* text) {
  int n = 0;
  for (; text[n] != '\0'; ++n)
    if (!std::isxdigit(static_cast<unsigned char>(text[n]))) return false;
  return n == 64;
}

}  // namespace

tresult PLUGIN_API OstraProcessor::getState(IBStream* stream) {
  if (stream == nullptr) return kResultFalse;
  if (engine.realtimeDiagnosticsPending()) sendRuntimeDiagnostics(false);

  double values[kEngineParamCount];
  for (int i = 0; i < kEngineParamCount; ++i) values[i] = engine.paramValue(static_cast<unsigned>(i));

  BankStateRefOut bankRef;
  const StagedBank* bank = engine.heldBank();
  // A held bank without a recorded source gets no reference, since a later recall would not know
  // where it came from.
  const bool withBank = bank != nullptr && !bankSource.empty();
  if (withBank) {
    // These pointers borrow from the bank and the member strings, so neither may change before
    // writeStateJson() below has used them.
    bankRef.id = bank->id.c_str();
    bankRef.bankVersion = bank->version.c_str();
    bankRef.sha256 = bank->sha256.c_str();
    bankRef.source = bankSource.c_str();
    bankRef.locator = bankLocator.c_str();
    if (!bank->instrumentId.empty()) bankRef.instrument = bank->instrumentId.c_str();
    if (!bankPresetId.empty()) bankRef.presetId = bankPresetId.c_str();
  }
  const std::string text = writeStateJson(values, engine.variation(), ccMapPresent ? &ccMap : nullptr, 0, 0,
                                          withBank ? &bankRef : nullptr, engine.currentPadOverrides(), nullptr);
  return writeWholeStream(stream, text) ? kResultOk : kResultFalse;
}

// Nothing is changed until the stream has been read and parsed, so an unreadable document leaves
// the present state as it was. After that, parameters, variation and controller map are applied
// where the document has them, and the bank comes last.
tresult PLUGIN_API OstraProcessor::setState(IBStream* stream) {
  if (stream == nullptr) return kResultFalse;
  std::string text;
  if (!readWholeStream(stream, text)) return kResultFalse;
  StateChunk chunk;
  if (!parseStateJson(text.data(), text.size(), chunk)) return kResultFalse;

  for (int id = 0; id < kEngineParamCount; ++id)
    if (chunk.present[id] != 0) engine.setParamValue(static_cast<unsigned>(id), chunk.values[id]);
  if (chunk.variation >= 0) engine.setVariation(chunk.variation);
  if (chunk.ccMapPresent != 0) {
    ccMap = chunk.ccMap;
    ccMapPresent = true;
  }
  engine.publishSamplerPadOverrides(chunk.pads);

  const bool recall = chunk.bankPresent != 0 && chunk.bankLocatorPresent != 0 && chunk.bankLocator[0] != '\0' &&
                      std::string(chunk.bankSource) != "embedded";
  if (recall) {
    // A hosted bank is looked up in the cache by digest: root "/cache" gives "/cache/" plus the 64
    // digits. Without a cache root or a valid digest, the stored locator is tried.
    std::string folder = chunk.bankLocator;
    const std::string cacheRoot = hostedBankCacheRoot();
    // only a well-formed digest ever becomes part of a path
    if (std::string(chunk.bankSource) == "hosted" && !cacheRoot.empty() && isHexDigest(chunk.bankSha256))
      folder = cacheRoot + "/" + chunk.bankSha256;
    std::string message;
    if (loadRuntimeBankFromPath(folder, chunk.bankSource, chunk.bankInstrument, message) == RUNTIME_BANK_OK) {
      bankSource = chunk.bankSource;
      // Keeps the locator as stored, not the cache folder, so saving again writes the same
      // reference.
      bankLocator = chunk.bankLocator;
      bankPin = chunk.bankSha256;
      bankInstrument = chunk.bankInstrument;
      return kResultOk;
    }
    // The recall failed, so the facts are dropped and the next save won't claim this bank.
    bankSource.clear();
    bankLocator.clear();
    bankPin.clear();
    bankInstrument.clear();
  }
  // After a failed recall bankLocator is already empty, but the document's locator flag still
  // brings control here to withdraw the runtime bank.
  if (!bankLocator.empty() || chunk.bankLocatorPresent != 0) engine.publishRuntimeBank(nullptr);
  engine.recallSampleBank(chunk);
  return kResultOk;
}

}  // namespace ostra
