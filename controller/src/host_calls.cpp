// What the controller owes the component handler (a voice's edits, restarts),
// delivered on a later turn of the host's run loop: hosts call us with their
// own locks held, and take the same locks in their handler.
#include "controller/ostra_controller.h"

#include "float_precision.h"

#include "base/source/runloophandler.h"
#include "model/plugin_ids.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstdio>

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The shortest interval every loop takes (some refuse 0): "on the next turn".
constexpr Linux::TimerInterval kNextTurnMs = 1;

} // namespace

// A one-shot timer: registered when work is queued, unregistered when it fires.
class HostCallTimer : public RunLoopHandler<Linux::ITimerHandler> {
public:
  explicit HostCallTimer(OstraController& owner) : controller(&owner) {}

  void PLUGIN_API onTimer() override {
    disarm();
    if (controller) controller->deliverHostCalls();
  }

  void arm(Linux::IRunLoop* on) {
    if (loop || !on) return;
    if (on->registerTimer(this, kNextTurnMs) == kResultOk) loop = on;
  }

  void disarm() {
    if (!loop) return;
    const IPtr<Linux::IRunLoop> from = loop;
    loop = nullptr;
    from->unregisterTimer(this); // the controller's reference keeps this object alive
  }

  OstraController* controller;

private:
  ~HostCallTimer() override = default;
  IPtr<Linux::IRunLoop> loop;
};

bool OstraController::hostCallsPending() const {
  return pendingHostCalls.foreignProgram.load(std::memory_order_acquire) >= 0 ||
         pendingHostCalls.voiceEdits.load(std::memory_order_acquire) ||
         pendingHostCalls.restartFlags.load(std::memory_order_acquire) != 0 ||
         pendingHostCalls.programNotice.load(std::memory_order_acquire) >= 0;
}

bool OstraController::hostUntold(uint32_t id) {
  return id < OSTRA_PARAM_COUNT && !sameAtFloatPrecision(getParamNormalized(id), hostValues[id]);
}

bool OstraController::hostLacksValues() {
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    if (hostUntold(id)) return true;
  return false;
}

bool OstraController::admitHostValue(ParamID tag, double value) {
  if (tag >= OSTRA_PARAM_COUNT) return true;
  // only while the telling is on its way: with no run loop the host cannot be
  // told, and its value (automation coming back, say) must not wait for one
  const bool tellingDue = hostCallsPending() && cadenceClockLoop(cadenceClock) != nullptr;
  if (tellingDue && sameAtFloatPrecision(value, hostValues[tag]) && hostUntold(tag)) return false;
  toldHost(tag, value);
  return true;
}

void OstraController::queueProgramNotice(int32_t row) {
  pendingHostCalls.programNotice.store(row, std::memory_order_release);
  scheduleHostCalls();
}

void OstraController::queueVoiceEdits() {
  pendingHostCalls.voiceEdits.store(true, std::memory_order_release);
  scheduleHostCalls();
}

void OstraController::queueRestart(uint32_t flags) {
  pendingHostCalls.restartFlags.fetch_or(flags, std::memory_order_acq_rel);
  scheduleHostCalls();
}

void OstraController::scheduleHostCalls() {
  // another thread must not touch the host's loop: the next cadence tick delivers
  if (deliveringHostCalls || !onMainThread()) return;
  Linux::IRunLoop* loop = cadenceClockLoop(cadenceClock);
  if (!loop) {
    if (!toldNoRunLoop)
      std::fprintf(stderr, "ostra-plugin-shell: the host has shown no run loop yet; the edits, restarts and "
                           "program changes it is owed wait for one\n");
    toldNoRunLoop = true;
    return;
  }
  if (!hostCallTimer) hostCallTimer = new HostCallTimer(*this);
  hostCallTimer->arm(loop);
}

void OstraController::absorbForeignProgram() {
  const int32_t row = pendingHostCalls.foreignProgram.exchange(-1, std::memory_order_acq_rel);
  if (row < 0) return;
  // the parameter object follows here; the value was read back as set from then on
  EditControllerEx1::setParamNormalized(kProgramChangeParamId, programValue.load(std::memory_order_acquire));
  applyFactoryPreset(static_cast<uint32_t>(row));
  // set on a processing thread (a MIDI program change): the host's box did not
  // follow. A host answering the notice of this very program changes nothing
  // it holds, and hears nothing more; the same program again after edits is
  // news to a host that marks its preset modified.
  if (row != hostBoxProgram || hostLacksValues()) queueProgramNotice(row);
}

void OstraController::supersedeVoiceCalls() {
  pendingHostCalls.voiceEdits.store(false, std::memory_order_release);
  pendingHostCalls.programNotice.store(-1, std::memory_order_release);
  if (hostLacksValues()) queueRestart(kParamValuesChanged);
}

void OstraController::deliverHostCalls() {
  if (deliveringHostCalls) return; // a handler calling back in waits for the next round
  deliveringHostCalls = true;
  if (hostCallTimer) hostCallTimer->disarm();
  absorbForeignProgram();
  const bool voice = pendingHostCalls.voiceEdits.exchange(false, std::memory_order_acq_rel);
  uint32_t flags = pendingHostCalls.restartFlags.exchange(0, std::memory_order_acq_rel);
  const int32_t notice = pendingHostCalls.programNotice.exchange(-1, std::memory_order_acq_rel);
  // a host that holds every value already learns nothing from either, and
  // some mark their preset modified for every edit; re-reading every value
  // costs some hosts a block of audio (they hold their process lock through it)
  const bool lacking = (voice || (flags & kParamValuesChanged)) && hostLacksValues();
  const bool edits = voice && lacking;
  if (edits || !lacking) flags &= ~static_cast<uint32_t>(kParamValuesChanged);
  // the values as they are now: a later host call may have changed some of the voice's
  if (edits) {
    for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
      beginEdit(id);
      performEdit(id, getParamNormalized(id));
      endEdit(id);
    }
  }
  for (uint32_t bit = 1; bit != 0 && bit <= flags; bit <<= 1) {
    if ((flags & bit) && componentHandler) componentHandler->restartComponent(static_cast<int32>(bit));
  }
  if (edits || (flags & kParamValuesChanged)) {
    // told, or asked to read every value again
    for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) toldHost(id, getParamNormalized(id));
  }
  if (notice >= 0) {
    hostBoxProgram = notice; // the host may answer from inside the call
    // the host reads the program back from its parameter, as it now stands
    notifyProgramListChange(static_cast<ProgramListID>(kProgramChangeParamId), notice);
  }
  deliveringHostCalls = false;
  if (hostCallsPending()) scheduleHostCalls();
}

void OstraController::dropHostCalls() {
  pendingHostCalls.foreignProgram.store(-1, std::memory_order_release);
  pendingHostCalls.voiceEdits.store(false, std::memory_order_release);
  pendingHostCalls.restartFlags.store(0, std::memory_order_release);
  pendingHostCalls.programNotice.store(-1, std::memory_order_release);
  if (!hostCallTimer) return;
  hostCallTimer->disarm();
  hostCallTimer->controller = nullptr;
  hostCallTimer->release();
  hostCallTimer = nullptr;
}

} // namespace ostra
