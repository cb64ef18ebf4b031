// Factory voices from the host's program-change points: one queue entry per
// point, turned into the voice's values when its kernel block is sent.
#include "model/factory_presets.h"
#include "model/param_table.h"
#include "processor/kernel_engine.h"

namespace ostra {
namespace {

const double* voiceValues(uint32_t row) {
  return row < OSTRA_FACTORY_PRESET_COUNT ? OSTRA_FACTORY_PRESETS[row].values : nullptr;
}

}  // namespace

bool KernelEngine::pushProgram(int32_t row, int offset) {
  if (row < 0 || !voiceValues(static_cast<uint32_t>(row))) return false;
  return queueEvent(QueuedEvent{kProgramEvent, offset, static_cast<uint32_t>(row), 0.0, 0, 0, 0, 0, false});
}

int KernelEngine::applyProgram(const QueuedEvent& e, unsigned frame, int room) {
  const double* voice = voiceValues(e.id);
  if (voice == nullptr) return 0;
  // Only what differs from the kernel's values is sent (setting a value again
  // changes nothing there), so most voices fit the kernel's queue at this
  // frame whole. What does not fit waits for the next kernel block instead of
  // crowding out the notes that follow in this one.
  int sent = 0;
  bool leftOver = false;
  for (int id = 0; id < kEngineParamCount; ++id) {
    const double plain = ostra_param_to_plain(OSTRA_PARAMS[id], voice[id]);
    paramValues[id].store(plain, std::memory_order_relaxed);
    if (plain == publishedValues[id]) continue;
    if (sent < room) {
      pushProductParameter(static_cast<unsigned>(id), frame, plain, "queue");
      ++sent;
    } else {
      leftOver = true;
    }
  }
  if (leftOver) paramsDirty.store(true, std::memory_order_release);
  return sent;
}

void KernelEngine::storeProgram(const QueuedEvent& e) {
  const double* voice = voiceValues(e.id);
  if (voice == nullptr) return;
  for (int id = 0; id < kEngineParamCount; ++id)
    paramValues[id].store(ostra_param_to_plain(OSTRA_PARAMS[id], voice[id]), std::memory_order_relaxed);
}

}  // namespace ostra
