// The built bundle as a host sees it: its factory, sample-accurate playing
// through the real VST3 path, state carried from one instance to another,
// and calls a careless host makes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bundle_fixture.h"
#include "host/host_application.h"
#include "host/process_buffers.h"
#include "host/run_loop.h"
#include "pluginterfaces/vst/vstspeaker.h"

namespace ostra::integration {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Renders short timelines through the loaded bundle and compares the samples for exact equality,
// then calls the factory, processor and controllers directly for what a timeline can't show. The
// audio tests list Cue entries and pass them to play, which cuts them into host blocks, sends each
// cue at its offset and joins the output. Instances carry state from block to block, so two runs
// are comparable only when both start from the same activation and parameters. The later tests
// build their own process data, fill the process with instances and use controllers from several
// threads.
constexpr ParamID kMasterLevel = 151;
constexpr ParamID kAlgorithm = 0;
constexpr ParamID kFeedback = 1;

// What happens at an absolute frame of the timeline.
struct Cue {
  int64 frame;
  enum { On, Off, Param } kind;
  int32 a;  // pitch or parameter id
  // Velocity from 0 to 1 for On, the normalized value for Param, not read for Off.
  double value;
};

// Plays the timeline in host blocks of `block` frames; returns the left channel.
std::vector<float> play(host::PluginInstance& instance, const std::vector<Cue>& cues, int64 frames, int32 block) {
  std::vector<float> left;
  IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
  IPtr<host::EventList> events = owned(new host::EventList());
  for (int64 pos = 0; pos < frames; pos += block) {
    // The last block is cut to what remains: 12000 frames in blocks of 441 make 27 full blocks
    // (11907 frames) and one of 93.
    const int32 n = static_cast<int32>(std::min<int64>(block, frames - pos));
    // Both lists are reused for the whole run, so they are emptied first, or the cues of one block
    // would sound again in the next.
    changes->clear();
    events->clear();
    for (const Cue& c : cues) {
      // The window is half open, so each cue falls into exactly one block. With blocks of 512, a
      // cue at 511 goes into the first at offset 511 and one at 512 into the second at offset 0.
      // Cues are added in list order, not sorted, so a timeline has to be written in ascending
      // frames.
      if (c.frame < pos || c.frame >= pos + n) continue;
      const int32 offset = static_cast<int32>(c.frame - pos);
      if (c.kind == Cue::Param) {
        int32 index = 0;
        changes->addParameterData(static_cast<ParamID>(c.a), index)->addPoint(offset, c.value, index);
        continue;
      }
      Event e{};
      e.sampleOffset = offset;
      if (c.kind == Cue::On) {
        e.type = Event::kNoteOnEvent;
        e.noteOn.pitch = static_cast<int16>(c.a);
        e.noteOn.velocity = static_cast<float>(c.value);
        // In VST3 an id of -1 means the host supplies none, so the note-off below can be matched
        // to its note only by pitch.
        e.noteOn.noteId = -1;
      } else {
        e.type = Event::kNoteOffEvent;
        e.noteOff.pitch = static_cast<int16>(c.a);
        e.noteOff.noteId = -1;
      }
      events->addEvent(e);
    }
    // EXPECT, because ASSERT can't be used in a function that returns a value. Rendering goes on
    // after a failed block, and the result keeps its full length.
    EXPECT_EQ(instance.process(n, changes, events), kResultOk) << "at frame " << pos;
    const float* out = instance.output(0, 0);
    left.insert(left.end(), out, out + n);
  }
  return left;
}

TEST_F(BundleTest, FactoryAndClassInformation) {
  host::FactoryRecord info;
  ASSERT_TRUE(module->factoryInfo(info));
  EXPECT_EQ(info.vendor, "Ostra Music");
  EXPECT_FALSE(info.url.empty());
  EXPECT_FALSE(info.email.empty());
  EXPECT_EQ(info.flags, 16);

  EXPECT_EQ(processorClass.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(processorClass.classFlags, 1u);
  EXPECT_EQ(processorClass.subCategories, "Instrument|Synth");
  EXPECT_EQ(processorClass.vendor, "");
  EXPECT_EQ(processorClass.version, "0.3.0");
  EXPECT_EQ(processorClass.sdkVersion, "VST 3.8.1");
  for (const host::ClassRecord& c : module->classes()) {
    if (c.category != "Component Controller Class") continue;
    EXPECT_EQ(c.name, "Lyrane Controller");
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(c.classFlags, 0u);
    EXPECT_EQ(c.subCategories, "");
    EXPECT_EQ(c.version, "0.3.0");
  }
}

TEST_F(BundleTest, GetPluginFactoryTwiceGivesTheSameFactoryWithOneMoreReference) {
  // RTLD_NOLOAD gives a handle only if the library is already resident, so this can't bring in a
  // second copy with a factory of its own. The handle still counts as a reference, which dlclose
  // gives back at the end.
  void* library = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the module is loaded already";
  using Entry = IPluginFactory* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(library, "GetPluginFactory"));
  ASSERT_NE(entry, nullptr);

  IPluginFactory* first = entry();
  ASSERT_EQ(first, module->factory());
  // addRef returns the new count, so one less is the count before this probe, and the release
  // undoes the probe. If the first call left 2 references, addRef gives 3 and afterFirst is 2.
  const uint32 afterFirst = first->addRef() - 1;
  first->release();
  IPluginFactory* second = entry();
  EXPECT_EQ(second, first);
  // This probe stays open until the releases below. Continuing from 2, the second entry call makes
  // 3 and addRef returns 4, so 3 is compared with 2 + 1. The three releases then return the
  // probe's reference and the one from each entry call.
  EXPECT_EQ(second->addRef() - 1, afterFirst + 1);
  second->release();
  second->release();
  first->release();
  dlclose(library);
}

// A note at offset N of a host block starts at frame N: the output is the
// output of the same note at frame 0, N frames later.
TEST_F(BundleTest, NotesStartAtTheirSampleOffset) {
  const std::vector<Cue> atZero = {{0, Cue::On, 60, 0.8}, {2000, Cue::Off, 60, 0}};
  std::unique_ptr<host::PluginInstance> reference = started();
  ASSERT_TRUE(reference);
  const std::vector<float> base = play(*reference, atZero, 8192, 512);
  // Rules out a silent reference, against which a plug-in that never sounds would pass every
  // comparison below.
  ASSERT_NE(base[1], 0.0f);
  // The offsets sit on both sides of 128 and of the 512-frame block edge. 1000 falls into the
  // second block, at offset 488.
  for (int64 n : {1, 100, 127, 128, 129, 300, 511, 512, 1000}) {
    std::unique_ptr<host::PluginInstance> instance = started();
    ASSERT_TRUE(instance);
    const std::vector<float> got = play(*instance, {{n, Cue::On, 60, 0.8}, {n + 2000, Cue::Off, 60, 0}}, 8192, 512);
    for (int64 i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], 0.0f) << "offset " << n << " frame " << i;
    for (int64 i = n; i < 8192; ++i)
      ASSERT_EQ(got[static_cast<size_t>(i)], base[static_cast<size_t>(i - n)]) << "offset " << n << " frame " << i;
  }
}

TEST_F(BundleTest, HostBlockSizeDoesNotChangeTheOutput) {
  // Cues fall on and beside block edges: 441 opens the second block of 441, 2047 is the last frame
  // of a block of 32 or 128, and 4095 and 4096 lie on either side of the first edge between blocks
  // of 4096.
  const std::vector<Cue> timeline = {
      {0, Cue::Param, kAlgorithm, 4.0 / 31.0}, {37, Cue::On, 60, 0.8},          {441, Cue::On, 64, 0.6},
      {1000, Cue::Param, kFeedback, 0.7},      {2047, Cue::Param, kMasterLevel, 0.4}, {3000, Cue::Off, 60, 0},
      {4095, Cue::On, 67, 1.0},                {4096, Cue::Param, kMasterLevel, 0.9}, {6000, Cue::Off, 64, 0},
      {7777, Cue::Off, 67, 0},
  };
  std::vector<float> expected;
  for (int32 block : {32, 128, 441, 4096}) {
    // Each run is set up for the same maximum of 4096, so only the length of the process calls
    // differs. The run in blocks of 32 becomes the reference for the others.
    std::unique_ptr<host::PluginInstance> instance = started(4096);
    ASSERT_TRUE(instance);
    const std::vector<float> got = play(*instance, timeline, 12000, block);
    if (expected.empty()) {
      expected = got;
      continue;
    }
    EXPECT_EQ(got, expected) << "blocks of " << block;
  }
}

TEST_F(BundleTest, StateRestoresInAnotherInstanceWithIdenticalAudio) {
  const std::vector<Cue> edits = {
      {0, Cue::Param, kAlgorithm, 10.0 / 31.0}, {0, Cue::Param, kFeedback, 0.85}, {0, Cue::Param, kMasterLevel, 0.5}};
  const std::vector<Cue> phrase = {{0, Cue::On, 48, 0.9}, {300, Cue::On, 55, 0.7}, {5000, Cue::Off, 48, 0},
                                   {6000, Cue::Off, 55, 0}};
  std::unique_ptr<host::PluginInstance> a = started();
  ASSERT_TRUE(a);
  // One block is enough to deliver the edits to the processor. Its audio is dropped, and no note
  // has been played when the state is saved.
  play(*a, edits, 512, 512);
  host::PluginState saved;
  std::string error;
  ASSERT_TRUE(a->saveState(saved, error)) << error;

  std::string restoreError;
  std::unique_ptr<host::PluginInstance> b = host::PluginInstance::create(*module, processorClass, restoreError);
  ASSERT_TRUE(b) << restoreError;
  // The state goes into an instance that has not been started. Saving it again must give the same
  // component text, so nothing is lost or rewritten on the way through.
  ASSERT_TRUE(b->restoreState(saved, restoreError)) << restoreError;
  host::PluginState again;
  ASSERT_TRUE(b->saveState(again, error)) << error;
  EXPECT_EQ(again.component, saved.component);

  // both from a fresh activation, the same phrase
  a->stop();
  ASSERT_TRUE(a->start(44100, 512, error)) << error;
  ASSERT_TRUE(b->start(44100, 512, error)) << error;
  const std::vector<float> fromA = play(*a, phrase, 16384, 512);
  const std::vector<float> fromB = play(*b, phrase, 16384, 512);
  EXPECT_EQ(fromA, fromB);

  std::unique_ptr<host::PluginInstance> fresh = started();
  ASSERT_TRUE(fresh);
  EXPECT_NE(play(*fresh, phrase, 16384, 512), fromA) << "the state must make a difference";
}

// A corrupted or hand-edited state: a value beyond its parameter's range is
// taken as the nearest bound by the processor, by its controller and in the
// next saved document alike, and plays as that bound does.
TEST_F(BundleTest, StateValuesBeyondTheirRangeActAsTheNearestBound) {
  struct Case {
    const char* name;
    const char* member;  // as the default document holds it
    const char* hostile;
    const char* bound;
  } kCases[] = {
      {"transpose far above", "\"voice.transpose\":24", "\"voice.transpose\":100000", "\"voice.transpose\":48"},
      {"detune far above", "\"op1.detune\":0", "\"op1.detune\":1e300", "\"op1.detune\":7"},
      {"velocity sensitivity far below", "\"op1.keyVelocitySensitivity\":0",
       "\"op1.keyVelocitySensitivity\":-100000", "\"op1.keyVelocitySensitivity\":0"},
      {"a switch below off", "\"voice.oscKeySync\":1", "\"voice.oscKeySync\":-5", "\"voice.oscKeySync\":0"},
  };
  const std::vector<Cue> phrase = {{0, Cue::On, 60, 0.9}, {3000, Cue::Off, 60, 0}};
  host::PluginState defaults;
  std::string error;
  {
    std::unique_ptr<host::PluginInstance> fresh = host::PluginInstance::create(*module, processorClass, error);
    ASSERT_TRUE(fresh) << error;
    ASSERT_TRUE(fresh->saveState(defaults, error)) << error;
  }
  struct Restored {
    host::PluginState saved;
    std::vector<double> normalized;
    std::vector<float> sound;
  };
  // Results leave through a parameter because ASSERT needs a function returning void. Only the
  // component part of the state is filled in, so the controller's values have to follow from the
  // processor's document.
  const auto restore = [&](const std::string& component, Restored& out) {
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(*module, processorClass, error);
    ASSERT_TRUE(instance) << error;
    host::PluginState state;
    state.component = component;
    ASSERT_TRUE(instance->restoreState(state, error)) << error;
    // Saved and read before the start, so that playing can have no part in either.
    ASSERT_TRUE(instance->saveState(out.saved, error)) << error;
    for (ParamID id = 0; id < 164; ++id) out.normalized.push_back(instance->controller()->getParamNormalized(id));
    ASSERT_TRUE(instance->start(44100, 512, error)) << error;
    out.sound = play(*instance, phrase, 8192, 512);
  };
  for (const Case& c : kCases) {
    // Both documents are edited at the same place and differ only in that one value. For the first
    // case the default 24 becomes 100000 in one and 48 in the other, and the instance given 100000
    // must save the text with 48, character for character.
    const std::size_t at = defaults.component.find(c.member);
    ASSERT_NE(at, std::string::npos) << c.name;
    std::string hostile = defaults.component, bound = defaults.component;
    hostile.replace(at, std::strlen(c.member), c.hostile);
    bound.replace(at, std::strlen(c.member), c.bound);
    Restored fromHostile, fromBound;
    restore(hostile, fromHostile);
    restore(bound, fromBound);
    EXPECT_EQ(fromHostile.saved.component, bound) << c.name;
    EXPECT_EQ(fromHostile.normalized, fromBound.normalized) << c.name;
    EXPECT_EQ(fromHostile.sound, fromBound.sound) << c.name;
    EXPECT_NE(fromHostile.sound, std::vector<float>(8192, 0.0f)) << c.name << ": the bound plays";
  }
}

TEST_F(BundleTest, CarelessCallsGetAnAnswerNotACrash) {
  std::unique_ptr<host::PluginInstance> instance = started();
  ASSERT_TRUE(instance);
  IAudioProcessor* processor = instance->processor();

  // The SDK's constructor leaves the buffer, event and parameter pointers null, so the calls below
  // vary only the frame count and sample size.
  ProcessData data;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 256;
  EXPECT_EQ(processor->process(data), kResultFalse) << "no buffers";
  data.numSamples = 0;
  EXPECT_EQ(processor->process(data), kResultOk) << "a parameter flush needs no buffers";
  data.numSamples = -5;
  EXPECT_EQ(processor->process(data), kResultOk);
  // The frame count is still -5, which was accepted a moment ago with 32-bit samples, so the
  // refusal comes from the sample size alone.
  data.symbolicSampleSize = kSample64;
  EXPECT_EQ(processor->process(data), kResultFalse);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);

  SpeakerArrangement mono = SpeakerArr::kMono;
  EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
  EXPECT_EQ(processor->getLatencySamples(), 0u);
  EXPECT_EQ(instance->process(128, nullptr, nullptr), kResultOk) << "still playing";
  // One bit for each channel: no note was ever sent, so both left and right are flagged silent.
  EXPECT_EQ(instance->silenceFlags(0), 0b11u);
}

// The kernel holds 32 instances a process: the 33rd plug-in refuses to set up
// and to activate, and every block it is given fails and stays silent, until
// one of the others goes.
TEST_F(BundleTest, TheThirtyThirdInstanceRefusesToStartAndStaysSilent) {
  std::vector<std::unique_ptr<host::PluginInstance>> playing;
  for (int i = 0; i < 32; ++i) {
    playing.push_back(started());
    ASSERT_TRUE(playing.back()) << i;
  }
  std::string error;
  std::unique_ptr<host::PluginInstance> extra = host::PluginInstance::create(*module, processorClass, error);
  ASSERT_TRUE(extra) << error;
  ProcessSetup setup{kRealtime, kSample32, 512, 44100};
  // Called directly rather than through start, to see the result of each step. Creation above
  // succeeds even with 32 others running; the refusal comes only here and at activation.
  EXPECT_EQ(extra->processor()->setupProcessing(setup), kResultFalse);
  EXPECT_EQ(extra->component()->setActive(true), kResultFalse);

  // Filled with 0.5 so that the zeros expected afterwards must have been written by the failing
  // process call. The note-on below makes sure the silence isn't just a lack of notes.
  std::vector<float> left(512, 0.5f), right(512, 0.5f);
  float* channels[2] = {left.data(), right.data()};
  AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  IPtr<host::EventList> events = owned(new host::EventList());
  Event on{};
  on.type = Event::kNoteOnEvent;
  on.noteOn.pitch = 60;
  on.noteOn.velocity = 0.8f;
  on.noteOn.noteId = -1;
  events->addEvent(on);
  ProcessData data;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 512;
  data.numOutputs = 1;
  data.outputs = &bus;
  data.inputEvents = events;
  EXPECT_EQ(extra->processor()->process(data), kResultFalse);
  EXPECT_EQ(left, std::vector<float>(512, 0.0f));
  EXPECT_EQ(right, std::vector<float>(512, 0.0f));

  // Destroying one running instance frees its place, and the same extra instance must then start
  // in spite of its earlier refusals.
  playing.pop_back();
  EXPECT_TRUE(extra->start(44100, 512, error)) << error;
}

using BundleThreads = BundleTest;

// Reads the count by adding a reference and dropping it again. The number means something only
// while no other thread holds or releases the object, so the test reads it before the workers
// start and after they are joined.
uint32 references(FUnknown* object) {
  const uint32 n = object->addRef();
  object->release();
  return n - 1;
}

// Hosts that make plug-ins on worker threads, and scanners, create and drop
// controllers on several threads at once: every reference the module takes
// to the host's run loop is given back, and lookups among the live
// controllers meanwhile find each one.
TEST_F(BundleThreads, ControllersMadeAndDroppedOnManyThreadsGiveBackTheRunLoop) {
  host::ClassRecord controllerClass;
  for (const host::ClassRecord& c : module->classes())
    if (c.category == "Component Controller Class") controllerClass = c;
  ASSERT_EQ(controllerClass.name, "Lyrane Controller");
  void* library = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  using Tick = int (*)(FUnknown*);
  auto tick = reinterpret_cast<Tick>(dlsym(library, "ostraTickDiagnosticCadence"));
  ASSERT_NE(tick, nullptr);

  IPtr<host::RunLoop> loop = owned(new host::RunLoop());
  const uint32 start = references(loop);
  for (int threads : {2, 4, 8}) {
    // Workers count failures here, and the test thread checks the total after the join. An ASSERT
    // inside a worker would leave only that worker's function.
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        // one context leads to the run loop, the other does not: its clocks wait for one
        IPtr<host::HostApplication> withLoop = owned(new host::HostApplication(u"lyrane-host", loop));
        IPtr<host::HostApplication> without = owned(new host::HostApplication(u"lyrane-host"));
        for (int round = 0; round < 10; ++round) {
          // Starts as nulls, so a slot whose creation failed is skipped by the two loops that
          // follow.
          IEditController* made[4] = {};
          for (int k = 0; k < 4; ++k) {
            void* obj = nullptr;
            if (module->factory()->createInstance(controllerClass.cid, IEditController::iid, &obj) != kResultOk) {
              ++failures;
              continue;
            }
            made[k] = static_cast<IEditController*>(obj);
            host::HostApplication* context = k % 2 == 0 ? withLoop.get() : without.get();
            if (made[k]->initialize(static_cast<IHostApplication*>(context)) != kResultOk) ++failures;
          }
          // Ticked only once all four are made, so each lookup runs among several live
          // controllers, up to 32 with 8 threads, while other workers add and remove theirs.
          for (IEditController* c : made)
            if (c != nullptr && tick(c) != 1) ++failures;
          for (IEditController* c : made) {
            if (c == nullptr) continue;
            // terminate comes before the last release, as VST3 requires, so the controller can let
            // go of its host context while that context still exists.
            c->terminate();
            c->release();
          }
        }
      });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(failures.load(), 0) << threads << " threads";
    EXPECT_EQ(loop->timerCount(), 0u) << threads << " threads";
    // The workers' host contexts are gone by now too, so a count above the starting one means that
    // something still holds the loop. With 8 threads that covers 8 x 10 x 4 = 320 controllers.
    EXPECT_EQ(references(loop), start) << threads << " threads";
  }
  dlclose(library);
}

}  // namespace
}  // namespace ostra::integration
