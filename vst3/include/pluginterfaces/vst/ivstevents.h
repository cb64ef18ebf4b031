// Timed events in a block (notes, data, expression) and the list that carries them.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstnoteexpression.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

// Pitch 0..127; tuning in cents; velocity 0..1; noteId -1 when the host gives none.
struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    // In sample frames, and only a hint: a note-off still ends the note.
    int32 length;
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    // Repeats the id of the note-on it ends; when that is -1, channel and pitch are what is left
    // to match the two.
    int32 noteId;
    float tuning;
};

struct DataEvent {
    uint32 size;
    uint32 type;
    // Points to memory the event does not own. Copying an Event copies this pointer and not the
    // bytes, so a receiver that needs them after the process call must copy them itself.
    const uint8* bytes;

    enum DataTypes { kMidiSysEx = 0 };
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    // Counts TChar units, not bytes.
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct LegacyMIDICCOutEvent {
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

// A tagged union: the header fields apply to each kind of event, while `type` tells which payload
// is present.
struct Event {
    int32 busIndex;
    // Counted from the start of the current block, so 0 is its first sample.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;

    enum EventFlags { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };

    enum EventTypes {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        // The largest value the 16-bit `type` field can hold.
        kLegacyMIDICCOutEvent = 65535
    };

    uint16 type;

    // The members share storage, so set `type` together with the matching member and read no
    // other: with kNoteOffEvent only noteOff is meaningful.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

class IEventList : public FUnknown {
public:
    virtual int32 PLUGIN_API getEventCount() = 0;
    // Copies the event into `e`.
    virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
    virtual tresult PLUGIN_API addEvent(Event& e) = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IEventList, 0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44)

} // namespace Steinberg::Vst
