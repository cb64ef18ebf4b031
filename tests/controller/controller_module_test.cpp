// The controller inside a built module, driven by the test host as a real host
// drives it: both components connected, edits carried to the processor.
#include "host/module.h"
#include "host/plugin_instance.h"
#include "model/param_table.h"
#include "model/plugin_ids.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace ostra::host;

namespace {

using DeliverFn = int (*)(FUnknown*, const char*, size_t);
using PageCallback = void (*)(void*, const char*, size_t);
using InstallFn = int (*)(FUnknown*, PageCallback, void*);

constexpr int32 kBlock = 128;

// A page sink that keeps every message in the vector it is given.
void recordPage(void* context, const char* bytes, size_t length) {
  // The context must outlive the installed sink, so the tests install a null sink before their
  // vector goes away.
  static_cast<std::vector<std::string>*>(context)->emplace_back(bytes, length);
}

class ControllerModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    module = Module::load(LYRANE_CONTROLLER_TEST_BUNDLE, error);
    ASSERT_TRUE(module) << error;
    // With RTLD_NOLOAD this only finds the library that Module::load has already mapped, so the
    // hooks come from the same copy as the classes under test.
    void* handle = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    deliver = reinterpret_cast<DeliverFn>(dlsym(handle, "ostraTestDeliverPageMessage"));
    install = reinterpret_cast<InstallFn>(dlsym(handle, "ostraTestInstallPageSink"));
    // Gives back just the reference taken by the dlopen above. The two function pointers depend on
    // the module keeping the library loaded.
    dlclose(handle);
    ASSERT_TRUE(deliver && install);
    for (const ClassRecord& c : module->classes())
      if (c.category == "Audio Module Class") processorClass = c;
  }

  // Uses EXPECT because a fatal check needs a void function. A failed creation gives null, which
  // the callers assert on; a failed start is reported, but the instance is still returned.
  std::unique_ptr<PluginInstance> play() {
    std::string error;
    auto instance = PluginInstance::create(*module, processorClass, error);
    EXPECT_TRUE(instance) << error;
    if (!instance) return nullptr;
    EXPECT_TRUE(instance->start(48000, kBlock, error)) << error;
    return instance;
  }

  // One block with the edits the controller made since the last one, as a host forwards them.
  double block(PluginInstance& p, bool noteOn) {
    IPtr<ParameterChanges> changes = owned(new ParameterChanges());
    for (const EditRecord& e : p.componentHandler().edits) {
      // Only Perform edits become parameter points; records of other kinds are dropped when the
      // list is cleared below.
      if (e.kind != EditRecord::Kind::Perform) continue;
      int32 index = 0;
      IParamValueQueue* q = changes->addParameterData(e.id, index);
      // The point sits at sample offset 0, so the edit applies from the start of the block.
      q->addPoint(0, e.value, index);
    }
    // Without this the next block would send the same edits again. A test that counts edits has to
    // do so before it calls block.
    p.componentHandler().edits.clear();
    IPtr<EventList> events = owned(new EventList());
    if (noteOn) {
      Event e{};
      e.type = Event::kNoteOnEvent;
      e.noteOn.pitch = 60;
      e.noteOn.velocity = 0.8f;
      e.noteOn.noteId = -1;
      events->addEvent(e);
    }
    EXPECT_EQ(p.process(kBlock, changes, events), kResultOk);
    // Sum of squared samples over the channels of output bus 0, so silence gives exactly 0 and
    // opposite signs do not cancel.
    double energy = 0;
    for (int32 c = 0; c < p.outputChannelCount(0); ++c)
      for (int32 i = 0; i < kBlock; ++i) energy += double(p.output(0, c)[i]) * p.output(0, c)[i];
    return energy;
  }

  void page(PluginInstance& p, const std::string& text) {
    ASSERT_EQ(deliver(p.controller(), text.data(), text.size()), 1);
  }

  // Play instances are locals of the test bodies, so they are gone before the fixture releases the
  // module.
  std::unique_ptr<Module> module;
  ClassRecord processorClass;
  DeliverFn deliver = nullptr;
  InstallFn install = nullptr;
};

TEST_F(ControllerModuleTest, HostSeesParametersAndPrograms) {
  auto p = play();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->controller()->getParameterCount(), 165);
  FUnknownPtr<IUnitInfo> units(p->controller());
  ASSERT_TRUE(units);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
  EXPECT_EQ(list.programCount, 64);
  EXPECT_EQ(deliver(nullptr, "{}", 2), 0);
  EXPECT_EQ(deliver(p->processor(), "{}", 2), 0); // not a controller of this module
}

TEST_F(ControllerModuleTest, PageSetParamChangesTheNextBlock) {
  // Both instances play the same note for the same number of blocks, and only one gets the edit,
  // so the reference shows how loud the note would have been without it.
  auto reference = play();
  auto changed = play();
  ASSERT_TRUE(reference && changed);

  // Eight blocks of 128 frames are 1024 frames, about 21 ms at 48 kHz. The note starts in the
  // first of them and is held from then on.
  for (int b = 0; b < 8; ++b) {
    block(*reference, b == 0);
    block(*changed, b == 0);
  }
  const int level = ostra::ostraParamIndexForPath("master.level");
  ASSERT_GE(level, 0);
  page(*changed, "{\"type\":\"ostra.setParam\",\"path\":\"master.level\",\"value\":0}");
  ASSERT_EQ(changed->componentHandler().edits.size(), 1u);
  EXPECT_EQ(changed->componentHandler().edits[0].id, static_cast<ParamID>(level));

  double before = 0, after = 0;
  for (int b = 0; b < 8; ++b) {
    before += block(*reference, false);
    after += block(*changed, false);
  }
  EXPECT_GT(before, 0);
  // The ratio is one of energy, so 1e-3 means at least 30 dB below the reference over the eight
  // blocks together. Complete silence is not required.
  EXPECT_LT(after, before * 1e-3);
}

TEST_F(ControllerModuleTest, StateRoundTripAndTheCadenceReachThePeer) {
  auto first = play();
  ASSERT_TRUE(first);
  std::vector<std::string> seen;
  ASSERT_EQ(install(first->controller(), recordPage, &seen), 1);
  page(*first, "{\"type\":\"ostra.loadFactoryPreset\",\"id\":\"mark-i-rom1a-11\"}");
  EXPECT_EQ(seen.size(), 164u + 1u) << "the voice's values and the preset state";
  // The page has its values as soon as the deliver call returns, but the edits reach the host over
  // turns of its run loop. Three records for each of 164 parameters make 492.
  ASSERT_TRUE(first->runLoop().runUntil([&] { return first->componentHandler().edits.size() >= 3u * 164u; },
                                        std::chrono::seconds(2)));
  block(*first, false); // the edits reach the processor

  PluginState state;
  std::string error;
  ASSERT_TRUE(first->saveState(state, error)) << error;
  auto second = play();
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->restoreState(state, error)) << error;
  for (ParamID id = 0; id < ostra::OSTRA_PARAM_COUNT; ++id)
    ASSERT_NEAR(second->controller()->getParamNormalized(id), first->controller()->getParamNormalized(id), 1e-7)
        << id;

  // the controller's clock polls the processor through the host's run loop
  ASSERT_EQ(install(second->controller(), recordPage, &seen), 1);
  // The vector still holds the messages of the preset load, which would spoil the count below.
  seen.clear();
  page(*second, "{\"type\":\"ostra.diag.subscribe\",\"feeds\":[\"lifecycle\"],\"hz\":30}");
  ASSERT_EQ(seen.size(), 1u);
  // A search with rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(seen[0].rfind("{\"type\":\"ostra.lifecycle\"", 0), 0u);
  EXPECT_GE(second->runLoop().timerCount(), 1u);
  // At 30 Hz a tick is due about every 33 ms, so 80 ms leaves room for two. No result is checked
  // here; the ticks just have to pass through the module.
  second->runLoop().runFor(std::chrono::milliseconds(80));
  // The vector is declared after the first instance and so is destroyed before it. Both sinks
  // still point to it and are removed while it exists.
  install(first->controller(), nullptr, nullptr);
  install(second->controller(), nullptr, nullptr);
}

TEST_F(ControllerModuleTest, RuntimeBankRequestIsAnsweredByTheProcessor) {
  auto p = play();
  ASSERT_TRUE(p);
  std::vector<std::string> seen;
  ASSERT_EQ(install(p->controller(), recordPage, &seen), 1);
  // The folder does not exist, so the request must end in an error that repeats the path as the
  // requested id.
  page(*p, "{\"type\":\"ostra.loadBank\",\"source\":\"user-folder\",\"bankPath\":\"/nonexistent/lyrane-bank\"}");
  std::string state;
  // Keeps the last bankState message, so an earlier one does not count as the answer. Neither the
  // run loop nor a block runs in between, so the answer must come within the deliver call.
  for (const std::string& m : seen)
    if (m.rfind("{\"type\":\"ostra.bankState\"", 0) == 0) state = m;
  EXPECT_NE(state.find("\"error\":{\"code\":\"bank-missing\",\"requestedId\":\"/nonexistent/lyrane-bank\"}"),
            std::string::npos)
      << state;
  install(p->controller(), nullptr, nullptr);
}

} // namespace
