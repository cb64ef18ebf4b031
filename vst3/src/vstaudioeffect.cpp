/*
 * Keeps a processor's audio and event buses and its processing setup. The add methods build buses
 * into four lists, which Component also reports to the host and empties on terminate; the getters
 * return checked, typed pointers into them. The arrangement calls go through those getters, so
 * they use the same bus order. Rendering is left to a derived class, since process returns
 * kNotImplemented here.
 */
#include "public.sdk/source/vst/vstaudioeffect.h"

namespace Steinberg::Vst {

namespace {

AudioBus* audioBusAt(BusList& list, int32 index)
{
    // A bad index gives null, which callers must handle; without this test -1 would become a huge
    // size_t below.
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return nullptr;
    return FCast<AudioBus>(list[static_cast<size_t>(index)].get());
}

EventBus* eventBusAt(BusList& list, int32 index)
{
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return nullptr;
    return FCast<EventBus>(list[static_cast<size_t>(index)].get());
}

// The list takes over the new object's first reference, so the returned pointer is borrowed and
// must not be released by the caller. Arguments follow the constructors' order: the arrangement or
// channel count goes last, although the add methods take it second.
template <class B, class... Args>
B* append(BusList& list, Args... args)
{
    auto* bus = new B(args...);
    list.emplace_back(owned<Bus>(bus));
    return bus;
}

} // namespace

// These values hold until setupProcessing replaces them: realtime, 32-bit samples, blocks of up to
// 1024 samples, 44100 Hz.
AudioEffect::AudioEffect() : processSetup{kRealtime, kSample32, 1024, 44100.0} {}

AudioBus* AudioEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    return append<AudioBus>(audioInputs, name, busType, flags, arr);
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    return append<AudioBus>(audioOutputs, name, busType, flags, arr);
}

AudioBus* AudioEffect::getAudioInput(int32 index)
{
    return audioBusAt(audioInputs, index);
}

AudioBus* AudioEffect::getAudioOutput(int32 index)
{
    return audioBusAt(audioOutputs, index);
}

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    return append<EventBus>(eventInputs, name, busType, flags, channels);
}

EventBus* AudioEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    return append<EventBus>(eventOutputs, name, busType, flags, channels);
}

EventBus* AudioEffect::getEventInput(int32 index)
{
    return eventBusAt(eventInputs, index);
}

EventBus* AudioEffect::getEventOutput(int32 index)
{
    return eventBusAt(eventOutputs, index);
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    // The argument checks all run before the first write, so a refused call changes no bus. A null
    // array is accepted where its count is 0.
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // Buses past numIns keep their arrangement: with two inputs and numIns 1, just input 0
    // changes.
    for (int32 i = 0; i < numIns; ++i) {
        if (AudioBus* bus = getAudioInput(i))
            bus->setArrangement(inputs[i]);
    }
    for (int32 i = 0; i < numOuts; ++i) {
        if (AudioBus* bus = getAudioOutput(i))
            bus->setArrangement(outputs[i]);
    }
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    // Stays null for an unknown direction as well as a bad index, so one test covers both and arr
    // is left untouched.
    AudioBus* bus = nullptr;
    if (dir == kInput)
        bus = getAudioInput(index);
    else if (dir == kOutput)
        bus = getAudioOutput(index);
    if (!bus)
        return kInvalidArgument;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup)
{
    processSetup.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    processSetup.processMode = setup.processMode;
    processSetup.sampleRate = setup.sampleRate;
    // Asked through the virtual call, so a derived class that accepts 64-bit samples there is
    // honoured here too. A refused size leaves the stored symbolicSampleSize as it was.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup.symbolicSampleSize = setup.symbolicSampleSize;
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing(TBool /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API AudioEffect::process(ProcessData& /*data*/)
{
    return kNotImplemented;
}

} // namespace Steinberg::Vst
