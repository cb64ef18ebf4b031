// What a program change costs a host that locks its processing, marks every
// edit as a change of the user's and reopens sessions in its own order: no
// block of audio, no "modified" the user did not make, and one notice each.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_change_fixture.h"

namespace ostra::integration {
namespace {

// As Ardour sends them: the set on the processing thread, and the point.
StrictHost::Pick midiProgram(long program) {
  return [program](host::PluginInstance& i) { i.midiProgramChange(program); };
}

// The host's own preset box: its load sets the program with its process lock held.
StrictHost::Pick hostMenu(long program) {
  return [program](host::PluginInstance& i) { EXPECT_TRUE(i.selectProgram(program)); };
}

// While an offline export runs back to back, program changes from MIDI and
// from the page: the host never finds its process lock held.
TEST_F(StrictHost, AProgramChangeDuringAnExportCostsNoBlock) {
  const Pick pageNext = pagePick("mark-i-rom1a-18");
  const Voice last = reference(40);
  std::unique_ptr<host::PluginInstance> instance = strict();
  ASSERT_TRUE(instance);
  show(*instance);
  ASSERT_TRUE(instance->startExport(kBlock));
  for (const Pick& pick : {midiProgram(5), pageNext, midiProgram(5), midiProgram(40)}) {
    pick(*instance);
    EXPECT_TRUE(settle(*instance)) << "the host never heard of the voice";
  }
  instance->stopExport();
  EXPECT_EQ(instance->unprocessedBlocks(), 0);
  EXPECT_EQ(values(instance->controller()), last.values);
  EXPECT_EQ(instance->namedProgram(), 40) << "the host's program box";
  EXPECT_TRUE(instance->componentHandler().callbacksUnderLock.empty());
}

// A host that names the program of a notice in its box, or answers it by
// loading that program, clears its "modified" then: nothing may mark it
// again. Its session, saved clean and reopened, is clean.
TEST_F(StrictHost, ProgramChangesAndAReopenedSessionLeaveNothingModified) {
  const Pick pageNext = pagePick("mark-i-rom1a-18");
  struct Case {
    const char* name;
    Pick pick;
    Answer answer;
    int program;
  } const kCases[] = {
      {"the page's pick", pageNext, Answer::none, 17},
      {"the page's pick, answered at once", pageNext, Answer::atOnce, 17},
      {"the page's pick, answered on the next turn", pageNext, Answer::nextTurn, 17},
      {"the host's preset box", hostMenu(17), Answer::none, 17},
      {"the host's preset box, answered at once", hostMenu(17), Answer::atOnce, 17},
      {"the host's preset box, answered on the next turn", hostMenu(17), Answer::nextTurn, 17},
      {"a MIDI program change", midiProgram(5), Answer::none, 5},
      {"a MIDI program change, answered at once", midiProgram(5), Answer::atOnce, 5},
      {"a MIDI program change, answered on the next turn", midiProgram(5), Answer::nextTurn, 5},
  };
  for (const Case& c : kCases) {
    const Voice voice = reference(c.program);
    std::unique_ptr<host::PluginInstance> instance = strict(c.answer);
    ASSERT_TRUE(instance) << c.name;
    show(*instance);
    c.pick(*instance);
    // a block on the host's processing thread carries the MIDI change
    std::thread([&] { EXPECT_EQ(instance->process(kBlock, nullptr, nullptr), kResultOk); }).join();
    EXPECT_TRUE(settle(*instance)) << c.name;
    EXPECT_EQ(instance->namedProgram(), c.program) << c.name;
    EXPECT_FALSE(instance->presetModified()) << c.name << ": the box shows \"* NAME\"";
    EXPECT_EQ(values(instance->controller()), voice.values) << c.name;

    host::PluginState saved;
    std::string error;
    ASSERT_TRUE(instance->saveState(saved, error)) << error;
    instance.reset();
    std::unique_ptr<host::PluginInstance> reopened = strict(c.answer);
    ASSERT_TRUE(reopened) << c.name;
    ASSERT_TRUE(reopened->restoreState(saved, error)) << error;
    show(*reopened);
    EXPECT_TRUE(settle(*reopened)) << c.name;
    EXPECT_FALSE(reopened->sessionModified()) << c.name << ": reopened, the title shows \"*\"";
    EXPECT_FALSE(reopened->presetModified()) << c.name << ": reopened, the box shows \"* NAME\"";
    EXPECT_EQ(values(reopened->controller()), voice.values) << c.name << ": reopened";
    EXPECT_EQ(play(*reopened, {}), voice.sound) << c.name << ": reopened, the sound";
    EXPECT_TRUE(reopened->componentHandler().callbacksUnderLock.empty()) << c.name;
  }
}

// A session played with the plug-in's window never opened: the host has no
// run loop to hear of a MIDI program change by, and its box still names the
// voice it was saved with. Reopened, then shown, the box and the page name the
// voice the state holds and the processor plays, and the preset is not marked modified.
TEST_F(StrictHost, AProgramChangeHeardWithTheWindowNeverOpenedIsNamedAfterAReopen) {
  constexpr long kSavedWith = 5;   // STRINGS 3, as Ardour's session was saved
  constexpr long kPlayed = 0;      // BRASS 1: Ardour sends every MIDI program as 0
  const Voice voice = reference(kPlayed);
  std::unique_ptr<host::PluginInstance> unseen = strict();
  ASSERT_TRUE(unseen);
  testing::internal::CaptureStderr(); // the one line that no run loop has come
  ASSERT_TRUE(unseen->selectProgram(kSavedWith));
  midiProgram(kPlayed)(*unseen);
  std::thread([&] { EXPECT_EQ(unseen->process(kBlock, nullptr, nullptr), kResultOk); }).join();
  host::PluginState saved;
  std::string error;
  ASSERT_TRUE(unseen->saveState(saved, error)) << error;
  unseen.reset();
  EXPECT_EQ(saved.program, kSavedWith) << "the box heard of nothing";

  std::unique_ptr<host::PluginInstance> reopened = strict();
  ASSERT_TRUE(reopened);
  ASSERT_TRUE(reopened->restoreState(saved, error)) << error;
  testing::internal::GetCapturedStderr();
  show(*reopened);
  EXPECT_TRUE(settle(*reopened));
  EXPECT_EQ(reopened->namedProgram(), kPlayed) << "the host's program box";
  EXPECT_EQ(namedVoice(*reopened), "mark-i-rom1a-01") << "the page's voice";
  EXPECT_FALSE(reopened->presetModified()) << "the box shows \"* NAME\"";
  // the session saved names another voice than the one that plays: saved again, it names this one
  EXPECT_TRUE(reopened->sessionModified());
  EXPECT_EQ(values(reopened->controller()), voice.values);
  EXPECT_EQ(play(*reopened, {}), voice.sound);
  EXPECT_TRUE(reopened->componentHandler().callbacksUnderLock.empty());
}

// Ardour as measured: its copy holds floats, and it answers a program notice
// by naming the program in its box, which clears "modified", and sets nothing.
// The same MIDI program change again, with or without an edit between, leaves
// the box unmodified, and is announced only when it changed something.
TEST_F(StrictHost, TheSameMidiProgramAgainLeavesTheBoxUnmodified) {
  constexpr ParamID feedback = 1;  // "voice.feedback"
  struct Case {
    const char* name;
    const char* edit;  // a page message between the two, or null
    size_t notices;
  } const kCases[] = {
      {"nothing between", nullptr, 1},
      {"an edit on the page between", R"({"type":"ostra.setParam","path":"voice.feedback","value":2})", 2},
  };
  const Voice voice = reference(5);
  for (const Case& c : kCases) {
    std::unique_ptr<host::PluginInstance> instance = strict(Answer::none, true);
    ASSERT_TRUE(instance) << c.name;
    show(*instance);
    for (int round = 0; round < 2; ++round) {
      if (round == 1 && c.edit) {
        page(*instance, c.edit);
        EXPECT_TRUE(instance->presetModified()) << c.name;
      }
      midiProgram(5)(*instance);
      std::thread([&] { EXPECT_EQ(instance->process(kBlock, nullptr, nullptr), kResultOk); }).join();
      EXPECT_TRUE(settle(*instance)) << c.name;
      EXPECT_FALSE(instance->presetModified()) << c.name << ", round " << round << ": the box shows \"* NAME\"";
    }
    EXPECT_EQ(instance->componentHandler().programListChanges.size(), c.notices) << c.name;
    EXPECT_EQ(static_cast<float>(instance->controller()->getParamNormalized(feedback)),
              static_cast<float>(voice.values[feedback]))
        << c.name;
    EXPECT_EQ(instance->namedProgram(), 5) << c.name;
  }
}

}  // namespace
}  // namespace ostra::integration
