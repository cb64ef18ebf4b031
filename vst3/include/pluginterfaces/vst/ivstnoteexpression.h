// Note-expression event payloads (members of the event union).
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;

// Changes a property of a single sounding note instead of a whole channel. The noteId ties an
// event to the note-on that carried the same id, and typeId selects the property.
enum NoteExpressionTypeIDs : uint32 {
    kVolumeTypeID = 0,
    kPanTypeID,
    kTuningTypeID,
    kVibratoTypeID,
    kExpressionTypeID,
    kBrightnessTypeID,
    kTextTypeID,
    kPhonemeTypeID,
    kCustomStart = 100000,
    kCustomEnd = 200000,
    kInvalidTypeID = 0xFFFFFFFF
};

struct NoteExpressionValueEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    // Normalized to 0..1 whatever the type, so the receiver has to scale it to the property's own
    // range.
    NoteExpressionValue value;
};

struct NoteExpressionTextEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

} // namespace Steinberg::Vst
