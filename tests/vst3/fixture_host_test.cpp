// The fixture plug-in, loaded from its bundle and driven through the host library.
#include "fixture_ids.h"

#include "host/module.h"
#include "host/plugin_instance.h"
#include "host/render.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace ostra::host;

namespace {

// Exercises one plug-in bundle from loading and creation through block processing, offline
// rendering, saved state and edits to its view. Each test gets a freshly loaded module and class
// list from SetUp, builds its own instances with makeInstance, and calls start before it processes
// audio. The error string is shared by the loading, creating, starting, rendering and state calls,
// and is streamed into their assertions. Audio is compared exactly, with expected levels built
// from the fixture's own constants.
class FixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // module without checking it again.
        module = Module::load(LYRANE_FIXTURE_BUNDLE, error);
        ASSERT_TRUE(module) << error;
        classes = module->classes();
        // The tests index classes[0] and classes[1] directly, so the exact count is settled here.
        ASSERT_EQ(classes.size(), 2u);
    }

    // ASSERT macros return without a value and so cannot be used in a function that returns one. A
    // failure is only recorded here, and callers must still assert the pointer before using it.
    std::unique_ptr<PluginInstance> makeInstance()
    {
        auto instance = PluginInstance::create(*module, classes[0], error);
        EXPECT_TRUE(instance) << error;
        return instance;
    }

    std::string error;
    // A fixture member outlives the instances, which are locals of the test bodies. That order
    // matters because the instances run code from the loaded bundle.
    std::unique_ptr<Module> module;
    std::vector<ClassRecord> classes;
};

// Copies up to the terminating zero, so that EXPECT_EQ compares characters and not addresses. The
// input must be terminated and not null.
std::u16string text(const TChar* s)
{
    return s;
}

} // namespace

TEST_F(FixtureTest, FactoryDescribesBothClasses)
{
    FactoryRecord factory;
    ASSERT_TRUE(module->factoryInfo(factory));
    EXPECT_EQ(factory.vendor, "Lyrane Tests");
    EXPECT_EQ(factory.flags, PFactoryInfo::kUnicode);

    char cid[33];
    fixture::kProcessorUid.toString(cid);
    EXPECT_EQ(classes[0].cidText, cid);
    EXPECT_EQ(classes[0].name, "Fixture Synth");
    EXPECT_EQ(classes[0].category, "Audio Module Class");
    EXPECT_EQ(classes[0].subCategories, "Instrument|Synth");
    EXPECT_EQ(classes[0].version, "1.0.0");
    EXPECT_EQ(classes[0].sdkVersion, "VST 3.8.1");
    EXPECT_EQ(classes[0].cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(classes[1].name, "Fixture Controller");
    EXPECT_EQ(classes[1].category, "Component Controller Class");

    IPluginFactory* f = module->factory();
    PClassInfo info;
    // With two classes the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(f->getClassInfo(2, &info), kInvalidArgument);
    // Starts as a non-null pointer on purpose: the null check after the call then proves that the
    // factory cleared the output on failure.
    void* obj = &info;
    const FUID unknown(1, 2, 3, 4);
    EXPECT_EQ(f->createInstance(unknown.toTUID(), IComponent::iid.toTUID(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // a known class asked for an interface it lacks
    obj = &info;
    EXPECT_EQ(f->createInstance(fixture::kProcessorUid.toTUID(), IPlugView::iid.toTUID(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(FixtureTest, ComponentsAreCreatedConnectedAndTalk)
{
    auto instance = makeInstance();
    ASSERT_TRUE(instance);
    IComponent* component = instance->component();
    IEditController* controller = instance->controller();
    ASSERT_TRUE(controller);

    // the controller's ping came back as a pong through both proxies
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(fixture::kPongId), 0.42);
    // One message for the ping and one for the pong, both created through the host application. A
    // different count would mean a lost or repeated exchange.
    EXPECT_EQ(instance->hostApplication().messagesCreated, 2);

    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultTrue);
    EXPECT_EQ(text(bus.name), u"Stereo Out");
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.flags, uint32(BusInfo::kDefaultActive));
    EXPECT_EQ(component->getBusInfo(kAudio, kOutput, 1, bus), kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(kEvent, kInput, 0, bus), kResultTrue);
    EXPECT_EQ(bus.channelCount, 1);

    SpeakerArrangement mono = SpeakerArr::kMono;
    // The output bus is stereo, so a mono request is refused with kResultFalse: the arguments are
    // well formed, but the arrangement is not accepted.
    EXPECT_EQ(instance->processor()->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);

    EXPECT_EQ(controller->getParameterCount(), 4);
    ParameterInfo program{};
    ASSERT_EQ(controller->getParameterInfo(3, program), kResultTrue);
    EXPECT_EQ(program.id, fixture::kProgramListId);
    EXPECT_EQ(program.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange);
    // A step count is one less than the number of choices, so 1 matches the two programs in the
    // list checked below.
    EXPECT_EQ(program.stepCount, 1);
    String128 shown{};
    ASSERT_EQ(controller->getParamStringByValue(fixture::kModeId, 0.5, shown), kResultTrue);
    EXPECT_EQ(text(shown), u"Two");

    // FUnknownPtr queries the controller for the interface and is null if it is not supported,
    // hence the assertion before use.
    FUnknownPtr<IUnitInfo> units(controller);
    ASSERT_TRUE(units);
    EXPECT_EQ(units->getUnitCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(text(list.name), u"Presets");
    EXPECT_EQ(list.programCount, 2);
    ASSERT_EQ(units->getProgramName(fixture::kProgramListId, 1, shown), kResultTrue);
    EXPECT_EQ(text(shown), u"Loud");
    EXPECT_EQ(units->getProgramName(7, 1, shown), kResultFalse);
}

TEST_F(FixtureTest, BlocksCarryEventsAndParameterChangesToTheSample)
{
    auto instance = makeInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->start(48000, 64, error)) << error;

    // owned takes over the reference that the new object starts with, so the object is released
    // once, when the pointer goes out of scope.
    IPtr<ParameterChanges> changes = owned(new ParameterChanges());
    IPtr<EventList> events = owned(new EventList());
    ASSERT_EQ(instance->process(64, changes, events), kResultOk);
    // One bit per channel: 3 is binary 11, so both channels are marked silent.
    EXPECT_EQ(instance->silenceFlags(0), 3u);
    EXPECT_EQ(instance->output(0, 1)[63], 0.f);

    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 10;
    // The fields are, in order, channel, pitch, tuning, velocity, length and note id. The velocity
    // of 0.8 does not appear in the expected levels below.
    on.noteOn = NoteOnEvent{0, 60, 0.f, 0.8f, 0, 1};
    events->addEvent(on);
    int32 index = 0;
    // The gain jumps to 1.0 at sample 20. Samples 10 to 19 therefore play at the earlier gain of
    // 0.5, and sample 20 is already at full level, with no ramp.
    changes->addParameterData(fixture::kGainId, index)->addPoint(20, 1.0, index);
    ASSERT_EQ(instance->process(64, changes, events), kResultOk);
    const float* left = instance->output(0, 0);
    EXPECT_EQ(left[9], 0.f);
    EXPECT_EQ(left[10], 0.5f * fixture::kNoteLevel);
    EXPECT_EQ(left[19], 0.5f * fixture::kNoteLevel);
    EXPECT_EQ(left[20], fixture::kNoteLevel);
    EXPECT_EQ(instance->output(0, 1)[63], fixture::kNoteLevel);
    EXPECT_EQ(instance->silenceFlags(0), 0u);

    // a flush: no samples, changes still applied
    changes->clear();
    // Without this the note-on from the previous block would be sent a second time.
    events->clear();
    changes->addParameterData(fixture::kGainId, index)->addPoint(0, 0.5, index);
    EXPECT_EQ(instance->process(0, changes, events), kResultOk);
    // start was given a maximum of 64 samples, so 65 is the smallest block that must be refused.
    EXPECT_EQ(instance->process(65, nullptr, nullptr), kInvalidArgument);
}

TEST_F(FixtureTest, RenderingDoesNotDependOnTheBlockSize)
{
    std::vector<NoteSpec> notes;
    // At 48000 Hz the first note covers samples 0 to 479. The second starts at 0.005 s, sample
    // 240, and lasts until sample 720.
    ASSERT_TRUE(parseNotes("60:0:0.01,64:0.005:0.01:127", notes, error)) << error;
    const std::vector<ParamSpec> params = {{fixture::kGainId, 0.0075, 0.9}};
    const int64 frames = 1000;

    std::vector<std::vector<float>> reference;
    // The first size supplies the reference. At 512 all the checked changes fall inside one block,
    // at 1 each falls on a block boundary, and 7 does not divide the 1000 frames evenly.
    for (int32 block : {512, 1, 7, 64}) {
        // A new instance for each size keeps notes and gain from one pass out of the next.
        auto instance = makeInstance();
        ASSERT_TRUE(instance);
        ASSERT_TRUE(instance->start(48000, block, error)) << error;
        RenderResult result;
        ASSERT_TRUE(renderNotes(*instance, 48000, block, notes, params, frames, result, error)) << error;
        EXPECT_EQ(result.failedBlocks, 0) << "block " << block;
        ASSERT_EQ(result.channels.size(), 2u);
        if (reference.empty()) {
            reference = result.channels;
            EXPECT_EQ(reference[0][239], 0.5f * fixture::kNoteLevel);     // one note
            EXPECT_EQ(reference[0][240], 2 * 0.5f * fixture::kNoteLevel); // both
            EXPECT_EQ(reference[0][360], 2 * 0.9f * fixture::kNoteLevel); // the change at 7.5 ms
            EXPECT_EQ(reference[0][999], 0.f);                            // all released
        } else {
            // Whole channels must match sample for sample, with no tolerance, so an event that is
            // off by one sample in some block size fails.
            EXPECT_EQ(result.channels, reference) << "block " << block;
        }
    }
}

TEST_F(FixtureTest, StateTravelsToANewInstance)
{
    PluginState saved;
    {
        // The inner scope destroys the first instance before the second is created, so the values
        // can travel only through saved.
        auto first = makeInstance();
        ASSERT_TRUE(first);
        ASSERT_TRUE(first->start(44100, 32, error)) << error;
        IPtr<ParameterChanges> changes = owned(new ParameterChanges());
        int32 index = 0;
        changes->addParameterData(fixture::kGainId, index)->addPoint(0, 0.8, index);
        ASSERT_EQ(first->process(32, changes, nullptr), kResultOk);
        ASSERT_EQ(first->controller()->setParamNormalized(fixture::kModeId, 1.0), kResultTrue);
        ASSERT_TRUE(first->saveState(saved, error)) << error;
    }
    // Seventeen significant digits are enough to restore a double exactly, which is why 0.8 is
    // written with a trailing 4.
    EXPECT_EQ(saved.component, "gain=0.80000000000000004");
    EXPECT_EQ(saved.controller, "mode=1");

    auto second = makeInstance();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->restoreState(saved, error)) << error;
    // Gain is stored only in the component's text, yet it is read from the controller here.
    // Restoring must therefore bring the controller in line with the component state too.
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(fixture::kGainId), 0.8);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(fixture::kModeId), 1.0);

    ASSERT_TRUE(second->start(44100, 32, error)) << error;
    IPtr<EventList> events = owned(new EventList());
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn = NoteOnEvent{0, 60, 0.f, 1.f, 0, 1};
    events->addEvent(on);
    ASSERT_EQ(second->process(32, nullptr, events), kResultOk);
    // No parameter changes were passed to this block, so the factor 0.8 can come only from the
    // restored state.
    EXPECT_EQ(second->output(0, 0)[0], 0.8f * fixture::kNoteLevel);

    PluginState broken;
    broken.component = "nonsense";
    EXPECT_FALSE(second->restoreState(broken, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FixtureTest, ProgramChangeReachesTheHostAsEdits)
{
    auto instance = makeInstance();
    ASSERT_TRUE(instance);
    // The program list's id is also the id of its parameter. With one step, 1.0 selects the second
    // program, whose gain of 1.0 appears in the edit below.
    ASSERT_EQ(instance->controller()->setParamNormalized(fixture::kProgramListId, 1.0), kResultOk);
    const auto& edits = instance->componentHandler().edits;
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, EditRecord::Kind::Begin);
    EXPECT_EQ(edits[1].kind, EditRecord::Kind::Perform);
    EXPECT_EQ(edits[1].id, fixture::kGainId);
    EXPECT_EQ(edits[1].value, 1.0);
    EXPECT_EQ(edits[2].kind, EditRecord::Kind::End);
    EXPECT_EQ(instance->componentHandler().restarts, std::vector<int32>{kParamValuesChanged});
}

TEST_F(FixtureTest, ViewAttachesToAParentWindowAndUsesTheRunLoop)
{
    auto instance = makeInstance();
    ASSERT_TRUE(instance);
    IPtr<IPlugView> view = instance->createView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);

    // X11 embedding passes the window id itself in the pointer argument, so the number does not
    // have to be the address of anything.
    void* parent = reinterpret_cast<void*>(uintptr_t{0x3a00007});
    EXPECT_EQ(view->attached(parent, kPlatformTypeHWND), kResultFalse);
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(instance->runLoop().timerCount(), 1u);

    PlugFrame& frame = instance->plugFrame();
    // Runs the loop until two resize requests are recorded, or gives up after two seconds so that
    // a timer that does not fire fails the test instead of hanging it.
    EXPECT_TRUE(instance->runLoop().runUntil([&frame] { return frame.resizes.size() >= 2; },
                                             std::chrono::milliseconds(2000)));
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    // A lower bound, because more than two resizes may have arrived before the loop stopped.
    EXPECT_GE(size.getWidth(), 202);
    EXPECT_EQ(size.getHeight(), 100);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);

    ASSERT_EQ(view->removed(), kResultOk);
    // Removing the view must also take its timer out of the run loop, or the loop could call into
    // a view that is gone.
    EXPECT_EQ(instance->runLoop().timerCount(), 0u);
}
