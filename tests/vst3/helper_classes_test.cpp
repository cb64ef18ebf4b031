// Behaviour of the helper base classes that components rely on, apart from
// what the fixture plug-in already shows end to end.
#include "host/component_handler.h"
#include "host/host_application.h"
#include "host/messages.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstaudioeffect.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using ostra::host::ComponentHandler;
using ostra::host::HostApplication;
using ostra::host::HostMessage;

namespace {

// Stands in for a plug-in that overrides receiveText(); the base class's notify() decodes a text
// message and calls it, so the test can see what came through.
class TextEffect : public AudioEffect {
public:
    tresult receiveText(const char8* text) override
    {
        // The assignment copies the characters, so the comparison still holds after notify() has
        // returned and whatever buffer `text` pointed to is gone.
        received = text;
        return kResultOk;
    }
    std::string received;
};

// A peer that records what reaches it and whether it was let go.
class Peer : public FObject, public IConnectionPoint {
public:
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        // The pointer is kept only for comparison, without a reference, so recording it does not
        // prolong the life of the other side.
        disconnectedBy = other;
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage* message) override
    {
        // A message may carry no id, and building a std::string from null is undefined, so a null
        // id is stored as an empty string.
        ids.emplace_back(message->getMessageID() ? message->getMessageID() : "");
        return kResultOk;
    }
    // Both bases declare the FUnknown methods, so they have to be overridden here. The query is
    // tried against IConnectionPoint first and then passed to FObject, while the reference calls
    // go to FObject, which gives both bases one shared count.
    DEFINE_INTERFACES
    DEF_INTERFACE(IConnectionPoint)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

    IConnectionPoint* disconnectedBy = nullptr;
    std::vector<std::string> ids;
};

} // namespace

// Takes one component through its life: no context, initialized, connected, sending, receiving,
// terminated. The order matters, because the sends need the context to allocate a message and the
// peer to deliver it to.
TEST(ComponentBase, ContextPeerAndTextMessages)
{
    // A new object starts with a count of 1, and owned() takes over that reference instead of
    // adding another, so each object goes away with its IPtr.
    IPtr<TextEffect> effect = owned(new TextEffect());
    IPtr<HostApplication> host = owned(new HostApplication());
    IPtr<Peer> peer = owned(new Peer());
    FUnknown* context = static_cast<IHostApplication*>(host.get());

    EXPECT_EQ(effect->allocateMessage(), nullptr); // no context yet
    ASSERT_EQ(effect->initialize(context), kResultOk);
    // Initializing twice is refused with kResultFalse rather than treated as an error, and the
    // sends further down still find a working context.
    EXPECT_EQ(effect->initialize(context), kResultFalse);

    EXPECT_EQ(effect->connect(nullptr), kInvalidArgument);
    ASSERT_EQ(effect->connect(peer), kResultOk);
    // A component holds one peer at a time, so a further connect is turned down even when it names
    // the same peer.
    EXPECT_EQ(effect->connect(peer), kResultFalse);
    // 300 characters are more than the 128 units of a String128. The call must still succeed and
    // deliver a message; only the id that reaches the peer is checked, not how much of the text
    // survives.
    EXPECT_EQ(effect->sendTextMessage(std::string(300, 'x').c_str()), kResultOk);
    EXPECT_EQ(effect->sendMessageID("ostra.hello"), kResultOk);
    EXPECT_EQ(peer->ids, (std::vector<std::string>{"TextMessage", "ostra.hello"}));

    // From here the receiving direction is tested: the messages are built by hand and given to
    // notify() directly, without the peer.
    IPtr<HostMessage> text = owned(new HostMessage());
    text->setMessageID("TextMessage");
    // The attribute holds UTF-16 while receiveText() takes 8-bit text, so the single unit U+00E9
    // has to arrive as the two UTF-8 bytes C3 A9.
    text->getAttributes()->setString("Text", u"caf\u00E9");
    EXPECT_EQ(effect->notify(text), kResultOk);
    EXPECT_EQ(effect->received, "caf\xC3\xA9");
    IPtr<HostMessage> other = owned(new HostMessage());
    other->setMessageID("ostra.other");
    // An id the base class does not handle gives kResultFalse, which differs from the
    // kInvalidArgument for a null message.
    EXPECT_EQ(effect->notify(other), kResultFalse);
    EXPECT_EQ(effect->notify(nullptr), kInvalidArgument);

    IPtr<Peer> stranger = owned(new Peer());
    // Only the connected peer can be disconnected. This refusal must leave the real connection
    // alone, since the check after terminate() depends on it.
    EXPECT_EQ(effect->disconnect(stranger), kResultFalse);
    ASSERT_EQ(effect->terminate(), kResultOk); // lets go of the peer itself
    // The test's own IPtr keeps the peer alive here, so its record can still be read after the
    // effect has let go of it.
    EXPECT_EQ(peer->disconnectedBy, static_cast<IConnectionPoint*>(effect.get()));
    EXPECT_EQ(effect->getPeer(), nullptr);
    EXPECT_EQ(effect->getHostContext(), nullptr);
}

// Covers the defaults of a bare AudioEffect: controller id, buses, arrangements, processing setup
// and interface queries. Later blocks build on the buses added near the top.
TEST(AudioEffect, BusesSetupAndInterfaces)
{
    IPtr<AudioEffect> effect = owned(new AudioEffect());
    TUID cid;
    // Without a controller class the call reports kResultFalse; `cid` is uninitialized at this
    // point and is not read until the call has succeeded.
    EXPECT_EQ(effect->getControllerClassId(cid), kResultFalse);
    effect->setControllerClass(FUID(1, 2, 3, 4));
    EXPECT_EQ(effect->getControllerClassId(cid), kResultTrue);
    EXPECT_EQ(FUID(cid), FUID(1, 2, 3, 4));

    // One audio output and one event input, with no audio input, is the layout that the bus table
    // and the arrangement checks below assume.
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    effect->addEventInput(u"In");
    EXPECT_FALSE(effect->getAudioOutput(0)->isActive()); // until the host activates it
    struct BusCase {
        const char* name;
        MediaType type;
        BusDirection dir;
        int32 index;
        tresult expected;
    } const kBusCases[] = {
        {"audio out 0", kAudio, kOutput, 0, kResultTrue},
        {"event in 0", kEvent, kInput, 0, kResultTrue},
        {"audio out 1", kAudio, kOutput, 1, kInvalidArgument},
        {"negative index", kAudio, kOutput, -1, kInvalidArgument},
        {"unknown type", 7, kOutput, 0, kInvalidArgument},
        {"unknown direction", kAudio, 3, 0, kInvalidArgument},
    };
    // Both calls have to judge type, direction and index alike, so one expected value serves for
    // the two. The first row also leaves audio output 0 active, which the check after the loop
    // relies on.
    for (const auto& c : kBusCases) {
        BusInfo info{};
        EXPECT_EQ(effect->getBusInfo(c.type, c.dir, c.index, info), c.expected) << c.name;
        EXPECT_EQ(effect->activateBus(c.type, c.dir, c.index, true), c.expected) << c.name;
    }
    EXPECT_TRUE(effect->getAudioOutput(0)->isActive());
    BusInfo events{};
    effect->getBusInfo(kEvent, kInput, 0, events);
    // addEventInput() was given no channel count, so this is its default.
    EXPECT_EQ(events.channelCount, 16);

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement arr = 0;
    // A negative count is an invalid argument, whereas a null array is fine as long as its count
    // is 0, as the call two lines down shows.
    EXPECT_EQ(effect->setBusArrangements(nullptr, -1, &mono, 1), kInvalidArgument);
    EXPECT_EQ(effect->setBusArrangements(&mono, 1, &mono, 1), kResultFalse); // no input bus
    EXPECT_EQ(effect->setBusArrangements(nullptr, 0, &mono, 1), kResultTrue); // stored unjudged
    EXPECT_EQ(effect->getBusArrangement(kOutput, 0, arr), kResultTrue);
    // The bus was added as stereo, so reading back mono shows that the accepted arrangement
    // replaced the original one.
    EXPECT_EQ(arr, SpeakerArr::kMono);
    EXPECT_EQ(effect->getBusArrangement(kInput, 0, arr), kInvalidArgument);

    // The setup is first refused and then accepted with nothing but the sample size changed, so
    // the refusal comes from the 64-bit samples and not from offline mode, the block size or the
    // rate.
    ProcessSetup setup{kOffline, kSample64, 256, 96000.};
    EXPECT_EQ(effect->setupProcessing(setup), kResultFalse);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(effect->getTailSamples(), kNoTail);

    // every interface answers for the same object and one count
    struct QueryCase {
        const char* name;
        const FUID& iid;
        bool answered;
    } const kQueries[] = {
        {"FUnknown", FUnknown::iid, true},
        {"IPluginBase", IPluginBase::iid, true},
        {"IConnectionPoint", IConnectionPoint::iid, true},
        {"IComponent", IComponent::iid, true},
        {"IAudioProcessor", IAudioProcessor::iid, true},
        {"IProcessContextRequirements", IProcessContextRequirements::iid, true},
        {"IEditController", IEditController::iid, false},
    };
    // The queries start from one of the interfaces rather than from the class, as a host would do.
    IAudioProcessor* processor = effect.get();
    for (const auto& q : kQueries) {
        // The pointer starts out as some non-null address, so finding null after a refused query
        // proves that queryInterface() cleared it.
        void* obj = &arr;
        const tresult result = processor->queryInterface(q.iid.toTUID(), &obj);
        EXPECT_EQ(result == kResultOk, q.answered) << q.name;
        if (q.answered) {
            // One reference belongs to `effect` and one to the answered query, which makes 2. The
            // release below brings the count back to 1 for the next row; an interface with a
            // counter of its own would break this sum.
            EXPECT_EQ(effect->getRefCount(), 2) << q.name;
            static_cast<FUnknown*>(obj)->release();
        } else {
            EXPECT_EQ(obj, nullptr) << q.name;
        }
    }
    // terminate() empties the bus lists, but the object itself lives on through the IPtr and can
    // still be asked.
    effect->terminate();
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 0);
}

// Uses a controller without parameters, first with no component handler and then with one, to
// separate what needs the host from what does not.
TEST(EditController, ParameterCallsAndHandlers)
{
    IPtr<EditControllerEx1> controller = owned(new EditControllerEx1());
    IPtr<ComponentHandler> handler = owned(new ComponentHandler());
    // With no handler to forward to, an edit fails with kResultFalse, but a group edit answers
    // kNotImplemented.
    EXPECT_EQ(controller->beginEdit(1), kResultFalse);
    EXPECT_EQ(controller->startGroupEdit(), kNotImplemented);

    ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(0, info), kResultFalse);
    // For an unknown id both conversions return their input unchanged, even 7.0, which lies
    // outside the normalized range. Reading gives 0 and setting is refused.
    EXPECT_EQ(controller->normalizedParamToPlain(9, 0.3), 0.3);
    EXPECT_EQ(controller->plainParamToNormalized(9, 7.0), 7.0);
    EXPECT_EQ(controller->getParamNormalized(9), 0.0);
    EXPECT_EQ(controller->setParamNormalized(9, 0.5), kResultFalse);
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_EQ(controller->setKnobMode(kLinearMode), kResultTrue);
    // The mode is set through one instance and read through a static method, so it is shared by
    // all controllers and outlasts this one.
    EXPECT_EQ(EditController::getHostKnobMode(), kLinearMode);

    ASSERT_EQ(controller->setComponentHandler(handler), kResultTrue);
    EXPECT_EQ(controller->beginEdit(1), kResultOk);
    EXPECT_EQ(controller->performEdit(1, 0.25), kResultOk);
    EXPECT_EQ(controller->endEdit(1), kResultOk);
    EXPECT_EQ(controller->startGroupEdit(), kResultOk);
    EXPECT_EQ(controller->finishGroupEdit(), kResultOk);
    EXPECT_EQ(controller->setDirty(true), kResultOk);
    EXPECT_TRUE(handler->dirty);
    // Begin, perform and end make 3 entries, and the group calls add none. The assertion stops the
    // test before index 1, the perform entry, could be read out of range.
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(handler->edits[1].value, 0.25);
}

// Builds one unit and one program list that share list id 7, then checks lookups, the
// program-change parameter and the notices that reach the handler.
TEST(EditControllerEx1, UnitsProgramListsAndHostNotices)
{
    IPtr<EditControllerEx1> controller = owned(new EditControllerEx1());
    IPtr<ComponentHandler> handler = owned(new ComponentHandler());
    controller->setComponentHandler(handler);

    EXPECT_EQ(controller->getUnitCount(), 0); // nothing is made for the plug-in
    // The unit is handed over to the controller: the test keeps no pointer to it and does not
    // release it.
    controller->addUnit(new Unit(UString128("Root"), kRootUnitId, kNoParentUnitId, 7));
    UnitInfo unit{};
    ASSERT_EQ(controller->getUnitInfo(0, unit), kResultTrue);
    EXPECT_EQ(std::u16string(unit.name), u"Root");
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(unit.programListId, 7);
    EXPECT_EQ(controller->getUnitInfo(1, unit), kResultFalse);
    // Only the root unit exists, yet 42 is accepted and read back, so the selection is stored
    // without a check against the units.
    EXPECT_EQ(controller->selectUnit(42), kResultTrue);
    EXPECT_EQ(controller->getSelectedUnit(), 42);

    // The raw pointer stays in use after addProgramList() has taken the list over, which works
    // because the controller keeps the list until terminate().
    auto* list = new ProgramList(UString128("Factory"), 7, kRootUnitId);
    EXPECT_EQ(list->addProgram(UString128("A")), 0);
    controller->addProgramList(list);
    // The parameter is fetched while the list holds only A, so the program added next has to
    // update an existing parameter and not just one made later.
    Parameter* change = list->getParameter();
    EXPECT_EQ(list->addProgram(UString128("B")), 1); // reaches the parameter too
    EXPECT_EQ(change->getInfo().id, 7u);
    // The step count is the number of programs minus one: two programs give 1.
    EXPECT_EQ(change->getInfo().stepCount, 1);
    EXPECT_EQ(change->getInfo().flags,
              ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange);
    change->release(); // the reference meant for a parameter container

    String128 name{};
    EXPECT_EQ(controller->getProgramName(7, 1, name), kResultTrue);
    EXPECT_EQ(std::u16string(name), u"B");
    // Index 2 is one past the two programs, and the next call names a list that does not exist;
    // both fail the same way.
    EXPECT_EQ(controller->getProgramName(7, 2, name), kResultFalse);
    EXPECT_EQ(controller->getProgramName(8, 0, name), kResultFalse);
    EXPECT_EQ(controller->getProgramInfo(7, 0, "MusicalStyle", name), kResultFalse);
    list->setProgramInfo(0, "MusicalStyle", UString128("Brass"));
    EXPECT_EQ(controller->getProgramInfo(7, 0, "MusicalStyle", name), kResultTrue);
    EXPECT_EQ(controller->hasProgramPitchNames(7, 0), kResultFalse);

    // a renamed program is a program-list change the host hears of
    EXPECT_EQ(controller->setProgramName(7, 0, UString128("A2")), kResultTrue);
    // Exactly one entry means that adding the list and setting program info earlier did not notify
    // the host; the rename did. The explicit notification below adds the second.
    EXPECT_EQ(handler->programListChanges, std::vector<ProgramListID>{7});
    EXPECT_EQ(controller->notifyProgramListChange(7), kResultOk);
    EXPECT_EQ(handler->programListChanges.size(), 2u);

    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(controller->getProgramListCount(), 0);
    EXPECT_EQ(controller->getUnitCount(), 0);
    EXPECT_EQ(controller->notifyProgramListChange(7), kResultFalse); // no handler any more
}

// The base view accepts what it is told and stores it, but offers no platform support, resizing or
// key handling until a subclass does.
TEST(CPluginView, DefaultAnswers)
{
    ViewRect initial(0, 0, 640, 480);
    IPtr<CPluginView> view = owned(new CPluginView(&initial));
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kNotImplemented);
    int parent = 0;
    // The address of a local int serves as parent and the type name is arbitrary, though no
    // platform type is reported as supported: attached() checks neither.
    EXPECT_EQ(view->attached(&parent, "anything"), kResultOk);
    EXPECT_TRUE(view->isAttached());
    ViewRect r;
    EXPECT_EQ(view->getSize(&r), kResultTrue);
    EXPECT_EQ(r.getWidth(), 640);
    ViewRect bigger(0, 0, 800, 600);
    // onSize() replaces the stored rectangle, so the height read next is 600 and no longer the
    // initial 480.
    EXPECT_EQ(view->onSize(&bigger), kResultTrue);
    EXPECT_EQ(view->getRect().getHeight(), 600);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(view->isAttached());
}

namespace {
// Creation function for the factory, which hands it a context that is ignored here. AudioEffect
// reaches FUnknown through several interfaces, so the cast names one of them to make the
// conversion unambiguous. The caller receives the object's initial reference.
FUnknown* makeEffect(void*)
{
    return static_cast<IAudioProcessor*>(new AudioEffect());
}
} // namespace

// Registers the same effect twice, once with 8-bit and once with UTF-16 class info, and checks
// which queries can read which entry.
TEST(CPluginFactory, ClassesAndInstances)
{
    IPtr<CPluginFactory> factory = owned(new CPluginFactory(PFactoryInfo("Maker", "", "", PFactoryInfo::kUnicode)));
    const FUID first(0x11111111, 0, 0, 1);
    const FUID second(0x22222222, 0, 0, 2);
    const PClassInfo2 info(first.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass, "Effect", 0,
                           "Fx", "", "1.0", kVstVersionString);
    PClassInfoW wide;
    wide.fromAscii(info);
    // The wide record is a copy of the narrow one, so it needs its own class id to count as a
    // second class.
    second.toTUID(wide.cid);
    ASSERT_TRUE(factory->registerClass(&info, makeEffect));
    ASSERT_TRUE(factory->registerClass(&wide, makeEffect));
    // A class without a creation function is refused, which is why the count below stays at 2.
    EXPECT_FALSE(factory->registerClass(&info, nullptr));
    EXPECT_TRUE(factory->isClassRegistered(second));
    EXPECT_EQ(factory->countClasses(), 2);

    PClassInfo2 narrow;
    EXPECT_EQ(factory->getClassInfo2(0, &narrow), kResultOk);
    EXPECT_STREQ(narrow.subCategories, "Fx");
    EXPECT_EQ(factory->getClassInfo2(1, &narrow), kResultFalse); // registered in UTF-16 only
    // `narrow` still held "Effect" from index 0, so an empty name shows that the failed call
    // cleared the record.
    EXPECT_EQ(narrow.name[0], 0);
    EXPECT_EQ(factory->getClassInfo2(2, &narrow), kInvalidArgument);
    PClassInfoW unicode;
    EXPECT_EQ(factory->getClassInfoUnicode(0, &unicode), kResultOk);
    EXPECT_EQ(std::u16string(unicode.name), u"Effect");

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(second.toTUID(), IComponent::iid.toTUID(), &obj), kResultOk);
    static_cast<IComponent*>(obj)->release(); // the only reference left: no leak
    // The class exists but the effect has no such interface. `obj` still holds the address of the
    // released instance, so the null check below proves that it was overwritten.
    EXPECT_EQ(factory->createInstance(first.toTUID(), IEditController::iid.toTUID(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    IPtr<HostApplication> host = owned(new HostApplication());
    EXPECT_EQ(factory->setHostContext(static_cast<IHostApplication*>(host.get())), kResultTrue);
    EXPECT_EQ(factory->getHostRunLoop(), nullptr); // this context leads to no run loop
}

// Entering and leaving are counted: the initializers run on the first enter and the terminator on
// the last exit.
TEST(ModuleLifetime, RunsInitializersOnceAndInOrder)
{
    // Static storage lets the lambdas use the list without capturing it.
    static std::vector<std::string> calls;
    // The initializer with 90 is registered before the one with 10, so the expected order can only
    // come from the numbers.
    static ModuleInitializer late([] { calls.push_back("init 90"); }, 90);
    static ModuleInitializer early([] { calls.push_back("init 10"); }, 10);
    static ModuleTerminator done([] { calls.push_back("exit"); });

    EXPECT_FALSE(ModuleLifetime::exit()); // never entered
    int handle = 0;
    EXPECT_TRUE(ModuleLifetime::enter(&handle));
    EXPECT_TRUE(ModuleLifetime::enter(&handle)); // the macOS pair shares the count
    EXPECT_EQ(getPlatformModuleHandle(), &handle);
    EXPECT_EQ(calls, (std::vector<std::string>{"init 10", "init 90"}));
    EXPECT_TRUE(ModuleLifetime::exit());
    // Two enters need two exits. The first takes the count from 2 to 1 and runs nothing, so there
    // are still two entries; the second reaches 0 and adds "exit".
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(ModuleLifetime::exit());
    EXPECT_EQ(calls.back(), "exit");
    EXPECT_EQ(getPlatformModuleHandle(), nullptr);
    EXPECT_FALSE(ModuleLifetime::exit());
}
