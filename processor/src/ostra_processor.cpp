/*
 * Adapts the host's VST 3 calls to the kernel engine. Setup and activation both prepare the
 * engine, and a failure there sends the diagnostics and refuses the call. In process(), parameter
 * points and notes are first turned into engine queue entries, then the engine renders straight
 * into the host's output buffers, and the silence flags are taken from the finished samples.
 * Program-change points go through their own pass ahead of ordinary parameters.
 */
#include "processor/ostra_processor.h"

#include "model/plugin_ids.h"
#include "model/program_row.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Keeps the shift below the width of the 64-bit flags. Channels past this count are never marked
// silent.
constexpr int kMaxSilenceFlags = 63;

bool channelIsSilent(const float* channel, int32 frames) {
  if (channel == nullptr) return true;
  // The negated comparison makes NaN count as sound, while negative zero still counts as silence.
  for (int32 i = 0; i < frames; ++i)
    if (!(channel[i] == 0.0f)) return false;
  return true;
}

}  // namespace

OstraProcessor::OstraProcessor() {
  setControllerClass(FUID(kControllerUidParts[0], kControllerUidParts[1], kControllerUidParts[2],
                          kControllerUidParts[3]));
}

OstraProcessor::~OstraProcessor() = default;

FUnknown* OstraProcessor::createInstance(void* /*context*/) {
  // The cast picks one of several FUnknown bases; a direct conversion would be ambiguous.
  return static_cast<IAudioProcessor*>(new OstraProcessor());
}

tresult PLUGIN_API OstraProcessor::initialize(FUnknown* context) {
  tresult result = AudioEffect::initialize(context);
  if (result != kResultOk) return result;
  addAudioOutput(u"Stereo Out", SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
  // Bus counts come from the engine, so the host sees event buses only where the engine has a
  // route for them.
  for (int i = 0; i < engine.eventInputCount(); ++i) addEventInput(u"Event In", 1, kMain, BusInfo::kDefaultActive);
  for (int i = 0; i < engine.eventOutputCount(); ++i) addEventOutput(u"Event Out", 1, kMain, BusInfo::kDefaultActive);
  return kResultOk;
}

tresult PLUGIN_API OstraProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts) {
  // The only layout accepted is no audio input and one stereo output. Anything else is refused
  // before the base class stores it.
  if (numIns != 0 || numOuts != 1 || outputs == nullptr || outputs[0] != SpeakerArr::kStereo) return kResultFalse;
  tresult result = AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
  if (result != kResultOk) return result;
  refreshHostFacts();
  return kResultOk;
}

tresult PLUGIN_API OstraProcessor::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API OstraProcessor::getLatencySamples() { return engine.latencySamples(); }

tresult PLUGIN_API OstraProcessor::setupProcessing(ProcessSetup& setup) {
  tresult result = AudioEffect::setupProcessing(setup);
  if (result != kResultOk) return result;
  if (!engine.setup(setup.sampleRate, setup.maxSamplesPerBlock)) {
    sendRuntimeDiagnostics(true);
    return kResultFalse;
  }
  refreshHostFacts();
  return kResultOk;
}

tresult PLUGIN_API OstraProcessor::setActive(TBool state) {
  // Activation sets the engine up again from the stored setup, so playing starts with an empty
  // queue and a new kernel. It comes before the base class call, so a failure leaves the component
  // inactive. Deactivation leaves the engine alone.
  if (state && !engine.setup(processSetup.sampleRate, processSetup.maxSamplesPerBlock)) {
    sendRuntimeDiagnostics(true);
    return kResultFalse;
  }
  tresult result = AudioEffect::setActive(state);
  if (result != kResultOk) return result;
  refreshHostFacts();
  if (state) transportCounter = 0;
  lastTransportValid = false;
  return kResultOk;
}

tresult PLUGIN_API OstraProcessor::process(ProcessData& data) {
  if (data.symbolicSampleSize != kSample32) return kResultFalse;
  // Parameters are queued before notes. The engine's queue sort keeps entries with equal keys in
  // the order they were pushed, so swapping these calls could change what happens at a shared
  // offset.
  queueParameterChanges(data.inputParameterChanges);
  queueNoteEvents(data.inputEvents);

  if (data.numSamples <= 0) {
    // a parameter flush: store the values now, send them with the next samples
    engine.processBlock(nullptr, 0, nullptr, 0, 0);
    // Only parameter points are queued a second time, not the notes. A flush may come without
    // output buffers, so this branch has to stay ahead of the output checks.
    queueParameterChanges(data.inputParameterChanges);
    return kResultOk;
  }
  if (data.numOutputs < 1 || data.outputs == nullptr) return kResultFalse;
  AudioBusBuffers& out = data.outputs[0];
  if (out.channelBuffers32 == nullptr || out.numChannels < 1) return kResultFalse;
  const float* const* inputs = nullptr;
  int numInputs = 0;
  if (data.numInputs >= 1 && data.inputs != nullptr) {
    inputs = data.inputs[0].channelBuffers32;
    numInputs = data.inputs[0].numChannels;
  }
  engine.processBlock(inputs, numInputs, out.channelBuffers32, out.numChannels, data.numSamples);

  uint64 flags = 0;
  const int32 flagged = out.numChannels < kMaxSilenceFlags ? out.numChannels : kMaxSilenceFlags;
  // One bit per channel, lowest first: a stereo block with only the right channel silent gives 2.
  for (int32 c = 0; c < flagged; ++c)
    if (channelIsSilent(out.channelBuffers32[c], data.numSamples)) flags |= uint64(1) << c;
  out.silenceFlags = flags;
  // A failed block still has its flags set, and the failure reaches the host through the result
  // alone.
  return engine.lastBlockFailed() ? kResultFalse : kResultOk;
}

void OstraProcessor::queueParameterChanges(IParameterChanges* changes) {
  if (changes == nullptr) return;
  const int32 count = changes->getParameterCount();
  // voices first: at the same offset a parameter's own point wins over the voice
  for (int32 i = 0; i < count; ++i) queueProgramChanges(changes->getParameterData(i));
  // The second pass takes ordinary parameters and skips ids beyond the engine's table. A point
  // that cannot be read is left out without losing the others in its queue.
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    const int32 points = queue->getPointCount();
    if (points < 1 || id >= static_cast<ParamID>(kEngineParamCount)) continue;
    for (int32 j = 0; j < points; ++j) {
      int32 offset = 0;
      ParamValue value = 0;
      if (queue->getPoint(j, offset, value) == kResultOk) engine.pushParamNormalized(id, value, offset);
    }
  }
}

// The first pass hands over every queue unchecked, so null and foreign ids are turned away here.
// Each readable point that selects a row becomes its own entry, so one block can change voices
// several times.
void OstraProcessor::queueProgramChanges(IParamValueQueue* queue) {
  if (queue == nullptr || queue->getParameterId() != kProgramChangeParamId) return;
  const int32 points = queue->getPointCount();
  for (int32 j = 0; j < points; ++j) {
    int32 offset = 0;
    ParamValue value = 0;
    if (queue->getPoint(j, offset, value) != kResultOk) continue;
    const int32_t row = programRowForValue(value);  // the controller's rule: NaN selects nothing
    if (row >= 0) engine.pushProgram(row, offset);
  }
}

void OstraProcessor::queueNoteEvents(IEventList* events) {
  if (events == nullptr) return;
  const int32 count = events->getEventCount();
  for (int32 i = 0; i < count; ++i) {
    Event e{};
    if (events->getEvent(i, e) != kResultOk) continue;
    // A negative bus index is treated as bus 0, which also keeps the cast to unsigned from
    // producing a huge route number.
    const unsigned route = engine.eventRouteForInput(static_cast<unsigned>(e.busIndex > 0 ? e.busIndex : 0));
    if (e.type == Event::kNoteOffEvent) {
      engine.pushNoteOff(e.noteOff.pitch, e.sampleOffset, route, static_cast<unsigned>(e.noteOff.channel));
    } else if (e.type == Event::kNoteOnEvent) {
      // A note-on with velocity 0 is a note-off by MIDI custom. NaN also fails this test and
      // releases the key instead of starting a note.
      if (e.noteOn.velocity > 0)
        engine.pushNoteOn(e.noteOn.pitch, e.noteOn.velocity, e.sampleOffset, route,
                          static_cast<unsigned>(e.noteOn.channel));
      else
        engine.pushNoteOff(e.noteOn.pitch, e.sampleOffset, route, static_cast<unsigned>(e.noteOn.channel));
    }
  }
}

void OstraProcessor::drainMidiOutputEvents(IEventList* /*outputEvents*/) {
  // the processor declares no event output and the engine produces no MIDI
}

}  // namespace ostra
