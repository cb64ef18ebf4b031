// Controller numbers a host asks MIDI mappings about.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

// 0..127 are MIDI control change numbers.
enum ControllerNumbers {
    kCtrlBankSelectMSB = 0,
    kCtrlModWheel = 1,
    kCtrlVolume = 7,
    kCtrlExpression = 11,
    kCtrlSustainOnOff = 64,
    kCtrlAllSoundsOff = 120,
    kCtrlAllNotesOff = 123,
    kAfterTouch = 128,
    kPitchBend = 129,
    kCountCtrlNumber,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132
};

} // namespace Steinberg::Vst
