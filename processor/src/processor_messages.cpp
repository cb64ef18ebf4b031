// Messages from the controller, and loading a runtime bank on request.
#include <cstring>

#include "banks/bank_loader.h"
#include "banks/runtime_bank_text.h"
#include "model/message_ids.h"
#include "model/pad_overrides.h"
#include "pluginterfaces/base/smartpointer.h"
#include "processor/ostra_processor.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The binary "json" attribute; false when it is missing or has no data.
bool jsonPayload(IMessage* message, const char*& bytes, std::size_t& length) {
  // Hands out a view into the attribute's own data, without a copy or a terminating zero. The
  // callers in notify() parse it or copy it into a string before they return, and length is the
  // sole end marker.
  IAttributeList* attributes = message->getAttributes();
  if (attributes == nullptr) return false;
  const void* data = nullptr;
  uint32 size = 0;
  if (attributes->getBinary(kAttrJson, data, size) != kResultOk || data == nullptr) return false;
  bytes = static_cast<const char*>(data);
  length = size;
  return true;
}

}  // namespace

// Loads the bank from the folder, then publishes it to the engine. A failed load returns before
// publishing, so the engine keeps the bank it had. The source goes into the failure record alone;
// the caller updates the bank fields after success.
RuntimeBankOutcome OstraProcessor::loadRuntimeBankFromPath(const std::string& folder, const std::string& source,
                                                           const std::string& instrument, std::string& message) {
  RuntimeBankLoad load = loadRuntimeBank(folder, 0, instrument);
  message = load.message;
  if (load.outcome != RUNTIME_BANK_OK) {
    engine.recordRuntimeBankFailure(static_cast<RuntimeBankOutcome>(load.outcome), message.c_str(), source.c_str());
    sendRuntimeDiagnostics(false);
    return static_cast<RuntimeBankOutcome>(load.outcome);
  }
  auto bank = std::make_shared<const StagedBank>(std::move(load.bank));
  // The load itself succeeded here, so a refusal by the engine gets its own message and outcome,
  // replacing the text the loader returned.
  if (engine.publishRuntimeBank(bank)) return RUNTIME_BANK_OK;
  message = "the engine refused the staged bank (arena capacity)";
  engine.recordRuntimeBankFailure(RUNTIME_BANK_TOO_LARGE, message.c_str(), source.c_str());
  sendRuntimeDiagnostics(false);
  return RUNTIME_BANK_TOO_LARGE;
}

void OstraProcessor::answerRuntimeBankRequest(const char* bytes, std::size_t length) {
  RuntimeBankRequest request = parseRuntimeBankRequest(bytes, length);
  if (request.source.empty()) request.source = "user-folder";
  std::string message;
  // A request without a folder skips the load and is answered with this outcome, so the controller
  // gets a reply in that case too.
  RuntimeBankOutcome outcome = RUNTIME_BANK_MISSING;
  if (!request.folder.empty())
    outcome = loadRuntimeBankFromPath(request.folder, request.source, request.instrument, message);
  // Read after the load, so that on success the pointer describes the bank just published.
  const StagedBank* bank = engine.heldBank();
  // The saved facts change on success alone. After a failure they still describe the earlier bank,
  // which getState() goes on writing.
  if (outcome == RUNTIME_BANK_OK) {
    bankSource = request.source;
    bankLocator = request.folder;
    bankPin = request.pin;
    bankInstrument = bank != nullptr ? bank->instrumentId : request.instrument;
  }
  const std::string reply =
      encodeRuntimeBankReply(runtimeBankOutcomeName(outcome), message, outcome == RUNTIME_BANK_OK ? bank : nullptr);
  sendJsonMessage(kMsgRuntimeBankResult, reply.data(), reply.size());
}

tresult PLUGIN_API OstraProcessor::notify(IMessage* message) {
  if (message == nullptr || message->getMessageID() == nullptr) return AudioEffect::notify(message);
  const char* id = message->getMessageID();
  const char* bytes = nullptr;
  std::size_t length = 0;

  if (std::strcmp(id, kMsgTransportPoll) == 0) {
    int64 reset = 0;
    IAttributeList* attributes = message->getAttributes();
    if (attributes != nullptr && attributes->getInt(kAttrReset, reset) == kResultOk && reset != 0)
      lastTransportValid = false;
    return kResultOk;
  }
  // Accepted without effect, which also keeps these ids from reaching the base class.
  if (std::strcmp(id, kMsgFeedDrain) == 0 || std::strcmp(id, kMsgResetCounters) == 0) return kResultOk;
  if (std::strcmp(id, kMsgPresetLoaded) == 0) {
    // A message without payload clears the preset id, and getState() then leaves it out of the
    // bank reference.
    bankPresetId = jsonPayload(message, bytes, length) ? std::string(bytes, length) : std::string();
    return kResultOk;
  }
  if (std::strcmp(id, kMsgLoadRuntimeBank) == 0) {
    if (jsonPayload(message, bytes, length)) answerRuntimeBankRequest(bytes, length);
    return kResultOk;
  }
  if (std::strcmp(id, kMsgPadOverrides) == 0) {
    // Parsed into a local first, so malformed text leaves the engine's present overrides in place.
    // The message still counts as handled.
    SamplerPadOverrides pads;
    if (jsonPayload(message, bytes, length) && parseSamplerPadOverridesJson(bytes, length, pads))
      engine.publishSamplerPadOverrides(pads);
    return kResultOk;
  }
  if (std::strcmp(id, kMsgStageResourceSlot) == 0) return kResultFalse;
  if (std::strcmp(id, kMsgCcMap) == 0) {
    CcMap map;
    if (jsonPayload(message, bytes, length) && parseCcMapJson(bytes, length, map)) {
      ccMap = map;
      // From now on getState() writes the map into the saved state.
      ccMapPresent = true;
    }
    return kResultOk;
  }
  return AudioEffect::notify(message);
}

}  // namespace ostra
