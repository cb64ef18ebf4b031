// What the controller tells the component handler arrives after the host's
// call returns, on the host's run loop: the test host's handler holds its lock
// around its calls into the controller, as real hosts do, and counts every
// callback that would have waited for that lock.
#include "controller_fixture.h"

#include "model/cc_map.h"
#include "model/factory_presets.h"
#include "host/plug_frame.h"
#include "model/plugin_ids.h"

#include <atomic>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace ostra::test {
namespace {

using Kind = host::EditRecord::Kind;

std::string stateWithCcMap() {
  CcMap map;
  map.bindings[0].paramIndex = 7;
  map.bindings[0].cc = 11;
  map.bindings[0].enabled = 1;
  map.count = 1;
  std::string text = "{\"ccMap\":";
  writeCcMapJson(text, map);
  return text + "}";
}

TEST_F(ControllerTest, HostCallsArriveAfterTheHostsCallReturns) {
  struct Case {
    const char* name;
    tresult (*call)(OstraController&);
    size_t performs;
    std::vector<int32> restarts;
  } const kCases[] = {
      {"program change",
       [](OstraController& c) { return c.setParamNormalized(kProgramChangeParamId, 5.0 / 63); }, 164,
       {kParamValuesChanged}},
      {"component state",
       [](OstraController& c) {
         IPtr<host::MemoryStream> in = owned(new host::MemoryStream(stateWithCcMap()));
         return c.setComponentState(in);
       },
       0, {kMidiCCAssignmentChanged}},
      {"controller state",
       [](OstraController& c) {
         IPtr<host::MemoryStream> in = owned(new host::MemoryStream(stateWithCcMap()));
         return c.setState(in);
       },
       0, {kMidiCCAssignmentChanged}},
  };
  for (const Case& c : kCases) {
    handler->edits.clear();
    handler->restarts.clear();
    handler->callbacksUnderLock.clear();
    EXPECT_EQ(handler->whileLocked([&] { return c.call(*controller); }), kResultOk) << c.name;
    EXPECT_TRUE(handler->edits.empty()) << c.name;
    EXPECT_TRUE(handler->restarts.empty()) << c.name;
    deliverQueued();
    EXPECT_TRUE(handler->callbacksUnderLock.empty()) << c.name << ": " << handler->callbacksUnderLock.front();
    EXPECT_EQ(editsOf(Kind::Perform), c.performs) << c.name;
    EXPECT_EQ(editsOf(Kind::Begin), c.performs) << c.name;
    EXPECT_EQ(editsOf(Kind::End), c.performs) << c.name;
    EXPECT_EQ(handler->restarts, c.restarts) << c.name;
  }
  // the voice's edits carry its values, in parameter order
  handler->edits.clear();
  handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 9.0 / 63); });
  deliverQueued();
  ASSERT_EQ(handler->edits.size(), 3u * 164u);
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    EXPECT_EQ(handler->edits[3 * id + 1].id, id);
    EXPECT_EQ(handler->edits[3 * id + 1].value, OSTRA_FACTORY_PRESETS[9].values[id]) << id;
  }
}

TEST_F(ControllerTest, APendingVoiceReachesTheHostBeforeThePagesEdit) {
  controller->setParamNormalized(kProgramChangeParamId, 3.0 / 63);
  send(R"({"type":"ostra.setParam","path":"voice.feedback","value":3})");
  ASSERT_EQ(editsOf(Kind::Perform), 165u);
  const host::EditRecord& last = handler->edits.back();
  EXPECT_EQ(last.kind, Kind::Perform);
  EXPECT_EQ(last.id, static_cast<ParamID>(ostraParamIndexForPath("voice.feedback")));
  EXPECT_EQ(controller->getParamNormalized(last.id), last.value) << "the page's value stays";
}

TEST_F(ControllerTest, ProgramChangesFromAnotherThreadsApplyOnTheNextTurn) {
  // a host's processing thread, turning MIDI program changes into the
  // parameter while the main thread's loop turns and takes them
  std::atomic<bool> stop{false};
  std::thread processing([this, &stop] {
    for (uint32_t n = 0; !stop.load(); ++n) controller->setParamNormalized(kProgramChangeParamId, (n % 64) / 63.0);
    controller->setParamNormalized(kProgramChangeParamId, 19 / 63.0);
  });
  loop->runFor(std::chrono::milliseconds(120));
  stop = true;
  processing.join();
  deliverQueued();
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    ASSERT_EQ(controller->getParamNormalized(id), OSTRA_FACTORY_PRESETS[19].values[id]) << id;
  EXPECT_STREQ(controller->currentPresetState().currentId, OSTRA_FACTORY_PRESETS[19].id);
  EXPECT_GE(editsOf(Kind::Perform), 164u);
  ASSERT_FALSE(handler->restarts.empty());
  EXPECT_EQ(handler->restarts.back(), kParamValuesChanged);
  EXPECT_GE(peer->with(kMsgPresetLoaded).size(), 1u);
}

class HostCallsWithoutRunLoop : public ControllerTest {
protected:
  void SetUp() override { start(static_cast<IHostApplication*>(bare.get())); }
  IPtr<host::HostApplication> bare = owned(new host::HostApplication());
};

TEST_F(HostCallsWithoutRunLoop, HostCallsWaitForARunLoop) {
  controller->setParamNormalized(kProgramChangeParamId, 2.0 / 63);
  loop->runFor(std::chrono::milliseconds(40));
  EXPECT_TRUE(handler->edits.empty());
  EXPECT_TRUE(controller->hostCallsPending());

  IPtr<host::PlugFrame> frame = owned(new host::PlugFrame(loop));
  ASSERT_TRUE(offerCadenceRunLoop(frame.get()));
  deliverQueued();
  EXPECT_EQ(editsOf(Kind::Perform), 164u);
  EXPECT_EQ(handler->restarts, std::vector<int32>{kParamValuesChanged});
}

} // namespace
} // namespace ostra::test
