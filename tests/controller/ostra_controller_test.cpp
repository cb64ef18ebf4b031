/*
 * Drives a controller through the interfaces a host sees and checks what reaches the three
 * listeners around it: the host's handler, the processor peer and the page. Values and page
 * messages change inside the call, while a voice's edits and restart notices wait in a queue until
 * deliverQueued turns the loop, so the tests that expect those turn it first. The fixture starts a
 * controller before a test body runs; a test that needs another host tears that one down and
 * starts again. The validator name table is checked on its own, without a controller.
 */
#include "controller_fixture.h"

#include "model/factory_presets.h"
#include "model/plugin_ids.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace ostra::test {
namespace {

// Takes no more than the 128 characters of a String128. The buffer starts zeroed, so a short name
// ends where its text does.
std::string ascii(const TChar* text) {
  char out[128] = {};
  UString(const_cast<TChar*>(text), 128).toAscii(out, 128);
  return out;
}

using Kind = host::EditRecord::Kind;

TEST_F(ControllerTest, OffersTheParametersUnitAndProgramList) {
  // The 164 voice parameters come first, at indexes 0 to 163, and the program selector follows as
  // the last one, at index 164.
  ASSERT_EQ(controller->getParameterCount(), 165);
  ParameterInfo info{};
  ASSERT_EQ(controller->getParameterInfo(0, info), kResultTrue);
  EXPECT_EQ(info.id, 0u);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);

  ASSERT_EQ(controller->getParameterInfo(164, info), kResultTrue);
  EXPECT_EQ(info.id, kProgramChangeParamId);
  EXPECT_EQ(info.flags, ParameterInfo::kIsList | ParameterInfo::kIsProgramChange);
  // 64 programs make 63 steps, so program n sits at n / 63: program 0 at 0.0 and program 63 at
  // 1.0.
  EXPECT_EQ(info.stepCount, 63);
  EXPECT_EQ(ascii(info.title), "Factory Presets");

  FUnknownPtr<IUnitInfo> units(controller->unknownCast());
  ASSERT_TRUE(units);
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultTrue);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(ascii(unit.name), "Root");
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
  // Two links tie the names to the parameter: the unit points to its list by id, and the list's id
  // is the program parameter's own id. If either differed, a host could not match a program number
  // to its name.
  EXPECT_EQ(unit.programListId, list.id);
  EXPECT_EQ(static_cast<uint32_t>(list.id), kProgramChangeParamId);
  EXPECT_EQ(list.programCount, 64);
  EXPECT_EQ(ascii(list.name), "Factory Presets");
  String128 name{};
  ASSERT_EQ(units->getProgramName(list.id, 0, name), kResultTrue);
  EXPECT_EQ(ascii(name), "BRASS 1");
  ASSERT_EQ(units->getProgramName(list.id, 63, name), kResultTrue);
  EXPECT_EQ(ascii(name), "BASS 4");

  FUnknownPtr<IMidiMapping> midi(controller->unknownCast());
  EXPECT_TRUE(midi);
  // The second argument asks whether base classes count: EditController is a base here, so the
  // answer turns from true to false with it. A null name matches nothing.
  EXPECT_TRUE(controller->isTypeOf("EditController", true));
  EXPECT_FALSE(controller->isTypeOf("EditController", false));
  EXPECT_FALSE(controller->isTypeOf(nullptr, true));
  EXPECT_STREQ(controller->isA(), "OstraController");
}

TEST_F(ControllerTest, ProgramChangeAppliesTheVoiceAsEdits) {
  ASSERT_EQ(controller->setParamNormalized(kProgramChangeParamId, 1.0 / 63), kResultOk);
  EXPECT_TRUE(handler->edits.empty()) << "nothing is reported from inside the host's call";
  EXPECT_TRUE(handler->restarts.empty());
  deliverQueued();

  EXPECT_EQ(editsOf(Kind::Begin), 164u);
  EXPECT_EQ(editsOf(Kind::Perform), 164u);
  EXPECT_EQ(editsOf(Kind::End), 164u);
  EXPECT_TRUE(handler->restarts.empty()) << "the edits tell the host every value";
  const auto loaded = peer->with(kMsgPresetLoaded);
  ASSERT_EQ(loaded.size(), 1u);
  // An empty text still counts as sent, which is why hasJson is checked apart from json: a factory
  // voice reports no id to the processor, where a bank preset reports its own.
  EXPECT_TRUE(loaded[0].hasJson);
  EXPECT_EQ(loaded[0].json, "");
  EXPECT_EQ(pageOfType("ostra.paramChanged").size(), 164u);
  EXPECT_STREQ(controller->currentPresetState().currentId, OSTRA_FACTORY_PRESETS[1].id);
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id)
    ASSERT_EQ(controller->getParamNormalized(id), OSTRA_FACTORY_PRESETS[1].values[id]) << id;

  EXPECT_FALSE(controller->presetDirty());
  // Picks whichever end of the range the voice does not use, as setting the voice's own value
  // again would leave nothing to call dirty.
  const double other = OSTRA_FACTORY_PRESETS[1].values[0] == 0 ? 1 : 0;
  controller->setParamNormalized(0, other);
  EXPECT_TRUE(controller->presetDirty());
}

TEST_F(ControllerTest, NanProgramChangeAppliesNothing) {
  // NaN names no program, so the call itself is refused with kResultFalse.
  EXPECT_EQ(controller->setParamNormalized(kProgramChangeParamId, std::nan("")), kResultFalse);
  EXPECT_TRUE(handler->edits.empty());
  EXPECT_TRUE(handler->restarts.empty());
}

TEST_F(ControllerTest, DirtyOnlyAfterAVoice) {
  // With no voice loaded there is nothing for the values to differ from, so even a real change
  // does not count as dirty.
  controller->setParamNormalized(3, 0.9);
  EXPECT_FALSE(controller->presetDirty());
}

TEST_F(ControllerTest, UiEchoPairIsConsumedOnce) {
  send(R"({"type":"ostra.setParam","path":"voice.algorithm","value":5})");
  // The page already shows the value it sent, so it gets no echo, while the host is told at once
  // and without a queue turn.
  EXPECT_TRUE(pageOfType("ostra.paramChanged").empty());
  ASSERT_EQ(editsOf(Kind::Perform), 1u);
  EXPECT_EQ(handler->edits[0].id, 0u);
  const double n = handler->edits[0].value;
  EXPECT_EQ(controller->getParamNormalized(0), n);
  // Algorithms count from 1 to 32, so plain 5 is four steps up out of 31.
  EXPECT_EQ(n, 4.0 / 31);

  // the pair is gone: the same value from the host is reported
  controller->setParamNormalized(0, n);
  EXPECT_EQ(pageOfType("ostra.paramChanged").size(), 1u);
}

TEST_F(ControllerTest, MidiMappingFollowsTheCcMap) {
  CcMap map;
  // Appends in call order, and that order is part of the test: among bindings that match, the
  // first one wins.
  auto bind = [&map](uint32_t param, uint8_t cc, uint8_t channel, bool enabled) {
    CcBinding& b = map.bindings[map.count++];
    b.paramIndex = param;
    b.cc = cc;
    b.channel = channel;
    b.enabled = enabled ? 1 : 0;
  };
  bind(5, 10, 0, false); // disabled: ignored
  bind(200, 11, 0, true); // no such parameter: passed over
  bind(7, 11, 0, true);
  bind(8, 12, 3, true);
  bind(9, 12, 3, true); // a later duplicate loses
  bind(10, 10, 0, true);
  controller->adoptCcMap(map, true);
  // The restart notice is queued like the other host calls, so without this turn the list would
  // still be empty.
  deliverQueued();
  ASSERT_EQ(handler->restarts, std::vector<int32>{kMidiCCAssignmentChanged});

  // A binding's channel 0 stands for any channel and other numbers count from 1, while the host
  // counts from 0. The binding for channel 3 therefore answers host channel 2 and not host channel
  // 3. Controller 10 gives parameter 10, since its earlier binding to parameter 5 is disabled and
  // the search goes on past it.
  struct Case {
    const char* name;
    int32 bus;
    int16 channel;
    int16 cc;
    tresult result;
    ParamID id;
  } const kCases[] = {
      {"any channel", 0, 0, 11, kResultTrue, 7},
      {"any channel, another", 0, 15, 11, kResultTrue, 7},
      {"channel 3 on host channel 2", 0, 2, 12, kResultTrue, 8},
      {"channel 3 not on host channel 3", 0, 3, 12, kResultFalse, 0},
      {"disabled binding skipped", 0, 0, 10, kResultTrue, 10},
      {"bus 1", 1, 0, 11, kResultFalse, 0},
      {"controller 128", 0, 0, 128, kResultFalse, 0},
      {"negative controller", 0, 0, -1, kResultFalse, 0},
      {"unmapped", 0, 0, 1, kResultFalse, 0},
  };
  for (const Case& c : kCases) {
    ParamID id = 0;
    EXPECT_EQ(controller->getMidiControllerAssignment(c.bus, c.channel, c.cc, id), c.result) << c.name;
    // The id means something only on success, so a failed lookup is judged by its result alone.
    if (c.result == kResultTrue) {
      EXPECT_EQ(id, c.id) << c.name;
    }
  }
}

TEST(ValidatorHost, FoundBySubstringInOrder) {
  // Case does not matter, and text around the match is ignored: "Pluginval 1.0" is still
  // pluginval. "auval validator" gives AUVAL although it also holds the word validator, and
  // "OSTRA" alone is too little for the probe.
  struct Case {
    const char* name;
    uint8_t validator;
  } const kCases[] = {
      {"", HOST_VALIDATOR_NONE},
      {"Reaper", HOST_VALIDATOR_NONE},
      {"pluginval", HOST_VALIDATOR_PLUGINVAL},
      {"Pluginval 1.0", HOST_VALIDATOR_PLUGINVAL},
      {"auval validator", HOST_VALIDATOR_AUVAL},
      {"clap_validator", HOST_VALIDATOR_CLAP_VALIDATOR},
      {"VST3 Validator", HOST_VALIDATOR_STEINBERG},
      {"ostra probe", HOST_VALIDATOR_OSTRA_PROBE},
      {"OSTRA", HOST_VALIDATOR_NONE},
  };
  for (const Case& c : kCases) EXPECT_EQ(validatorHostFromName(c.name), c.validator) << c.name;
}

TEST_F(ControllerTest, CapturesTheHostNameAndRecordsItsLifecycle) {
  EXPECT_STREQ(controller->currentHostFacts().hostName, "lyrane-host");
  EXPECT_EQ(controller->currentHostFacts().validatorHost, HOST_VALIDATOR_NONE);
  ASSERT_EQ(controller->lifecycle().storedEvents(), 1u);
  EXPECT_EQ(controller->lifecycle().at(0).kind, DiagnosticLifecycleKind::created);
  EXPECT_TRUE(controller->cadenceClockActive());

  controller->terminate();
  EXPECT_EQ(controller->lifecycle().at(1).kind, DiagnosticLifecycleKind::destroyed);
  EXPECT_FALSE(controller->cadenceClockActive());
  // A timer left on the loop could fire into a controller that has already shut down.
  EXPECT_EQ(loop->timerCount(), 0u);
  // Released last, because the checks above still read the log and clock of the terminated
  // controller.
  controller = nullptr;
}

TEST_F(ControllerTest, ValidatorNameFromTheHost) {
  // The host is handed over in start, so the controller already running with the default host has
  // to go before one with this name can be started.
  TearDown();
  page.clear();
  app = owned(new host::HostApplication(u"VST3 Validator", loop));
  start(static_cast<IHostApplication*>(app.get()));
  EXPECT_EQ(controller->currentHostFacts().validatorHost, HOST_VALIDATOR_STEINBERG);
}

TEST_F(ControllerTest, FindsOnlyItsOwnControllers) {
  // The two pointers come from different interfaces of one object and may hold different
  // addresses, yet both must lead back to the same controller.
  EXPECT_EQ(OstraController::fromUnknown(controller->unknownCast()), controller.get());
  EXPECT_EQ(OstraController::fromUnknown(static_cast<IMidiMapping*>(controller.get())), controller.get());
  EXPECT_EQ(OstraController::fromUnknown(static_cast<IHostApplication*>(app.get())), nullptr);
  EXPECT_EQ(OstraController::fromUnknown(nullptr), nullptr);
}

} // namespace
} // namespace ostra::test
