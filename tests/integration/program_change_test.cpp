// A host's program change through the built bundle: the point of the
// program-change parameter alone sounds like the voice the controller loads
// and reports, and the host's "--program" option makes that point.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_change_fixture.h"

namespace ostra::integration {
namespace {

TEST_F(ProgramChange, ThePointAloneSoundsLikeTheVoiceTheControllerLoads) {
  constexpr int kProgram = 12;
  // through the controller: the host sets the parameter with its lock held,
  // then forwards the edits the controller reports on the next turns of its loop
  std::unique_ptr<host::PluginInstance> viaController = started();
  ASSERT_TRUE(viaController);
  host::ComponentHandler& handler = viaController->componentHandler();
  IEditController* controller = viaController->controller();
  ASSERT_EQ(handler.whileLocked([&] { return controller->setParamNormalized(kProgramChange, kProgram / 63.0); }),
            kResultOk);
  ASSERT_TRUE(viaController->runLoop().runUntil([&] { return handler.edits.size() >= 3u * 164u; },
                                                std::chrono::seconds(2)));
  EXPECT_TRUE(handler.callbacksUnderLock.empty());
  std::vector<host::ParamSpec> edits;
  for (const host::EditRecord& e : handler.edits)
    if (e.kind == host::EditRecord::Kind::Perform) edits.push_back({e.id, 0, e.value});
  ASSERT_EQ(edits.size(), 164u);
  const std::vector<float> expected = play(*viaController, edits);

  // the processor alone, from the host's point of the program-change parameter
  std::unique_ptr<host::PluginInstance> pointOnly = started();
  ASSERT_TRUE(pointOnly);
  host::ParamSpec point;
  std::string error;
  ASSERT_TRUE(host::programChangePoint(pointOnly->controller(), kProgram, point, error)) << error;
  EXPECT_EQ(point.id, kProgramChange);
  EXPECT_EQ(point.time, 0.0);
  EXPECT_EQ(point.value, kProgram / 63.0);
  EXPECT_EQ(play(*pointOnly, {point}), expected);

  std::unique_ptr<host::PluginInstance> unchanged = started();
  ASSERT_TRUE(unchanged);
  EXPECT_NE(play(*unchanged, {}), expected);
}

TEST_F(ProgramChange, ThePointOfAProgramIsWithinTheList) {
  std::unique_ptr<host::PluginInstance> instance = started();
  ASSERT_TRUE(instance);
  struct Case {
    const char* name;
    long program;
    bool ok;
  } const kCases[] = {{"first", 0, true}, {"last", 63, true}, {"past the list", 64, false}, {"negative", -1, false}};
  for (const Case& c : kCases) {
    host::ParamSpec point;
    std::string error;
    EXPECT_EQ(host::programChangePoint(instance->controller(), c.program, point, error), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(point.value, static_cast<double>(c.program) / 63.0) << c.name;
    } else {
      EXPECT_EQ(error, "--program wants a program from 0 to 63") << c.name;
    }
  }
  host::ParamSpec point;
  std::string error;
  EXPECT_FALSE(host::programChangePoint(nullptr, 0, point, error));
  EXPECT_EQ(error, "the plug-in has no program-change parameter");
}


// Wherever a program change comes from, the host's copy, the controller, the
// processor's sound, the saved state and the host's program box hold the same
// voice, and so does the session reopened.
TEST_F(StrictHost, EveryProgramChangeLoadsTheVoiceEverywhere) {
  const Pick hostMenu10 = [](host::PluginInstance& i) { EXPECT_TRUE(i.selectProgram(10)); };
  const Pick pageNext = pagePick("mark-i-rom1a-12");
  struct Case {
    const char* name;
    std::vector<Pick> picks;
    int program;
    const char* id;
  } const kCases[] = {
      {"the host's preset menu", {hostMenu10}, 10, "mark-i-rom1a-11"},
      {"the page's voice picker", {pageNext}, 11, "mark-i-rom1a-12"},
      {"the host's menu, then the page's next voice", {hostMenu10, pageNext}, 11, "mark-i-rom1a-12"},
      {"a MIDI program change on the processing thread",
       {[](host::PluginInstance& i) {
         // the host turns MIDI into the processor's block: the point, and the controller told from there
         i.midiProgramChange(12);
         std::thread([&i] { EXPECT_EQ(i.process(0, nullptr, nullptr), kResultOk); }).join();
       }},
       12, "mark-i-rom1a-13"},
  };
  for (const Case& c : kCases) {
    const Voice voice = reference(c.program);
    std::unique_ptr<host::PluginInstance> instance = strict();
    ASSERT_TRUE(instance) << c.name;
    show(*instance);
    host::ComponentHandler& handler = instance->componentHandler();
    for (const Pick& pick : c.picks) {
      pick(*instance);
      EXPECT_TRUE(settle(*instance)) << c.name << ": the host never heard of the voice";
    }
    EXPECT_TRUE(handler.callbacksUnderLock.empty()) << c.name;
    EXPECT_EQ(values(instance->controller()), voice.values) << c.name;
    for (ParamID id = 0; id < 164; ++id)
      ASSERT_EQ(instance->parameterCopy().value(id), voice.values[id]) << c.name << ": the host's copy, " << id;
    EXPECT_EQ(instance->namedProgram(), c.program) << c.name << ": the host's program box";
    EXPECT_EQ(namedVoice(*instance), c.id) << c.name;

    EXPECT_EQ(play(*instance, {}), voice.sound) << c.name << ": the sound";
    host::PluginState saved;
    std::string error;
    ASSERT_TRUE(instance->saveState(saved, error)) << error;
    instance.reset();

    // the processor's state alone holds the voice
    {
      std::unique_ptr<host::PluginInstance> plain = started();
      host::PluginState component;
      component.component = saved.component;
      ASSERT_TRUE(plain->restoreState(component, error)) << error;
      EXPECT_EQ(values(plain->controller()), voice.values) << c.name << ": the saved state";
    }

    // the session reopened: the host sets its box's program, restores, then
    // opens the editor (with no other instance about: one host, one loop)
    std::unique_ptr<host::PluginInstance> reopened = strict();
    ASSERT_TRUE(reopened) << c.name;
    ASSERT_TRUE(reopened->restoreState(saved, error)) << error;
    show(*reopened);
    EXPECT_TRUE(settle(*reopened)) << c.name;
    EXPECT_EQ(values(reopened->controller()), voice.values) << c.name << ": reopened";
    EXPECT_EQ(namedVoice(*reopened), c.id) << c.name << ": reopened";
    EXPECT_EQ(play(*reopened, {}), voice.sound) << c.name << ": reopened, the sound";
  }
}

// A host may answer the program notice by picking the program it just read,
// from inside the notice, on its next turn or from another thread: the voice
// is the same everywhere, and the host is not told again.
TEST_F(StrictHost, AHostAnsweringTheProgramNoticeStartsNoLoop) {
  const Voice voice = reference(11);
  struct Case {
    const char* name;
    Answer answer;
  } const kCases[] = {
      {"at once", Answer::atOnce}, {"on its next turn", Answer::nextTurn}, {"from a thread of its own", Answer::otherThread}};
  for (const auto& [name, answer] : kCases) {
    std::unique_ptr<host::PluginInstance> instance = strict(answer);
    ASSERT_TRUE(instance);
    show(*instance);
    host::ComponentHandler& handler = instance->componentHandler();
    pagePick("mark-i-rom1a-12")(*instance);
    ASSERT_TRUE(instance->runLoop().runUntil([&] { return !handler.programListChanges.empty(); },
                                             std::chrono::seconds(3)))
        << name;
    const size_t restarts = handler.restarts.size();
    const size_t edits = handler.edits.size();
    const int turns = instance->guiTurns();
    ASSERT_TRUE(instance->runLoop().runUntil([&] { return instance->guiTurns() >= turns + 10; },
                                             std::chrono::seconds(3)))
        << name;
    EXPECT_EQ(handler.programListChanges.size(), 1u) << name;
    // the answer's voice is the one the host was just told of: nothing more to tell
    EXPECT_EQ(handler.restarts.size(), restarts) << name;
    EXPECT_EQ(handler.edits.size(), edits) << name;
    EXPECT_EQ(values(instance->controller()), voice.values) << name;
    EXPECT_EQ(instance->namedProgram(), 11) << name;
    EXPECT_EQ(play(*instance, {}), voice.sound) << name << ": the sound";
    EXPECT_TRUE(handler.callbacksUnderLock.empty()) << name;
  }
}

}  // namespace
}  // namespace ostra::integration
