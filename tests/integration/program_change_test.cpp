// A host's program change through the built bundle: the point of the
// program-change parameter alone sounds like the voice the controller loads
// and reports, and the host's "--program" option makes that point.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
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
  ASSERT_TRUE(viaController->runLoop().runUntil([&] { return !handler.restarts.empty(); }, std::chrono::seconds(2)));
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

}  // namespace
}  // namespace ostra::integration
