// What the controller tells the component handler arrives after the host's
// call returns, on the host's run loop: the test host's handler holds its lock
// around its calls into the controller, as real hosts do, and counts every
// callback that would have waited for that lock.
#include "controller_fixture.h"

#include "host/uncounted_run_loop.h"
#include "model/cc_map.h"
#include "model/factory_presets.h"
#include "model/plugin_ids.h"
#include "model/state_document.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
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
       [](OstraController& c) { return c.setParamNormalized(kProgramChangeParamId, 5.0 / 63); }, 164, {}},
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
  EXPECT_TRUE(handler->restarts.empty()) << "the edits tell the host every value";
  EXPECT_GE(peer->with(kMsgPresetLoaded).size(), 1u);
}

// A host's processing thread sets the program (MIDI) while its GUI thread
// sets it too and turns its loop: nothing is shared unguarded between them,
// and the value read back on either thread is the last one set.
TEST_F(ControllerTest, TheProgramIsSetOnTwoThreadsAtOnce) {
  std::atomic<bool> stop{false};
  double readThere = -1;
  std::thread processing([&] {
    for (uint32_t n = 0; n < 400 || !stop.load(); ++n)
      controller->setParamNormalized(kProgramChangeParamId, (n % 64) / 63.0);
    controller->setParamNormalized(kProgramChangeParamId, 23 / 63.0);
    readThere = controller->getParamNormalized(kProgramChangeParamId);
  });
  for (uint32_t n = 0; n < 40; ++n) {
    handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, (n % 64) / 63.0); });
    loop->runFor(std::chrono::milliseconds(1));
  }
  stop = true;
  processing.join();
  EXPECT_EQ(readThere, 23 / 63.0);
  EXPECT_EQ(controller->getParamNormalized(kProgramChangeParamId), 23 / 63.0);
  deliverQueued();
  EXPECT_EQ(controller->getParamNormalized(kProgramChangeParamId), 23 / 63.0);
  EXPECT_STREQ(controller->currentPresetState().currentId, OSTRA_FACTORY_PRESETS[23].id);
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    ASSERT_EQ(controller->getParamNormalized(id), OSTRA_FACTORY_PRESETS[23].values[id]) << id;
  handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 8 / 63.0); });
  EXPECT_EQ(controller->getParamNormalized(kProgramChangeParamId), 8 / 63.0);
}

std::string stateWithValue(uint32_t id, double plain) {
  double values[OSTRA_PARAM_COUNT];
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) values[i] = OSTRA_PARAMS[i].defaultPlain;
  values[id] = plain;
  return writeStateJson(values, -1, nullptr, 0, 0, nullptr, nullptr, nullptr);
}

TEST_F(ControllerTest, ARestoredStateHasTheHostReadItsValuesAgain) {
  struct Case {
    const char* name;
    std::string state;
    std::vector<int32> restarts;
  } const kCases[] = {
      {"a value changed", stateWithValue(1, 6), {kParamValuesChanged}},
      {"the same values", stateWithValue(1, 6), {}},
  };
  for (const Case& c : kCases) {
    handler->restarts.clear();
    IPtr<host::MemoryStream> in = owned(new host::MemoryStream(c.state));
    EXPECT_EQ(handler->whileLocked([&] { return controller->setComponentState(in); }), kResultOk) << c.name;
    EXPECT_TRUE(handler->restarts.empty()) << c.name;
    deliverQueued();
    EXPECT_EQ(handler->restarts, c.restarts) << c.name;
  }
}

// The processor's state of a factory voice, as the processor writes it (plain values).
std::string stateOfVoice(uint32_t row, int32_t editedId = -1) {
  double values[OSTRA_PARAM_COUNT];
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i)
    values[i] = ostra_param_to_plain(OSTRA_PARAMS[i], OSTRA_FACTORY_PRESETS[row].values[i]);
  if (editedId >= 0) {
    const double was = OSTRA_FACTORY_PRESETS[row].values[editedId];
    values[editedId] = ostra_param_to_plain(OSTRA_PARAMS[editedId], was == 0 ? 1. : 0.);
  }
  return writeStateJson(values, -1, nullptr, 0, 0, nullptr, nullptr, nullptr);
}

// A host loading a session sets the program its box names, then restores the
// state: the name, the program and the host's box follow the restored values
// when they are a factory voice's; an edited voice keeps the host's name.
TEST_F(ControllerTest, ARestoredStateIsNamedByItsValues) {
  const auto algorithm = static_cast<int32_t>(ostraParamIndexForPath("voice.algorithm"));
  struct Case {
    const char* name;
    std::string state;
    uint32_t named;                // the voice the controller and the program name
    std::vector<int32> announced;  // notices to the host's box
  } const kCases[] = {
      {"the voice the host set", stateOfVoice(20), 20, {}},
      {"another voice", stateOfVoice(5), 5, {5}},
      {"an edited voice", stateOfVoice(5, algorithm), 20, {}},
  };
  for (const Case& c : kCases) {
    handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 20 / 63.0); });
    IPtr<host::MemoryStream> in = owned(new host::MemoryStream(c.state));
    EXPECT_EQ(handler->whileLocked([&] { return controller->setComponentState(in); }), kResultOk) << c.name;
    handler->changedPrograms.clear();
    deliverQueued();
    EXPECT_STREQ(controller->currentPresetState().currentId, OSTRA_FACTORY_PRESETS[c.named].id) << c.name;
    EXPECT_EQ(std::lround(controller->getParamNormalized(kProgramChangeParamId) * 63), c.named) << c.name;
    EXPECT_EQ(handler->changedPrograms, c.announced) << c.name;
    EXPECT_TRUE(handler->callbacksUnderLock.empty()) << c.name;
  }
}

// Program changes the host did not make itself reach its program box, and so
// do its own picks that change what it holds: a host that marks every edit as
// the user's takes the notice as its preset loaded clean. A pick of the voice
// it holds already tells it nothing.
TEST_F(ControllerTest, TheHostHearsOfProgramChangesThatChangeWhatItHolds) {
  const auto hostPick = [this](double program) {
    handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, program / 63); });
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    int32 program;
    bool announced; // through notifyProgramListChange
  } const kCases[] = {
      {"the page's voice list", [this] { send(R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1a-12"})"); },
       11, true},
      {"the host's own pick", [&] { hostPick(4); }, 4, true},
      {"the host's own pick of the voice it holds",
       [&] {
         hostPick(6);
         deliverQueued();
         handler->programListChanges.clear();
         handler->changedPrograms.clear();
         hostPick(6);
       },
       6, false},
      {"a processing thread",
       [this] { std::thread([this] { controller->setParamNormalized(kProgramChangeParamId, 7.0 / 63); }).join(); },
       7, true},
  };
  for (const Case& c : kCases) {
    deliverQueued();
    handler->programListChanges.clear();
    handler->changedPrograms.clear();
    handler->restarts.clear();
    c.change();
    deliverQueued();
    EXPECT_TRUE(handler->callbacksUnderLock.empty()) << c.name;
    const std::vector<int32> announced = c.announced ? std::vector<int32>{c.program} : std::vector<int32>{};
    EXPECT_EQ(handler->changedPrograms, announced) << c.name;
    EXPECT_EQ(handler->programListChanges.size(), announced.size()) << c.name;
    for (ProgramListID list : handler->programListChanges)
      EXPECT_EQ(list, static_cast<ProgramListID>(kProgramChangeParamId)) << c.name;
    // hosts read the program back from its parameter
    EXPECT_EQ(std::lround(controller->getParamNormalized(kProgramChangeParamId) * 63), c.program) << c.name;
    EXPECT_TRUE(handler->restarts.empty()) << c.name;
  }
}

// A host may answer the notice by setting the program it just read: that
// loads the voice again, as the host's point does in the processor, and is
// not announced again. Later calls win, as always, and a pick of the host's
// own that changes what it holds is announced as any.
TEST_F(ControllerTest, AHostAnsweringTheNoticeStartsNoLoop) {
  struct Answer : host::HandlerListener {
    OstraController* controller = nullptr;
    host::ComponentHandler* handler = nullptr;
    bool inside = false;
    void edited(ParamID, ParamValue) override {}
    void restarted(int32) override {}
    void programListChanged(ProgramListID, int32 program) override {
      if (inside)
        handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, program / 63.0); });
    }
  } answer;
  answer.controller = controller;
  answer.handler = handler;
  handler->listen(&answer);
  const auto feedback = static_cast<ParamID>(ostraParamIndexForPath("voice.feedback"));
  struct Case {
    const char* name;
    bool inside;      // the host answers from inside the notice
    bool setAfter;    // the host sets the program after the page's edit
    bool loadedAgain; // the page's edit lost to the voice
  } const kCases[] = {
      {"answered inside the notice", true, false, false},
      {"set again after the page's edit", false, true, true},
  };
  for (const Case& c : kCases) {
    answer.inside = c.inside;
    send(R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1a-12"})");
    deliverQueued();
    handler->edits.clear();
    handler->programListChanges.clear();
    send(R"({"type":"ostra.setParam","path":"voice.feedback","value":2})");
    if (c.setAfter)
      handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 11 / 63.0); });
    deliverQueued();
    EXPECT_EQ(handler->programListChanges.size(), c.loadedAgain ? 1u : 0u) << c.name;
    EXPECT_EQ(editsOf(Kind::Perform), c.loadedAgain ? 1u + 164u : 1u) << c.name;
    EXPECT_EQ(controller->getParamNormalized(feedback) == OSTRA_FACTORY_PRESETS[11].values[feedback], c.loadedAgain)
        << c.name;
    EXPECT_TRUE(handler->callbacksUnderLock.empty()) << c.name;
  }
  handler->listen(nullptr);
}

// A host that writes its own copy back before it has heard of a voice does
// not undo the voice; what it sets otherwise still wins.
TEST_F(ControllerTest, AHostsOldValuesDoNotUndoAVoiceItHasNotHeardOf) {
  const auto algorithm = static_cast<ParamID>(ostraParamIndexForPath("voice.algorithm"));
  const double voice = OSTRA_FACTORY_PRESETS[10].values[algorithm];
  const double before = controller->getParamNormalized(algorithm);
  ASSERT_NE(voice, before);
  const double other = 3.0 / 31;
  ASSERT_NE(other, voice);
  struct Case {
    const char* name;
    double written;  // by the host, after the voice and before its turn
    double result;   // the controller's value and what the host is told
  } const kCases[] = {
      {"its old value", before, voice},
      {"a value of its own", other, other},
  };
  for (const Case& c : kCases) {
    // the host holds another voice, and its own algorithm
    handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 3.0 / 63); });
    deliverQueued();
    handler->whileLocked([&] { return controller->setParamNormalized(algorithm, before); });
    handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 10.0 / 63); });
    EXPECT_TRUE(controller->hostUntold(algorithm)) << c.name;
    handler->edits.clear();
    handler->whileLocked([&] { return controller->setParamNormalized(algorithm, c.written); });
    EXPECT_EQ(controller->getParamNormalized(algorithm), c.result) << c.name;
    deliverQueued();
    EXPECT_FALSE(controller->hostUntold(algorithm)) << c.name;
    ASSERT_EQ(editsOf(Kind::Perform), 164u) << c.name;
    EXPECT_EQ(handler->edits[3 * algorithm + 1].value, c.result) << c.name;
  }
  // once told, its old value is a change like any other
  handler->whileLocked([&] { return controller->setParamNormalized(algorithm, before); });
  EXPECT_EQ(controller->getParamNormalized(algorithm), before);
}

class HostCallsWithoutRunLoop : public ControllerTest {
protected:
  void SetUp() override { start(static_cast<IHostApplication*>(bare.get())); }
  IPtr<host::HostApplication> bare = owned(new host::HostApplication());
};

// The loop may be a counted object, or one that answers no query and counts
// nothing (offered only once a view is attached): either is used as handed.
TEST_F(HostCallsWithoutRunLoop, HostCallsWaitForARunLoop) {
  testing::internal::CaptureStderr();
  controller->setParamNormalized(kProgramChangeParamId, 2.0 / 63);
  std::thread([this] { controller->setParamNormalized(kProgramChangeParamId, 5.0 / 63); }).join();
  controller->setParamNormalized(kProgramChangeParamId, 5.0 / 63);
  loop->runFor(std::chrono::milliseconds(40));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(handler->edits.empty());
  EXPECT_TRUE(controller->hostCallsPending());
  // said once, not for every change that waits
  EXPECT_EQ(countOf(err, "ostra-plugin-shell: "), 1u) << err;
  EXPECT_NE(err.find("no run loop"), std::string::npos) << err;

  host::UncountedRunLoop* handed = host::UncountedRunLoop::over(loop);
  ASSERT_TRUE(offerCadenceRunLoop(handed));
  deliverQueued();
  EXPECT_EQ(handed->queries(), 0);
  EXPECT_EQ(editsOf(Kind::Perform), 164u);
  EXPECT_TRUE(handler->restarts.empty());
  EXPECT_EQ(handler->changedPrograms, std::vector<int32>{5}); // the processing thread's
  EXPECT_EQ(cadenceClockLoop(controller->cadence()), handed);
}

// With no loop the host cannot be told of a voice: what it sets, its old
// value included (automation coming back), wins at once.
TEST_F(HostCallsWithoutRunLoop, AHostsValueWinsWhileNoLoopCanTellIt) {
  const auto algorithm = static_cast<ParamID>(ostraParamIndexForPath("voice.algorithm"));
  const double before = controller->getParamNormalized(algorithm);
  ASSERT_NE(OSTRA_FACTORY_PRESETS[10].values[algorithm], before);
  testing::internal::CaptureStderr();
  handler->whileLocked([&] { return controller->setParamNormalized(kProgramChangeParamId, 10.0 / 63); });
  testing::internal::GetCapturedStderr();
  handler->whileLocked([&] { return controller->setParamNormalized(algorithm, before); });
  EXPECT_EQ(controller->getParamNormalized(algorithm), before);
  EXPECT_FALSE(controller->hostUntold(algorithm));
}

} // namespace
} // namespace ostra::test
