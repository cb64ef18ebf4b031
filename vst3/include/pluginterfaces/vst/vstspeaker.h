// Speaker bits and the arrangements this plug-in family uses.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

namespace SpeakerArr {
inline int32 getChannelCount(SpeakerArrangement arr)
{
    int32 count = 0;
    for (; arr != 0; arr &= arr - 1)
        ++count;
    return count;
}
} // namespace SpeakerArr

const Speaker kSpeakerL = 1 << 0;
const Speaker kSpeakerR = 1 << 1;
const Speaker kSpeakerC = 1 << 2;
const Speaker kSpeakerLfe = 1 << 3;
const Speaker kSpeakerLs = 1 << 4;
const Speaker kSpeakerRs = 1 << 5;
const Speaker kSpeakerM = 1 << 19;

namespace SpeakerArr {
const SpeakerArrangement kEmpty = 0;
const SpeakerArrangement kMono = kSpeakerM;
const SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
} // namespace SpeakerArr

} // namespace Steinberg::Vst
