// Types shared by the audio plug-in interfaces.
#pragma once

#include "pluginterfaces/base/ftypes.h"

namespace Steinberg::Vst {

using TChar = char16;
using String128 = TChar[128];
using CString = const char8*;

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ParamValue = double;
using ParamID = uint32;
using ProgramListID = int32;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;
using ColorSpec = uint32;
using KnobMode = int32;

using Sample32 = float;
using Sample64 = double;
using SampleRate = double;

using SpeakerArrangement = uint64;
using Speaker = uint64;

// Has all 32 bits set and so lies above kMaxParamId, which keeps it from matching an id in the
// plug-in's range.
static const ParamID kNoParamId = 0xFFFFFFFF;
static const ParamID kMinParamId = 0;
// Plug-in ids stay within the lower half of the 32-bit range; the upper half is left to the host.
// An id made by hashing must therefore have its top bit cleared.
static const ParamID kMaxParamId = 0x7FFFFFFF;

static const CString kVstVersionString = "VST 3.8.1";

} // namespace Steinberg::Vst
