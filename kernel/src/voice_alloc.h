// Held notes, note priority, voice groups, stealing, portamento and note-off.
#pragma once

#include "voice_state.h"

namespace ostra::kernel {

// Parameter readings shared by note handling and parameter setting.
int voiceMode(const VoiceEngineState& v);
int notePriority(const VoiceEngineState& v);
int polyphonyLimit(const VoiceEngineState& v);

void removeHeldNote(VoiceEngineState& v, int note);
int selectedHeldSlot(const VoiceEngineState& v);
int freeSlot(const VoiceEngineState& v);
// byLogicalId false: finished-voice sweep; true: hard cut of one logical voice.
void compactOrder(VoiceEngineState& v, bool byLogicalId, double logicalId);
double activeMonoLogicalId(const VoiceEngineState& v);
int firstSlotOfLogicalId(const VoiceEngineState& v, double logicalId);
void enforcePolyphonyLimit(VoiceEngineState& v, int reserve);
void createVoiceGroup(VoiceEngineState& v, double note, double velocity, double startNote, double glideFrames);
double portamentoFrames(const VoiceEngineState& v, bool legato);
void voiceRetarget(VoiceEngineState& v, int slot, double note, double frames);
void retargetMonoGroup(VoiceEngineState& v, double logicalId, double note, double frames);
void voiceNoteOff(VoiceEngineState& v, int slot);

// The mono and legato step: the sounding voice follows the held note that
// note priority selects (new attack in mode 1, retarget in mode 2).
void monoFollowSelection(VoiceEngineState& v, bool legato);

// First unreleased slot in the order playing this note, or -1.
int firstSoundingSlotOnNote(const VoiceEngineState& v, int note);

// Smallest logical id among the slots in the order (only unreleased ones when
// asked), skipping `except`; -1 when there is none.
double oldestLogicalId(const VoiceEngineState& v, bool unreleasedOnly, double except);

}  // namespace ostra::kernel
