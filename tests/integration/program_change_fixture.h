// Program changes through the built bundle: instances of the processor
// with its controller, in a plain host and in the strictest hosts we met.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "host/render.h"

namespace ostra::integration {

using namespace Steinberg;
using namespace Steinberg::Vst;

inline constexpr double kRate = 48000;
inline constexpr int32 kBlock = 512;
inline constexpr ParamID kProgramChange = 0x3F010001;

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

// The strictest hosts we met, in every habit at once: the run loop reached
// only through the editor's frame (an object that answers no query and counts
// nothing), the host's own copy of every parameter, written back on its GUI
// turns unless it hears of a change, its program box set again before a
// saved state is restored, a process lock that its value restarts and preset
// loads hold and its process call only tries, and a "modified" mark that every
// edit sets and a preset load clears.
class StrictHost : public ProgramChange {
 public:
  using Pick = std::function<void(host::PluginInstance&)>;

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

  // With `floats`, the host's copy holds 32-bit floats, as Ardour's does.
  std::unique_ptr<host::PluginInstance> strict(Answer answer = Answer::none, bool floats = false) {
    host::HostBehaviour how;
    how.loopOnlyThroughFrame = how.keepsParameterCopy = how.reappliesProgramOnLoad = true;
    how.locksProcessing = how.marksModified = true;
    how.copiesAsFloats = floats;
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

  // A pick on the page's voice list.
  Pick pagePick(const std::string& id) {
    return [this, id](host::PluginInstance& i) {
      page(i, R"({"type":"ostra.loadFactoryPreset","id":")" + id + "\"}");
    };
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

}  // namespace ostra::integration
