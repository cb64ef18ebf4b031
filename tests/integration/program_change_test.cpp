// A host's program change through the built bundle: the point of the
// program-change parameter alone sounds like the voice the controller loads
// and reports, and the host's "--program" option makes that point.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bundle_fixture.h"
#include "host/render.h"

namespace ostra::integration {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000;
constexpr int32 kBlock = 512;
constexpr ParamID kProgramChange = 0x3F010001;

class ProgramChange : public BundleTest {
 protected:
  std::unique_ptr<host::PluginInstance> started() { return BundleTest::started(kBlock, kRate); }

  // A phrase that starts after the first block, so that block holds the changes alone.
  std::vector<float> play(host::PluginInstance& instance, const std::vector<host::ParamSpec>& changes) {
    std::vector<host::NoteSpec> notes;
    std::string error;
    EXPECT_TRUE(host::parseNotes("60:0.05:0.4,67:0.1:0.3:80", notes, error)) << error;
    host::RenderResult result;
    EXPECT_TRUE(host::renderNotes(instance, kRate, kBlock, notes, changes, host::defaultRenderFrames(notes, kRate),
                                  result, error))
        << error;
    EXPECT_EQ(result.failedBlocks, 0);
    return result.channels.empty() ? std::vector<float>() : result.channels[0];
  }
};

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

// The strictest hosts we met, in every habit at once: the run loop reached
// only through the editor's frame (an object that answers no query and counts
// nothing), the host's own copy of every parameter, written back on its GUI
// turns unless it hears of a change, and its program box set again before a
// saved state is restored.
class StrictHost : public ProgramChange {
 protected:
  using Answer = host::HostBehaviour::NoticeAnswer;
  using Sink = void (*)(void*, const char*, size_t);

  void SetUp() override {
    ProgramChange::SetUp();
    library = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    deliver = reinterpret_cast<int (*)(FUnknown*, const char*, size_t)>(
        dlsym(library, "ostraDeliverDiagnosticBridgeMessage"));
    install = reinterpret_cast<int (*)(FUnknown*, Sink, void*)>(dlsym(library, "ostraInstallDiagnosticBridgeSink"));
    ASSERT_TRUE(deliver && install);
  }
  void TearDown() override {
    if (library) dlclose(library);
  }

  std::unique_ptr<host::PluginInstance> strict(Answer answer = Answer::none) {
    host::HostBehaviour how;
    how.loopOnlyThroughFrame = how.keepsParameterCopy = how.reappliesProgramOnLoad = true;
    how.noticeAnswer = answer;
    std::string error;
    std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(*module, processorClass, error, how);
    EXPECT_TRUE(instance) << error;
    if (instance) {
      EXPECT_TRUE(instance->start(kRate, kBlock, error)) << error;
    }
    return instance;
  }

  // Opens the editor: its attach takes the frame's loop, though no window can
  // be made here (no X display), and from then on the host hears from the controller.
  void show(host::PluginInstance& instance) {
    IPtr<IPlugView> view = instance.createView();
    ASSERT_TRUE(view);
    const char* display = std::getenv("DISPLAY");
    const std::string before = display ? display : "";
    ::unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x1234}), kPlatformTypeX11EmbedWindowID), kResultFalse);
    testing::internal::GetCapturedStderr();
    if (display) ::setenv("DISPLAY", before.c_str(), 1);
  }

  void page(host::PluginInstance& instance, const std::string& text) {
    EXPECT_EQ(deliver(instance.controller(), text.data(), text.size()), 1) << text;
  }

  // Turns of the host's loop until its GUI thread has come round often enough
  // for the controller's cadence to have ticked, and the host's copy agrees
  // with the controller.
  bool settle(host::PluginInstance& instance) {
    const int turnsThen = instance.guiTurns();
    return instance.runLoop().runUntil(
        [&] {
          if (instance.guiTurns() < turnsThen + 10) return false;
          for (ParamID id = 0; id < 164; ++id)
            if (instance.parameterCopy().value(id) != instance.controller()->getParamNormalized(id)) return false;
          return true;
        },
        std::chrono::seconds(3));
  }

  // The factory voice the controller names, as the page's hello reports it.
  std::string namedVoice(host::PluginInstance& instance) {
    std::vector<std::string> received;
    const Sink keep = [](void* to, const char* bytes, size_t length) {
      static_cast<std::vector<std::string>*>(to)->emplace_back(bytes, length);
    };
    install(instance.controller(), keep, &received);
    page(instance, R"({"type":"ostra.ready"})");
    install(instance.controller(), nullptr, nullptr);
    const std::string key = "\"currentId\":\"";
    for (const std::string& m : received) {
      const size_t at = m.find(key);
      if (m.rfind(R"({"type":"ostra.hello")", 0) == 0 && at != std::string::npos)
        return m.substr(at + key.size(), m.find('"', at + key.size()) - at - key.size());
    }
    return "?";
  }

  std::vector<double> values(IEditController* controller) {
    std::vector<double> out;
    for (ParamID id = 0; id < 164; ++id) out.push_back(controller->getParamNormalized(id));
    return out;
  }

  // What a program is everywhere: the controller's values after the host sets
  // it, and the sound of its point alone.
  struct Voice {
    std::vector<double> values;
    std::vector<float> sound;
  };
  Voice reference(int program) {
    Voice voice;
    std::unique_ptr<host::PluginInstance> plain = started();
    EXPECT_EQ(plain->controller()->setParamNormalized(kProgramChange, program / 63.0), kResultOk);
    voice.values = values(plain->controller());
    std::unique_ptr<host::PluginInstance> pointOnly = started();
    voice.sound = play(*pointOnly, {{kProgramChange, 0, program / 63.0}});
    return voice;
  }

  void* library = nullptr;
  int (*deliver)(FUnknown*, const char*, size_t) = nullptr;
  int (*install)(FUnknown*, Sink, void*) = nullptr;
};

// Wherever a program change comes from, the host's copy, the controller, the
// processor's sound, the saved state and the host's program box hold the same
// voice, and so does the session reopened.
TEST_F(StrictHost, EveryProgramChangeLoadsTheVoiceEverywhere) {
  using Pick = std::function<void(host::PluginInstance&)>;
  const Pick hostMenu10 = [](host::PluginInstance& i) { EXPECT_TRUE(i.selectProgram(10)); };
  const Pick pageNext = [this](host::PluginInstance& i) {
    page(i, R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1a-12"})");
  };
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
         // as a host turns MIDI into the processor's block: the point, and the controller told from there
         std::thread processing([&i] {
           i.controller()->setParamNormalized(kProgramChange, 12 / 63.0);
           host::ParameterChanges changes;
           int32 index = 0;
           changes.addParameterData(kProgramChange, index)->addPoint(0, 12 / 63.0, index);
           EXPECT_EQ(i.process(0, &changes, nullptr), kResultOk);
         });
         processing.join();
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
// from inside the notice or on its next turn: the voice is the same
// everywhere, and the host is not told again.
TEST_F(StrictHost, AHostAnsweringTheProgramNoticeStartsNoLoop) {
  const Voice voice = reference(11);
  for (Answer answer : {Answer::atOnce, Answer::nextTurn}) {
    const char* name = answer == Answer::atOnce ? "at once" : "on its next turn";
    std::unique_ptr<host::PluginInstance> instance = strict(answer);
    ASSERT_TRUE(instance);
    show(*instance);
    host::ComponentHandler& handler = instance->componentHandler();
    page(*instance, R"({"type":"ostra.loadFactoryPreset","id":"mark-i-rom1a-12"})");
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
