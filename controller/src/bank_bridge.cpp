// The bank control's way into the controller: page messages, host edits and
// the runtime bank and pad-override messages to the processor.
#include "controller/ostra_controller.h"

#include "banks/runtime_bank_text.h"
#include "model/message_ids.h"
#include "model/utf8_text.h"
#include "pluginterfaces/base/smartpointer.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Carries the bank control's requests outward: text to the page, parameter edits to the host, and
// messages to the processor. Each message is allocated through the controller, filled with a
// binary payload under kAttrJson and sent. The answer to a runtime bank request arrives later, in
// the controller's notify, which passes it to bankControl. Selecting a preset also updates the
// controller's own preset record and lifecycle log.
void OstraController::BankBridge::sendBankJson(const std::string& text) { controller.sendToUi(text); }

void OstraController::BankBridge::editParam(uint32_t id, double plain) {
  if (id >= OSTRA_PARAM_COUNT) return;
  const double n = ostra_param_normalize(OSTRA_PARAMS[id], plain);
  // The new value is stored before performEdit, so a host that reads the parameter back from
  // inside that call finds it. All three edit calls use the same id, and the range check above
  // keeps the gesture from opening for an unknown one.
  controller.beginEdit(id);
  controller.EditControllerEx1::setParamNormalized(id, n);
  controller.sendParamChanged(id, n);
  controller.performEdit(id, n);
  controller.toldHost(id, n);
  controller.endEdit(id);
}

double OstraController::BankBridge::readParam(uint32_t id) const { return controller.plainValue(id); }

void OstraController::BankBridge::requestRuntimeBank(const std::string& source, const std::string& directory,
                                                     const std::string& sha256, const std::string& instrument) {
  // newMessage hands over a reference; owned takes it without adding another, so every return path
  // releases the message.
  IPtr<IMessage> message = owned(controller.newMessage(kMsgLoadRuntimeBank));
  if (!message) {
    // as if the processor had answered: the folder cannot be reached
    controller.bankControl.adoptRuntimeBankReply("missing\n" + directory);
    return;
  }
  IAttributeList* attributes = message->getAttributes();
  if (!attributes) return;
  const std::string request = writeRuntimeBankRequest({source, directory, sha256, instrument});
  attributes->setBinary(kAttrJson, request.data(), static_cast<uint32>(request.size()));
  controller.sendMessage(message);
}

bool OstraController::BankBridge::applyPadOverrides(const SamplerPadOverrides& pads) {
  IPtr<IMessage> message = owned(controller.newMessage(kMsgPadOverrides));
  if (!message) return false;
  IAttributeList* attributes = message->getAttributes();
  if (!attributes) return false;
  std::string document;
  writeSamplerPadOverridesJson(document, pads);
  attributes->setBinary(kAttrJson, document.data(), static_cast<uint32>(document.size()));
  // True means the send returned kResultOk; it does not say that the processor has used the
  // overrides.
  return controller.sendMessage(message) == kResultOk;
}

bool OstraController::BankBridge::pickFolder(std::string& path, std::string& error) {
  return pickBankFolder(path, error);
}

void OstraController::BankBridge::notePresetSelected(const std::string& id, const std::string& name) {
  PresetStateFacts& facts = controller.presetState;
  // Only these stored copies are cut to their field size; the event and the message below carry
  // the full id.
  copyTextCut(facts.currentId, sizeof facts.currentId, id);
  copyTextCut(facts.currentName, sizeof facts.currentName, name);
  DiagnosticLifecycleEvent& e = controller.recordLifecycle(DiagnosticLifecycleKind::presetLoaded);
  e.addString("id", id.c_str());
  e.addString("name", name.c_str());
  e.addString("origin", "bank");
  controller.publishLastLifecycle();
  controller.sendPresetState();

  IPtr<IMessage> message = owned(controller.newMessage(kMsgPresetLoaded));
  if (!message) return;
  if (IAttributeList* attributes = message->getAttributes())
    attributes->setBinary(kAttrJson, id.empty() ? "" : id.data(), static_cast<uint32>(id.size()));
  controller.sendMessage(message);
}

} // namespace ostra
