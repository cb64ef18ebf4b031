/*
 * Decides which voice slots sound, on which note, and when a slot is given back. A logical voice
 * is a group of unison slots sharing one id, and `order` lists the slots in use. createVoiceGroup
 * appends to that list, voiceNoteOff only starts the release, and compactOrder takes slots out,
 * either once their carriers have finished or at once by id. Ids count up from 1, so the smallest
 * is the oldest and -1 can mean none.
 */
#include "voice_alloc.h"

#include <cmath>

#include "knum.h"
#include "operator.h"
#include "tables.h"

namespace ostra::kernel {
namespace {

int roundedReading(double x, double lo, double hi, double fallback) {
  return static_cast<int>(kRound(kClamp(finiteOr(x, fallback), lo, hi)));
}

double clampedReading(double x, double lo, double hi) { return kClamp(finiteOr(x, 0), lo, hi); }

// Only enabled carriers are asked, since modulators are not mixed into the output. Stage 4 is past
// the last envelope stage, so a slot whose carriers are all disabled counts as finished straight
// away.
bool slotFinished(const VoiceEngineState& v, int slot) {
  const int a = v.slotAlgorithm[slot];
  const int carriers = ALGORITHM_OUTPUT_COUNT[static_cast<std::size_t>(a)];
  for (int k = 0; k < carriers; ++k) {
    const int i = slot * LYRANE_OPERATOR_COUNT +
                  ALGORITHM_OUTPUT_MIX[static_cast<std::size_t>(a * LYRANE_OPERATOR_COUNT + k)];
    if (v.opEnabled[i] != 0 && v.envStage[i] < LYRANE_ENVELOPE_STAGE_COUNT) return false;
  }
  return true;
}

// Unison slots count once, at their first unreleased place in the order: ids 5, 5, 6 give 2.
int countSoundingLogicalVoices(const VoiceEngineState& v) {
  int count = 0;
  const int length = v.orderLength[0];
  for (int k = 0; k < length; ++k) {
    const int slot = v.order[k];
    if (v.slotReleased[slot] != 0) continue;
    bool seen = false;
    for (int j = 0; j < k && !seen; ++j) {
      const int other = v.order[j];
      seen = v.slotReleased[other] == 0 && v.slotLogicalId[other] == v.slotLogicalId[slot];
    }
    if (!seen) ++count;
  }
  return count;
}

}  // namespace

// The mono and legato step: the voice follows the note that priority selects.
void monoFollowSelection(VoiceEngineState& v, bool legato) {
  const int sel = selectedHeldSlot(v);
  if (sel < 0) return;
  const double z = v.heldNotes[sel];
  const double vz = v.heldVelocities[sel];
  const double x = activeMonoLogicalId(v);
  int s = -1;
  if (x >= 0) {
    s = firstSlotOfLogicalId(v, x);
    // The voice already heads for this note, so neither a new attack nor a new glide starts.
    if (v.slotTargetNote[s] == z) return;
  }
  const double frames = portamentoFrames(v, legato);
  if (x >= 0 && voiceMode(v) == 2) {
    retargetMonoGroup(v, x, z, frames);
    return;
  }
  // Read before the cut below, because the new group may take over the same slot. Mid-glide this
  // is the fractional pitch reached so far, so the next glide continues from there.
  const double start = x >= 0 ? v.slotCurrentNote[s] : z;
  if (x >= 0) compactOrder(v, true, x);
  createVoiceGroup(v, z, vz, frames > 0 ? start : z, frames);
}

// 0 is polyphonic, 1 starts a new attack for each followed note, 2 moves the sounding voice
// without one.
int voiceMode(const VoiceEngineState& v) { return roundedReading(v.params[LYRANE_PARAM_VOICE_MODE], 0, 2, 0); }

int notePriority(const VoiceEngineState& v) {
  return roundedReading(v.params[LYRANE_PARAM_VOICE_NOTE_PRIORITY], 0, 2, 0);
}

// Counts logical voices, not slots: 12 voices of 4 unison slots can occupy 48.
int polyphonyLimit(const VoiceEngineState& v) {
  return roundedReading(v.params[LYRANE_PARAM_VOICE_POLYPHONY], 1, LYRANE_MAX_LOGICAL_VOICES, 1);
}

// Closes the gaps in place and keeps the order; `kept` never passes `i`, so no unread note is
// overwritten. Duplicates of the note all go.
void removeHeldNote(VoiceEngineState& v, int note) {
  int kept = 0;
  for (int i = 0; i < v.heldCount[0]; ++i) {
    if (v.heldNotes[i] == note) continue;
    v.heldNotes[kept] = v.heldNotes[i];
    v.heldVelocities[kept] = v.heldVelocities[i];
    v.heldStamps[kept] = v.heldStamps[i];
    ++kept;
  }
  v.heldCount[0] = kept;
}

// Returns an index into the held-note arrays, not a voice slot. Priority 0 takes the latest note,
// 1 the lowest, 2 the highest, and equal notes go to the later stamp. With 60, 57, 64, 62 pressed
// in that order, the choices are 62, 57 and 64.
int selectedHeldSlot(const VoiceEngineState& v) {
  const int count = v.heldCount[0];
  if (count == 0) return -1;
  const int priority = notePriority(v);
  int best = 0;
  for (int i = 1; i < count; ++i) {
    const bool later = v.heldStamps[i] > v.heldStamps[best];
    switch (priority) {
      case 0:
        if (later) best = i;
        break;
      case 1:
        if (v.heldNotes[i] < v.heldNotes[best] || (v.heldNotes[i] == v.heldNotes[best] && later)) best = i;
        break;
      default:
        if (v.heldNotes[i] > v.heldNotes[best] || (v.heldNotes[i] == v.heldNotes[best] && later)) best = i;
        break;
    }
  }
  return best;
}

int freeSlot(const VoiceEngineState& v) {
  for (int s = 0; s < LYRANE_MAX_VOICES; ++s)
    if (v.voiceActive[s] == 0) return s;
  return -1;
}

void compactOrder(VoiceEngineState& v, bool byLogicalId, double logicalId) {
  int kept = 0;
  const int length = v.orderLength[0];
  for (int k = 0; k < length && k < LYRANE_MAX_VOICES; ++k) {
    const int slot = v.order[k];
    // A cut by id takes released slots of that voice too; the sweep ignores logicalId.
    const bool drop = byLogicalId ? v.slotLogicalId[slot] == logicalId : slotFinished(v, slot);
    if (drop) {
      v.voiceActive[slot] = 0;
    } else {
      v.order[kept++] = slot;
    }
  }
  v.orderLength[0] = kept;
}

double oldestLogicalId(const VoiceEngineState& v, bool unreleasedOnly, double except) {
  double best = -1;
  for (int k = 0; k < v.orderLength[0]; ++k) {
    const int slot = v.order[k];
    if (unreleasedOnly && v.slotReleased[slot] != 0) continue;
    const double id = v.slotLogicalId[slot];
    if (id == except) continue;
    if (best < 0 || id < best) best = id;
  }
  return best;
}

int firstSoundingSlotOnNote(const VoiceEngineState& v, int note) {
  for (int k = 0; k < v.orderLength[0]; ++k) {
    const int slot = v.order[k];
    if (v.slotReleased[slot] == 0 && v.slotNote[slot] == note) return slot;
  }
  return -1;
}

double activeMonoLogicalId(const VoiceEngineState& v) {
  double best = -1;
  for (int k = 0; k < v.orderLength[0]; ++k) {
    const int slot = v.order[k];
    if (v.slotReleased[slot] == 0 && v.slotLogicalId[slot] > best) best = v.slotLogicalId[slot];
  }
  return best;
}

int firstSlotOfLogicalId(const VoiceEngineState& v, double logicalId) {
  for (int k = 0; k < v.orderLength[0]; ++k)
    if (v.slotLogicalId[v.order[k]] == logicalId) return v.order[k];
  return -1;
}

void enforcePolyphonyLimit(VoiceEngineState& v, int reserve) {
  if (voiceMode(v) != 0) return;
  const int limit = polyphonyLimit(v);
  // `reserve` leaves room for voices about to start: limit 8 with reserve 1 cuts down to 7.
  // Released voices are not counted and ring on.
  const int allowed = limit - reserve > 0 ? limit - reserve : 0;
  for (int n = 0; n < LYRANE_MAX_VOICES; ++n) {
    if (countSoundingLogicalVoices(v) <= allowed) return;
    compactOrder(v, true, oldestLogicalId(v, true, -1));
  }
}

void createVoiceGroup(VoiceEngineState& v, double note, double velocity, double startNote, double glideFrames) {
  const double id = v.counters[COUNTER_NEXT_LOGICAL_VOICE_ID];
  v.counters[COUNTER_NEXT_LOGICAL_VOICE_ID] += 1;
  const int n = roundedReading(v.params[LYRANE_PARAM_UNISON_VOICES], 1, LYRANE_MAX_UNISON_VOICES, 1);
  const double detune = clampedReading(v.params[LYRANE_PARAM_UNISON_DETUNE], 0, 50);
  const double spread = clampedReading(v.params[LYRANE_PARAM_UNISON_SPREAD], 0, 1);
  for (int k = 0; k < n; ++k) {
    // Spreads the slots evenly from -1 to 1: three give -1, 0, 1, so detune 10 becomes -10, 0, 10.
    // A single slot sits at 0, which also avoids dividing by zero.
    const double position = n > 1 ? 2.0 * k / (n - 1) - 1 : 0;
    int slot = freeSlot(v);
    if (slot < 0) {
      // With no slot free, the oldest logical voice is cut whole, released or not.
      compactOrder(v, true, oldestLogicalId(v, false, -1));
      slot = freeSlot(v);
      if (slot < 0) return;
    }
    initVoiceSlot(v, slot, id, note, velocity, detune * position, spread * position, n, startNote);
    v.order[v.orderLength[0]] = slot;
    v.orderLength[0] += 1;
    // Has to follow initVoiceSlot, because the glide step is worked out from the slot's current
    // note.
    voiceRetarget(v, slot, note, glideFrames);
  }
}

// Mode 1 glides on every change, mode 2 only when legato. The time is in seconds: 0.5 at 48000
// gives 24000 frames; 0 means jump.
double portamentoFrames(const VoiceEngineState& v, bool legato) {
  const int mode = roundedReading(v.params[LYRANE_PARAM_PORTAMENTO_MODE], 0, 2, 0);
  if (mode == 0 || (mode == 2 && !legato)) return 0;
  return kRound(clampedReading(v.params[LYRANE_PARAM_PORTAMENTO_TIME], 0, 2) * v.sampleRate);
}

void voiceRetarget(VoiceEngineState& v, int slot, double note, double frames) {
  v.slotNote[slot] = toI32(note);
  v.slotTargetNote[slot] = toI32(note);
  const int32_t count = toI32(kMax(0, kRound(frames)));
  v.slotGlideFrames[slot] = count;
  if (count > 0) {
    // The tick adds this step once per frame: 60 to 72 over 24000 frames is 0.0005. It sets the
    // exact target on the last frame, so rounding errors do not remain.
    v.slotGlideStep[slot] = (note - v.slotCurrentNote[slot]) / count;
  } else {
    v.slotCurrentNote[slot] = note;
    v.slotGlideStep[slot] = 0;
  }
}

void retargetMonoGroup(VoiceEngineState& v, double logicalId, double note, double frames) {
  for (int k = 0; k < v.orderLength[0]; ++k) {
    const int slot = v.order[k];
    if (v.slotLogicalId[slot] == logicalId && v.slotReleased[slot] == 0) voiceRetarget(v, slot, note, frames);
  }
}

// A second call does nothing, so a release under way is not restarted. The gates are cleared
// because stage 3 only runs with its gate at 0. The slot stays in the order until a compactOrder
// sweep finds its carriers done.
void voiceNoteOff(VoiceEngineState& v, int slot) {
  if (v.slotReleased[slot] != 0) return;
  v.slotReleased[slot] = 1;
  v.pitchGate[slot] = 0;
  pitchEnvelopeAdvance(v, slot, 3);
  for (int op = 0; op < LYRANE_OPERATOR_COUNT; ++op) {
    v.envGate[slot * LYRANE_OPERATOR_COUNT + op] = 0;
    dxEnvelopeAdvance(v, slot, op, 3);
  }
}

}  // namespace ostra::kernel
