// The audio processor: setup, bus arrangements and the per-block call.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst {

// Declarations are enough, as ProcessData holds only pointers to these types.
class IEventList;
class IParameterChanges;
struct ProcessContext;

namespace PlugType {
static const CString kInstrument = "Instrument";
static const CString kInstrumentSynth = "Instrument|Synth";
static const CString kInstrumentSampler = "Instrument|Sampler";
static const CString kFx = "Fx";
} // namespace PlugType

// Values for the classFlags field of PClassInfo2 and PClassInfoW.
enum ComponentFlags { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

enum SymbolicSampleSizes { kSample32 = 0, kSample64 };
enum ProcessModes { kRealtime = 0, kPrefetch, kOffline };

static const uint32 kNoTail = 0;
// A marker, not a length: adding to it in uint32 arithmetic would wrap around to a small number.
static const uint32 kInfiniteTail = kMaxInt32u;

// Unlike ProcessData, the fields have no default values, so whoever declares one must fill in all
// four.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    // An upper limit for numSamples in process(); buffers are sized from it, but a block may be
    // shorter.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels = 0;
    // Channels 0 and 1 both silent give 3. Build the mask from a 64-bit one, since shifting a
    // plain int fails from channel 31 upward.
    uint64 silenceFlags = 0; // bit n set: channel n is silent
    // Both members share the same storage, and symbolicSampleSize in ProcessData tells which one
    // is valid. Reading the other would treat samples as the wrong type.
    union {
        Sample32** channelBuffers32 = nullptr;
        Sample64** channelBuffers64;
    };
};

struct ProcessData {
    int32 processMode = 0;
    // Must match the size agreed in ProcessSetup, because it selects the union member in each bus.
    int32 symbolicSampleSize = kSample32;
    int32 numSamples = 0;
    int32 numInputs = 0;
    int32 numOutputs = 0;
    // Points at numInputs entries, as outputs does at numOutputs; each entry then carries its own
    // channel count.
    AudioBusBuffers* inputs = nullptr;
    AudioBusBuffers* outputs = nullptr;
    // This and the pointers below start out null, so a processor must check each before using it.
    IParameterChanges* inputParameterChanges = nullptr;
    IParameterChanges* outputParameterChanges = nullptr;
    IEventList* inputEvents = nullptr;
    IEventList* outputEvents = nullptr;
    ProcessContext* processContext = nullptr;
};

class IAudioProcessor : public FUnknown {
public:
    // The two arrays hold numIns and numOuts entries, one arrangement for each bus.
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    // Comes before processing starts, so memory for the largest block can be allocated here and
    // not in process().
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    // Counted in samples, with kNoTail and kInfiniteTail as the two special answers.
    virtual uint32 PLUGIN_API getTailSamples() = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IAudioProcessor, 0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D)

class IProcessContextRequirements : public FUnknown {
public:
    // Bits to be combined: tempo and transport state together are 64 + 1024 = 1088.
    enum Flags {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10
    };
    // Returns the Flags bits for the ProcessContext fields the processor reads; 0 asks for none.
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;

    static const FUID iid;
};
DECLARE_CLASS_IID(IProcessContextRequirements, 0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0)

} // namespace Steinberg::Vst
