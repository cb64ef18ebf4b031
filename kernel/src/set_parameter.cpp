// Storing a parameter value, with the two changes that cannot wait for the
// next note: a hand-over into a mono mode and a new polyphony limit.
#include <cmath>

#include "processor.h"
#include "voice_alloc.h"

namespace ostra::kernel {
namespace {

// Into mono or legato: keep (or start) the one voice of the selected note.
void handOverToOneVoice(VoiceEngineState& v) {
  const int sel = selectedHeldSlot(v);
  if (sel < 0) {
    for (int k = 0; k < v.orderLength[0]; ++k) voiceNoteOff(v, v.order[k]);
    return;
  }
  const int n = v.heldNotes[sel];
  const int kept = firstSoundingSlotOnNote(v, n);
  const double keep = kept >= 0 ? v.slotLogicalId[kept] : -1;
  for (int r = 0; r < LYRANE_MAX_VOICES; ++r) {
    const double oldest = oldestLogicalId(v, true, keep);
    if (oldest < 0) break;
    compactOrder(v, true, oldest);
  }
  if (keep < 0) createVoiceGroup(v, n, v.heldVelocities[sel], n, 0);
}

}  // namespace

bool setParameterAt(ProcessorState& state, int index, double value) {
  if (index < 0 || index >= LYRANE_PARAM_COUNT) return false;
  if (!std::isfinite(value)) return false;
  VoiceEngineState& v = *state.voice;
  const int modeBefore = voiceMode(v);
  v.params[index] = value;
  if (index == LYRANE_PARAM_VOICE_MODE) {
    const int mode = voiceMode(v);
    if (mode != modeBefore && mode != 0) handOverToOneVoice(v);
  }
  if (index == LYRANE_PARAM_VOICE_POLYPHONY) enforcePolyphonyLimit(v, 0);
  return true;
}

}  // namespace ostra::kernel
