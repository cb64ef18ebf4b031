// Note-on and note-off events in the three voice modes.
#include <cmath>

#include "knum.h"
#include "processor.h"
#include "voice_alloc.h"

namespace ostra::kernel {
namespace {

constexpr int kMaxRepeats = LYRANE_MAX_VOICES;

}  // namespace

// False means the event was refused before any state changed: a non-finite number or value, a note
// outside 0..127, or an unknown kind. The range is tested before rounding, so -0.4 is refused
// although it would round to 0.
bool handleEvent(ProcessorState& state, double kind, double number, double value) {
  if (!std::isfinite(number) || !std::isfinite(value)) return false;
  VoiceEngineState& v = *state.voice;
  if (kind == PROCESSOR_EVENT_NOTE_ON) {
    if (number < 0 || number > 127) return false;
    const int n = static_cast<int>(kRound(number));
    const double velocity = kClamp(value, 0, 1);
    // Read before the removal, so replaying the only held note still counts as having had a key
    // down.
    const int held = v.heldCount[0];
    removeHeldNote(v, n);
    // With the list full, the note is not recorded and no stamp is used up, but it still goes on
    // to the voice code below.
    if (v.heldCount[0] < LYRANE_MAX_HELD_NOTES) {
      const int at = v.heldCount[0];
      v.heldNotes[at] = n;
      v.heldVelocities[at] = velocity;
      v.heldStamps[at] = v.counters[COUNTER_NEXT_NOTE_STAMP];
      v.heldCount[0] = at + 1;
      v.counters[COUNTER_NEXT_NOTE_STAMP] += 1;
    }
    if (v.params[LYRANE_PARAM_LFO_SYNC] >= 0.5) v.lfo[LFO_PHASE] = kPi;
    v.counters[COUNTER_ELAPSED_FRAMES] = 0;
    if (voiceMode(v) == 0) {
      for (int r = 0; r < kMaxRepeats; ++r) {
        const int slot = firstSoundingSlotOnNote(v, n);
        if (slot < 0) break;
        compactOrder(v, true, v.slotLogicalId[slot]);
      }
      enforcePolyphonyLimit(v, 1);
      createVoiceGroup(v, n, velocity, n, 0);
    } else {
      monoFollowSelection(v, held > 0);
    }
    return true;
  }
  if (kind == PROCESSOR_EVENT_NOTE_OFF) {
    if (number < 0 || number > 127) return false;
    const int n = static_cast<int>(kRound(number));
    removeHeldNote(v, n);
    if (voiceMode(v) == 0) {
      for (int k = 0; k < v.orderLength[0]; ++k) {
        const int slot = v.order[k];
        if (v.slotReleased[slot] == 0 && v.slotNote[slot] == n) voiceNoteOff(v, slot);
      }
      return true;
    }
    const double x = activeMonoLogicalId(v);
    // In the mono modes a release happens only once no key is held.
    if (v.heldCount[0] > 0) {
      monoFollowSelection(v, true);
    } else if (x >= 0) {
      // No break after a match: every unreleased slot sharing the logical id is released.
      for (int k = 0; k < v.orderLength[0]; ++k) {
        const int slot = v.order[k];
        if (v.slotLogicalId[slot] == x && v.slotReleased[slot] == 0) voiceNoteOff(v, slot);
      }
    }
    return true;
  }
  return false;
}

}  // namespace ostra::kernel
