// An OstraProcessor as a host drives it: initialized with the test host's
// application, connected through a connection proxy to a peer that records
// what the processor sends, and processed into buffers the fixture owns.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/connection_proxy.h"
#include "host/host_application.h"
#include "host/memory_stream.h"
#include "host/messages.h"
#include "host/process_buffers.h"
#include "host/ref_counted.h"
#include "model/message_ids.h"
#include "model/param_table.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "processor/ostra_processor.h"

namespace ostra::proctest {

inline constexpr Steinberg::Vst::ParamID kMasterLevel = 151;

// One message as the peer received it. hasJson is kept apart from json so that a message with an
// empty payload can be told from one with no payload at all.
struct Sent {
  std::string id;
  bool hasJson = false;
  std::string json;
};

// Stands where the controller would.
class RecordingPeer : public host::RefCounted<Steinberg::Vst::IConnectionPoint> {
 public:
  Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
  // The message and its attribute list belong to the caller, so the id and the payload bytes are
  // copied here and stay readable after the message is released.
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override {
    Sent s;
    s.id = message->getMessageID() != nullptr ? message->getMessageID() : "";
    if (Steinberg::Vst::IAttributeList* a = message->getAttributes()) {
      const void* data = nullptr;
      Steinberg::uint32 size = 0;
      if (a->getBinary(kAttrJson, data, size) == Steinberg::kResultOk) {
        s.hasJson = true;
        // The payload is a counted block with no terminator, so the length has to be passed. Zero
        // bytes inside it survive.
        s.json.assign(static_cast<const char*>(data), size);
      }
    }
    sent.push_back(s);
    return Steinberg::kResultOk;
  }

  // Returns copies in the order of arrival, and an empty list when the id was not seen.
  std::vector<Sent> with(const std::string& id) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.id == id) out.push_back(s);
    return out;
  }

  std::vector<Sent> sent;
};

// A noteId of -1 is the VST 3 value for a note without an id. The value-initialized event leaves
// bus and channel at 0, so noteOff() with the same pitch matches this note by pitch and channel.
inline Steinberg::Vst::Event noteOn(Steinberg::int16 pitch, Steinberg::int32 offset, float velocity = 0.8f) {
  Steinberg::Vst::Event e{};
  e.type = Steinberg::Vst::Event::kNoteOnEvent;
  e.sampleOffset = offset;
  e.noteOn.pitch = pitch;
  e.noteOn.velocity = velocity;
  e.noteOn.noteId = -1;
  return e;
}

inline Steinberg::Vst::Event noteOff(Steinberg::int16 pitch, Steinberg::int32 offset) {
  Steinberg::Vst::Event e{};
  e.type = Steinberg::Vst::Event::kNoteOffEvent;
  e.sampleOffset = offset;
  e.noteOff.pitch = pitch;
  e.noteOff.noteId = -1;
  return e;
}

// The index first receives the queue's position and is then overwritten with the point's position;
// neither is used afterwards. The assertion needs a void function and returns only from this
// helper, so the calling test goes on after a failure.
inline void addPoint(host::ParameterChanges& changes, Steinberg::Vst::ParamID id, Steinberg::int32 offset,
                     double normalized) {
  Steinberg::int32 index = 0;
  Steinberg::Vst::IParamValueQueue* queue = changes.addParameterData(id, index);
  ASSERT_NE(queue, nullptr);
  queue->addPoint(offset, normalized, index);
}

// owned() adopts the reference the new object starts with instead of adding one, so the message is
// freed when the last smart pointer lets go.
inline Steinberg::IPtr<host::HostMessage> message(const char* id) {
  Steinberg::IPtr<host::HostMessage> m = Steinberg::owned(new host::HostMessage());
  m->setMessageID(id);
  return m;
}

inline Steinberg::IPtr<host::HostMessage> jsonMessage(const char* id, const std::string& json) {
  Steinberg::IPtr<host::HostMessage> m = message(id);
  m->getAttributes()->setBinary(kAttrJson, json.data(), static_cast<Steinberg::uint32>(json.size()));
  return m;
}

// Two owned channels and a ProcessData over them, for the calls a careless
// host makes (the harness's process() makes only good ones).
struct RawBlock {
  // The buffers hold the larger of room and frames, with a negative count taken as 0: -1 frames
  // still gives 1024 samples, and 4096 frames gives 4096. numSamples gets the count as passed, so
  // the processor sees the odd value over memory that really exists.
  explicit RawBlock(Steinberg::int32 frames, size_t room = 1024, float fill = 0.5f)
      : left(std::max(room, static_cast<size_t>(std::max(frames, 0))), fill), right(left) {
    channels[0] = left.data();
    channels[1] = right.data();
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = frames;
    data.numOutputs = 1;
    data.outputs = &bus;
  }
  // channels, bus and data hold pointers into this object, and a copy's pointers would still lead
  // to the original's buffers.
  RawBlock(const RawBlock&) = delete;
  RawBlock& operator=(const RawBlock&) = delete;

  // left must stay declared before right, because the constructor initializes right as a copy of
  // left and members are built in declaration order.
  std::vector<float> left, right;
  float* channels[2];
  Steinberg::Vst::AudioBusBuffers bus{};
  Steinberg::Vst::ProcessData data;
};

// Carries the processor through its life: the constructor initializes and connects, start()
// activates, process() and render() run blocks, and the destructor undoes whichever of these steps
// succeeded. Without start() the processor stays initialized but inactive, which is enough for
// message and state tests.
class Harness {
 public:
  // Created and initialized (with the test host's application unless given
  // another context); connected to the recording peer unless told not to.
  explicit Harness(bool connected = true, Steinberg::FUnknown* context = nullptr) {
    processor = Steinberg::owned(new OstraProcessor());
    // Null stands for the harness's own application, so a null context cannot be handed to
    // initialize() this way.
    if (context == nullptr) context = static_cast<Steinberg::Vst::IHostApplication*>(app.get());
    initialized = processor->initialize(context) == Steinberg::kResultOk;
    // The constructor uses EXPECT because the ASSERT macros return from the function, which gtest
    // does not allow in a constructor.
    EXPECT_TRUE(initialized);
    if (connected) {
      proxy = Steinberg::owned(new host::ConnectionProxy(processor.get()));
      EXPECT_EQ(proxy->connect(peer), Steinberg::kResultOk);
    }
  }

  ~Harness() {
    // Teardown runs in the reverse order of setup: deactivate, disconnect, then terminate. The
    // flags skip steps that were never reached, so a test may stop at any point.
    if (active) processor->setActive(false);
    if (proxy) proxy->disconnectAll();
    if (initialized) processor->terminate();
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Returns the processor's answer without checking it, so a test can also offer a setup it
  // expects to be refused.
  Steinberg::tresult setup(double rate, Steinberg::int32 maxBlock,
                           Steinberg::int32 sampleSize = Steinberg::Vst::kSample32,
                           Steinberg::int32 mode = Steinberg::Vst::kRealtime) {
    Steinberg::Vst::ProcessSetup s{mode, sampleSize, maxBlock, rate};
    return processor->setupProcessing(s);
  }

  // Activates the output bus, sets up, activates and starts processing.
  void start(double rate = 44100, Steinberg::int32 maxBlock = 512) {
    ASSERT_EQ(processor->activateBus(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, true), Steinberg::kResultOk);
    ASSERT_EQ(setup(rate, maxBlock), Steinberg::kResultOk);
    ASSERT_EQ(processor->setActive(true), Steinberg::kResultOk);
    // Set only after setActive() has succeeded. An assertion that fails above returns early, and
    // the destructor then does not deactivate.
    active = true;
    processor->setProcessing(true);
    capacity = maxBlock;
  }

  // One process call into `channels` owned output channels (sized for
  // `frames`, at least the block capacity), prefilled with `fill`.
  Steinberg::tresult process(Steinberg::int32 frames, host::ParameterChanges* changes = nullptr,
                             host::EventList* events = nullptr, Steinberg::int32 channels = 2, float fill = 0.5f) {
    // After start() with a block of 512, a call with 64 frames still gets 512 samples per channel,
    // so a test can look at what lies beyond the processed frames.
    const size_t room = static_cast<size_t>(std::max(frames, capacity));
    // Each call replaces the last block's output. The nonzero default fill lets a test tell
    // silence that was written from a buffer that was not touched.
    out.assign(static_cast<size_t>(channels), std::vector<float>(room, fill));
    pointers.clear();
    for (auto& c : out) pointers.push_back(c.data());
    // Resetting the bus clears the flags of the previous call, so silenceFlags() reports on the
    // latest one.
    bus = Steinberg::Vst::AudioBusBuffers{};
    bus.numChannels = channels;
    bus.channelBuffers32 = pointers.data();
    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = frames;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    return processor->process(data);
  }

  // Renders `blocks` blocks of `frames` into one channel list; `at(block)`
  // may fill the block's changes and events.
  template <class Fill>
  std::vector<float> render(int blocks, Steinberg::int32 frames, Fill at) {
    std::vector<float> left;
    for (int b = 0; b < blocks; ++b) {
      // Fresh lists for each block keep points and events from being played again. Offsets set by
      // the callback count from the start of that block.
      Steinberg::IPtr<host::ParameterChanges> changes = Steinberg::owned(new host::ParameterChanges());
      Steinberg::IPtr<host::EventList> events = Steinberg::owned(new host::EventList());
      at(b, *changes, *events);
      EXPECT_EQ(process(frames, changes, events), Steinberg::kResultOk) << "block " << b;
      // Only the processed frames are taken, not the spare room: 3 blocks of 256 give 768 samples
      // of the first channel.
      left.insert(left.end(), out[0].begin(), out[0].begin() + frames);
    }
    return left;
  }

  std::string state() {
    Steinberg::IPtr<host::MemoryStream> stream = Steinberg::owned(new host::MemoryStream());
    EXPECT_EQ(processor->getState(stream), Steinberg::kResultOk);
    return stream->text();
  }

  Steinberg::tresult restore(const std::string& bytes) {
    Steinberg::IPtr<host::MemoryStream> stream = Steinberg::owned(new host::MemoryStream(bytes));
    return processor->setState(stream);
  }

  // The constructor body uses app and peer, which these initializers have already built. Members
  // are destroyed in reverse order, so the processor's reference is dropped before those to the
  // proxy, the peer and the application.
  Steinberg::IPtr<host::HostApplication> app = Steinberg::owned(new host::HostApplication());
  Steinberg::IPtr<RecordingPeer> peer = Steinberg::owned(new RecordingPeer());
  Steinberg::IPtr<host::ConnectionProxy> proxy;
  Steinberg::IPtr<OstraProcessor> processor;
  std::vector<std::vector<float>> out;
  Steinberg::uint64 silenceFlags() const { return bus.silenceFlags; }

 private:
  bool initialized = false;
  bool active = false;
  Steinberg::int32 capacity = 0;
  std::vector<float*> pointers;
  Steinberg::Vst::AudioBusBuffers bus{};
};

// Checks the half-open range from..to, with the end cut to the vector's size. An empty range
// counts as zero, so a start beyond the end returns true.
inline bool allZero(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  for (size_t i = from; i < std::min(to, v.size()); ++i)
    if (v[i] != 0.0f) return false;
  return true;
}

// Largest absolute sample, or 0 for an empty vector. A NaN is passed over, because comparing it
// with the running peak is false.
inline float peak(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

}  // namespace ostra::proctest
