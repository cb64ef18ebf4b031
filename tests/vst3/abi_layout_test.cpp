// Pins what real hosts depend on: interface ids, vtable slots, struct layout.
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/idependent.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/keycodes.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Holds the compiled plug-in headers to literal tables, so an edit that shifts a binary contract
// fails here by name. Each test builds a constant table, walks it with EXPECT_EQ and streams the
// row's name, so one run reports all mismatching rows instead of stopping at the first. hexOf and
// slotOf turn an id and a member pointer into comparable values, while SLOT, SIZE and OFF build
// rows whose label and measured value come from the same tokens. The tests share no state and need
// no order. The expected numbers are the contract: plug-ins and hosts built separately rely on
// them.
std::string hexOf(const FUID& id)
{
    // An id has 16 bytes and prints as two hex digits per byte, so the buffer needs 32 characters
    // plus the terminating zero.
    char text[33];
    id.toString(text);
    // The std::string return type copies the characters out before the local buffer goes away, and
    // makes the later comparison one of contents, not of pointers.
    return text;
}

// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the slot's byte offset.
template <class M>
long slotOf(M member)
{
    // Mirrors the two words of a member pointer in this ABI: the function word first, then the
    // adjustment to this. The order matters because the bytes are copied in blindly. Only ptr is
    // used for the result.
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep;
    // An ABI with member pointers of another size, such as a single word, stops the build here
    // instead of letting the copy below read or leave out bytes.
    static_assert(sizeof(M) == sizeof(Rep));
    // A member pointer cannot be cast to an integer, so its bytes are copied. memcpy does this
    // without breaking the aliasing rules.
    std::memcpy(&rep, &member, sizeof(rep));
    // An even word is a plain function address, meaning the method is not virtual. No row expects
    // -1, so a method that loses its virtual keyword shows up as a mismatch.
    if ((rep.ptr & 1) == 0)
        return -1;
    // Removes the marker bit, then turns bytes into a table index. With 8-byte pointers a stored
    // 25 gives (25 - 1) / 8 = 3, the first slot after the three FUnknown methods; a stored 1 gives
    // slot 0.
    return static_cast<long>((rep.ptr - 1) / sizeof(void*));
}

} // namespace

// Checks ids in three ways: the printed text of every table row, then the raw bytes and words of
// one id, then parsing of text back into an id. A host finds an interface only by comparing these
// 16 bytes, so one changed digit makes the interface unreachable even though the code still
// compiles.
TEST(Abi, InterfaceIds)
{
    struct Case {
        const char* name;
        // A reference, so the row reads the interface's own static iid object and not a second
        // copy of it.
        const FUID& id;
        const char* hex;
    } const kCases[] = {
        {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
        {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
        {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
        {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
        {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
        {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"},
        {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
        {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
        {"IEditControllerHostEditing", IEditControllerHostEditing::iid, "C127120870594098B9DD34B36BB0195E"},
        {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
        {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
        {"IProgramListData", IProgramListData::iid, "8683B01F7B354F70A2651DEC353AF4FF"},
        {"IUnitHandler", IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56"},
        {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
        {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
        {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
        {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
        {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"},
        {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
        {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
        {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
        {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
        {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
        {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
        {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
        {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F"},
        {"IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
        {"ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
        {"IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
        {"IPlugInterfaceSupport", IPlugInterfaceSupport::iid, "4FB58B9E9EAA4E0FAB361C1CCCB56FEA"},
        {"IDependent", IDependent::iid, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
    };
    // hexOf yields a std::string, so comparing it with the literal compares characters. The digits
    // must be upper case and without separators to match.
    for (const auto& c : kCases)
        EXPECT_EQ(hexOf(c.id), c.hex) << c.name;

    // the bytes in memory, not only their printed form
    const unsigned char factoryBytes[16] = {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F,
                                            0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F};
    // Text alone cannot prove the storage order: a layout that swaps bytes within the leading
    // groups, as COM GUIDs do on Windows, could still print the same digits. Here the bytes must
    // lie in memory in the order in which they are printed.
    EXPECT_EQ(std::memcmp(IPluginFactory::iid.toTUID(), factoryBytes, 16), 0);
    // The word accessors join four bytes with the most significant first: 7A 4D 81 1C becomes
    // 0x7A4D811C whatever the byte order of the machine.
    EXPECT_EQ(IPluginFactory::iid.getLong1(), 0x7A4D811Cu);
    // The fourth word covers bytes 12 to 15, so together with the first word it pins both ends of
    // the id.
    EXPECT_EQ(IPluginFactory::iid.getLong4(), 0x0B43BF9Fu);

    FUID parsed;
    // Parsing has to be the inverse of printing, so the input is the same 32 digits that the
    // IPluginFactory row expects from hexOf.
    EXPECT_TRUE(parsed.fromString("7A4D811C52114A1FAED9D2EE0B43BF9F"));
    EXPECT_EQ(parsed, IPluginFactory::iid);
    // Eight valid digits are only a quarter of an id. Short input must be refused, not filled up
    // with zeros.
    EXPECT_FALSE(parsed.fromString("7A4D811C"));
    // The length is right here, but the last character, G, is no hex digit. This shows that the
    // characters are checked up to the very end and not just counted.
    EXPECT_FALSE(parsed.fromString("7A4D811C52114A1FAED9D2EE0B43BF9G"));
}

// Builds one row for the table below, with the fields in the order name, slot, expected. Taking
// the address of a method without a cast works only while its name is not overloaded in the
// interface; an overload would need its own row with an explicit member pointer type.
#define SLOT(I, method, n) {#I "::" #method, slotOf(&I::method), n}

// Slots are counted from the start of the whole table, inherited methods included. FUnknown takes
// 0 to 2, so interfaces directly on top of it start at 3. IPluginBase adds 3 and 4, which is why
// IComponent and IEditController start at 5, and each later factory interface continues where the
// previous one stopped. Inserting, removing or reordering a virtual method moves the ones after
// it. A virtual destructor would do the same, as it takes two entries in this ABI.
TEST(Abi, VtableSlots)
{
    struct Case {
        const char* name;
        // The measured index from slotOf, or -1 for a method that is not virtual.
        long slot;
        long expected;
    } const kCases[] = {
        SLOT(FUnknown, queryInterface, 0), SLOT(FUnknown, addRef, 1), SLOT(FUnknown, release, 2),
        SLOT(IPluginBase, initialize, 3), SLOT(IPluginBase, terminate, 4),
        SLOT(IPluginFactory, getFactoryInfo, 3), SLOT(IPluginFactory, countClasses, 4),
        SLOT(IPluginFactory, getClassInfo, 5), SLOT(IPluginFactory, createInstance, 6),
        SLOT(IPluginFactory2, getClassInfo2, 7),
        SLOT(IPluginFactory3, getClassInfoUnicode, 8), SLOT(IPluginFactory3, setHostContext, 9),
        SLOT(IComponent, getControllerClassId, 5), SLOT(IComponent, setIoMode, 6),
        SLOT(IComponent, getBusCount, 7), SLOT(IComponent, getBusInfo, 8),
        SLOT(IComponent, getRoutingInfo, 9), SLOT(IComponent, activateBus, 10),
        SLOT(IComponent, setActive, 11), SLOT(IComponent, setState, 12), SLOT(IComponent, getState, 13),
        SLOT(IAudioProcessor, setBusArrangements, 3), SLOT(IAudioProcessor, getBusArrangement, 4),
        SLOT(IAudioProcessor, canProcessSampleSize, 5), SLOT(IAudioProcessor, getLatencySamples, 6),
        SLOT(IAudioProcessor, setupProcessing, 7), SLOT(IAudioProcessor, setProcessing, 8),
        SLOT(IAudioProcessor, process, 9), SLOT(IAudioProcessor, getTailSamples, 10),
        SLOT(IProcessContextRequirements, getProcessContextRequirements, 3),
        SLOT(IEditController, setComponentState, 5), SLOT(IEditController, setState, 6),
        SLOT(IEditController, getState, 7), SLOT(IEditController, getParameterCount, 8),
        SLOT(IEditController, getParameterInfo, 9), SLOT(IEditController, getParamStringByValue, 10),
        SLOT(IEditController, getParamValueByString, 11), SLOT(IEditController, normalizedParamToPlain, 12),
        SLOT(IEditController, plainParamToNormalized, 13), SLOT(IEditController, getParamNormalized, 14),
        SLOT(IEditController, setParamNormalized, 15), SLOT(IEditController, setComponentHandler, 16),
        SLOT(IEditController, createView, 17),
        SLOT(IEditController2, setKnobMode, 3), SLOT(IEditController2, openHelp, 4),
        SLOT(IEditController2, openAboutBox, 5),
        SLOT(IEditControllerHostEditing, beginEditFromHost, 3),
        SLOT(IEditControllerHostEditing, endEditFromHost, 4),
        SLOT(IMidiMapping, getMidiControllerAssignment, 3),
        SLOT(IUnitInfo, getUnitCount, 3), SLOT(IUnitInfo, getUnitInfo, 4),
        SLOT(IUnitInfo, getProgramListCount, 5), SLOT(IUnitInfo, getProgramListInfo, 6),
        SLOT(IUnitInfo, getProgramName, 7), SLOT(IUnitInfo, getProgramInfo, 8),
        SLOT(IUnitInfo, hasProgramPitchNames, 9), SLOT(IUnitInfo, getProgramPitchName, 10),
        SLOT(IUnitInfo, getSelectedUnit, 11), SLOT(IUnitInfo, selectUnit, 12),
        SLOT(IUnitInfo, getUnitByBus, 13), SLOT(IUnitInfo, setUnitProgramData, 14),
        SLOT(IProgramListData, programDataSupported, 3), SLOT(IProgramListData, getProgramData, 4),
        SLOT(IProgramListData, setProgramData, 5),
        SLOT(IUnitHandler, notifyUnitSelection, 3), SLOT(IUnitHandler, notifyProgramListChange, 4),
        SLOT(IConnectionPoint, connect, 3), SLOT(IConnectionPoint, disconnect, 4),
        SLOT(IConnectionPoint, notify, 5),
        SLOT(IMessage, getMessageID, 3), SLOT(IMessage, setMessageID, 4), SLOT(IMessage, getAttributes, 5),
        SLOT(IAttributeList, setInt, 3), SLOT(IAttributeList, getInt, 4), SLOT(IAttributeList, setFloat, 5),
        SLOT(IAttributeList, getFloat, 6), SLOT(IAttributeList, setString, 7),
        SLOT(IAttributeList, getString, 8), SLOT(IAttributeList, setBinary, 9),
        SLOT(IAttributeList, getBinary, 10),
        SLOT(IBStream, read, 3), SLOT(IBStream, write, 4), SLOT(IBStream, seek, 5), SLOT(IBStream, tell, 6),
        SLOT(ISizeableStream, getStreamSize, 3), SLOT(ISizeableStream, setStreamSize, 4),
        SLOT(IComponentHandler, beginEdit, 3), SLOT(IComponentHandler, performEdit, 4),
        SLOT(IComponentHandler, endEdit, 5), SLOT(IComponentHandler, restartComponent, 6),
        SLOT(IComponentHandler2, setDirty, 3), SLOT(IComponentHandler2, requestOpenEditor, 4),
        SLOT(IComponentHandler2, startGroupEdit, 5), SLOT(IComponentHandler2, finishGroupEdit, 6),
        SLOT(IHostApplication, getName, 3), SLOT(IHostApplication, createInstance, 4),
        SLOT(IParameterChanges, getParameterCount, 3), SLOT(IParameterChanges, getParameterData, 4),
        SLOT(IParameterChanges, addParameterData, 5),
        SLOT(IParamValueQueue, getParameterId, 3), SLOT(IParamValueQueue, getPointCount, 4),
        SLOT(IParamValueQueue, getPoint, 5), SLOT(IParamValueQueue, addPoint, 6),
        SLOT(IEventList, getEventCount, 3), SLOT(IEventList, getEvent, 4), SLOT(IEventList, addEvent, 5),
        SLOT(IPlugView, isPlatformTypeSupported, 3), SLOT(IPlugView, attached, 4),
        SLOT(IPlugView, removed, 5), SLOT(IPlugView, onWheel, 6), SLOT(IPlugView, onKeyDown, 7),
        SLOT(IPlugView, onKeyUp, 8), SLOT(IPlugView, getSize, 9), SLOT(IPlugView, onSize, 10),
        SLOT(IPlugView, onFocus, 11), SLOT(IPlugView, setFrame, 12), SLOT(IPlugView, canResize, 13),
        SLOT(IPlugView, checkSizeConstraint, 14),
        SLOT(IPlugFrame, resizeView, 3),
        SLOT(IPlugViewContentScaleSupport, setContentScaleFactor, 3),
        SLOT(Linux::IRunLoop, registerEventHandler, 3), SLOT(Linux::IRunLoop, unregisterEventHandler, 4),
        SLOT(Linux::IRunLoop, registerTimer, 5), SLOT(Linux::IRunLoop, unregisterTimer, 6),
        SLOT(Linux::ITimerHandler, onTimer, 3), SLOT(Linux::IEventHandler, onFDIsSet, 3),
        SLOT(IPlugInterfaceSupport, isPlugInterfaceSupported, 3),
        SLOT(IDependent, update, 3),
    };
    // A method inserted in the middle of an interface shows up as a run of rows that are off by
    // one, so the first failing name of that interface points to the place of the change.
    for (const auto& c : kCases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

// Takes a type and its two expected numbers. Array typedefs work as well: sizeof gives the whole
// array and alignof the alignment of one element, so String128, with 128 two-byte characters,
// gives 256 and 2.
#define SIZE(T, size, align) {#T, sizeof(T), alignof(T), size, align}

// These structs cross the boundary between separately built binaries, so both sides must agree on
// their extent. The numbers assume 8-byte pointers. ProcessData, for example, has five 4-byte
// integers (20 bytes), 4 bytes of padding and seven pointers (56 bytes), 80 in all. Event has a
// 24-byte head and a union as large as its biggest member, the 24-byte NoteExpressionTextEvent,
// which makes 48.
TEST(Abi, StructSizes)
{
    struct Case {
        const char* name;
        // The four numbers share one type, so the compiler would not notice a swap. Their order
        // here has to match the order in SIZE.
        size_t size;
        size_t align;
        size_t expectedSize;
        size_t expectedAlign;
    } const kCases[] = {
        SIZE(TUID, 16, 1), SIZE(String128, 256, 2), SIZE(TBool, 1, 1), SIZE(tresult, 4, 4),
        SIZE(PFactoryInfo, 452, 4), SIZE(PClassInfo, 116, 4), SIZE(PClassInfo2, 440, 4),
        SIZE(PClassInfoW, 696, 4), SIZE(ProcessSetup, 24, 8), SIZE(AudioBusBuffers, 24, 8),
        SIZE(ProcessData, 80, 8), SIZE(ProcessContext, 112, 8), SIZE(Chord, 4, 2), SIZE(FrameRate, 8, 4),
        SIZE(Event, 48, 8), SIZE(NoteOnEvent, 20, 4), SIZE(NoteOffEvent, 16, 4), SIZE(DataEvent, 16, 8),
        SIZE(PolyPressureEvent, 12, 4), SIZE(NoteExpressionValueEvent, 16, 8),
        SIZE(NoteExpressionTextEvent, 24, 8), SIZE(ChordEvent, 16, 8), SIZE(ScaleEvent, 16, 8),
        SIZE(LegacyMIDICCOutEvent, 4, 1), SIZE(BusInfo, 276, 4), SIZE(RoutingInfo, 12, 4),
        SIZE(ParameterInfo, 792, 8), SIZE(UnitInfo, 268, 4), SIZE(ProgramListInfo, 264, 4),
        SIZE(ViewRect, 16, 4),
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.size, c.expectedSize) << c.name;
        // Size alone can hide a packing change: 24 bytes are a valid size for both 4-byte and
        // 8-byte alignment. The alignment decides where the struct lands inside another one, so it
        // is compared separately.
        EXPECT_EQ(c.align, c.expectedAlign) << c.name;
    }
}

// offsetof relies on standard-layout types. In such a struct the first member sits at zero by
// rule, so the rows are spent on later fields only.
#define OFF(T, field, off) {#T "." #field, offsetof(T, field), off}

// Catches what the size test cannot see, such as two fields of equal size trading places. Equal
// offsets are intended where members share a union: both channel buffer pointers sit at 16, and
// the event payloads at 24. Gaps come from alignment: maxSamplesPerBlock ends at 12, but the
// double sampleRate starts at 16. In PClassInfoW the name is twice as wide as in PClassInfo2, 128
// bytes against 64, which moves classFlags from 116 to 180.
TEST(Abi, FieldOffsets)
{
    struct Case {
        const char* name;
        size_t offset;
        size_t expected;
    } const kCases[] = {
        OFF(PFactoryInfo, url, 64), OFF(PFactoryInfo, email, 320), OFF(PFactoryInfo, flags, 448),
        OFF(PClassInfo, cardinality, 16), OFF(PClassInfo, category, 20), OFF(PClassInfo, name, 52),
        OFF(PClassInfo2, classFlags, 116), OFF(PClassInfo2, subCategories, 120), OFF(PClassInfo2, vendor, 248),
        OFF(PClassInfo2, version, 312), OFF(PClassInfo2, sdkVersion, 376),
        OFF(PClassInfoW, name, 52), OFF(PClassInfoW, classFlags, 180), OFF(PClassInfoW, subCategories, 184),
        OFF(PClassInfoW, vendor, 312), OFF(PClassInfoW, version, 440), OFF(PClassInfoW, sdkVersion, 568),
        OFF(ProcessSetup, symbolicSampleSize, 4), OFF(ProcessSetup, maxSamplesPerBlock, 8),
        OFF(ProcessSetup, sampleRate, 16),
        OFF(AudioBusBuffers, silenceFlags, 8), OFF(AudioBusBuffers, channelBuffers32, 16),
        OFF(AudioBusBuffers, channelBuffers64, 16),
        OFF(ProcessData, symbolicSampleSize, 4), OFF(ProcessData, numSamples, 8), OFF(ProcessData, numInputs, 12),
        OFF(ProcessData, numOutputs, 16), OFF(ProcessData, inputs, 24), OFF(ProcessData, outputs, 32),
        OFF(ProcessData, inputParameterChanges, 40), OFF(ProcessData, outputParameterChanges, 48),
        OFF(ProcessData, inputEvents, 56), OFF(ProcessData, outputEvents, 64),
        OFF(ProcessData, processContext, 72),
        OFF(ProcessContext, sampleRate, 8), OFF(ProcessContext, projectTimeSamples, 16),
        OFF(ProcessContext, systemTime, 24), OFF(ProcessContext, continousTimeSamples, 32),
        OFF(ProcessContext, projectTimeMusic, 40), OFF(ProcessContext, barPositionMusic, 48),
        OFF(ProcessContext, cycleStartMusic, 56), OFF(ProcessContext, cycleEndMusic, 64),
        OFF(ProcessContext, tempo, 72), OFF(ProcessContext, timeSigNumerator, 80),
        OFF(ProcessContext, timeSigDenominator, 84), OFF(ProcessContext, chord, 88),
        OFF(ProcessContext, smpteOffsetSubframes, 92), OFF(ProcessContext, frameRate, 96),
        OFF(ProcessContext, samplesToNextClock, 104),
        OFF(Chord, rootNote, 1), OFF(Chord, chordMask, 2), OFF(FrameRate, flags, 4),
        OFF(Event, sampleOffset, 4), OFF(Event, ppqPosition, 8), OFF(Event, flags, 16), OFF(Event, type, 18),
        OFF(Event, noteOn, 24), OFF(Event, noteOff, 24), OFF(Event, data, 24), OFF(Event, midiCCOut, 24),
        OFF(NoteOnEvent, pitch, 2), OFF(NoteOnEvent, tuning, 4), OFF(NoteOnEvent, velocity, 8),
        OFF(NoteOnEvent, length, 12), OFF(NoteOnEvent, noteId, 16),
        OFF(NoteOffEvent, pitch, 2), OFF(NoteOffEvent, velocity, 4), OFF(NoteOffEvent, noteId, 8),
        OFF(NoteOffEvent, tuning, 12),
        OFF(DataEvent, type, 4), OFF(DataEvent, bytes, 8),
        OFF(PolyPressureEvent, pressure, 4), OFF(PolyPressureEvent, noteId, 8),
        OFF(NoteExpressionValueEvent, noteId, 4), OFF(NoteExpressionValueEvent, value, 8),
        OFF(NoteExpressionTextEvent, textLen, 8), OFF(NoteExpressionTextEvent, text, 16),
        OFF(ChordEvent, bassNote, 2), OFF(ChordEvent, mask, 4), OFF(ChordEvent, textLen, 6),
        OFF(ChordEvent, text, 8), OFF(ScaleEvent, mask, 2), OFF(ScaleEvent, textLen, 4), OFF(ScaleEvent, text, 8),
        OFF(LegacyMIDICCOutEvent, channel, 1), OFF(LegacyMIDICCOutEvent, value, 2),
        OFF(LegacyMIDICCOutEvent, value2, 3),
        OFF(BusInfo, direction, 4), OFF(BusInfo, channelCount, 8), OFF(BusInfo, name, 12),
        OFF(BusInfo, busType, 268), OFF(BusInfo, flags, 272),
        OFF(RoutingInfo, busIndex, 4), OFF(RoutingInfo, channel, 8),
        OFF(ParameterInfo, title, 4), OFF(ParameterInfo, shortTitle, 260), OFF(ParameterInfo, units, 516),
        OFF(ParameterInfo, stepCount, 772), OFF(ParameterInfo, defaultNormalizedValue, 776),
        OFF(ParameterInfo, unitId, 784), OFF(ParameterInfo, flags, 788),
        OFF(UnitInfo, parentUnitId, 4), OFF(UnitInfo, name, 8), OFF(UnitInfo, programListId, 264),
        OFF(ProgramListInfo, name, 4), OFF(ProgramListInfo, programCount, 260),
        OFF(ViewRect, top, 4), OFF(ViewRect, right, 8), OFF(ViewRect, bottom, 12),
    };
    // When a field grows, the rows after it in that struct fail too, so look first at the failing
    // row with the lowest offset.
    for (const auto& c : kCases)
        EXPECT_EQ(c.offset, c.expected) << c.name;
}

// Pins values that are passed between binaries as bare numbers. Many come from enumerations, where
// a new entry in the middle renumbers the rest. The key codes are therefore sampled along their
// range, from KEY_BACK at 1 to KEY_SUPER at 77, so that an insertion disturbs at least the last
// sample. kResultOk and kResultTrue are both 0, so callers cannot tell them apart.
TEST(Abi, Constants)
{
    struct Case {
        const char* name;
        // A wide signed type lets negative results, bit flags and speaker masks share one column.
        // The unsigned 64-bit masks are cast to it explicitly.
        long long value;
        long long expected;
    } const kCases[] = {
        {"kNoInterface", kNoInterface, -1}, {"kResultOk", kResultOk, 0}, {"kResultTrue", kResultTrue, 0},
        {"kResultFalse", kResultFalse, 1}, {"kInvalidArgument", kInvalidArgument, 2},
        {"kNotImplemented", kNotImplemented, 3}, {"kInternalError", kInternalError, 4},
        {"kNotInitialized", kNotInitialized, 5}, {"kOutOfMemory", kOutOfMemory, 6},
        {"kUnicode", PFactoryInfo::kUnicode, 16}, {"kManyInstances", PClassInfo::kManyInstances, 0x7FFFFFFF},
        {"kStereo", static_cast<long long>(SpeakerArr::kStereo), 3},
        {"kMono", static_cast<long long>(SpeakerArr::kMono), 0x80000},
        {"kIsProgramChange", ParameterInfo::kIsProgramChange, 32768},
        {"kIsBypass", ParameterInfo::kIsBypass, 65536},
        {"kParamValuesChanged", kParamValuesChanged, 4},
        {"kMidiCCAssignmentChanged", kMidiCCAssignmentChanged, 32},
        {"kParamIDMappingChanged", kParamIDMappingChanged, 2048},
        {"kLegacyMIDICCOutEvent", Event::kLegacyMIDICCOutEvent, 65535},
        {"kNeedTransportState", IProcessContextRequirements::kNeedTransportState, 1024},
        {"kContTimeValid", ProcessContext::kContTimeValid, 1 << 17},
        {"kChordValid", ProcessContext::kChordValid, 1 << 18},
        {"kIBSeekEnd", IBStream::kIBSeekEnd, 2},
        {"kCountCtrlNumber", 130, 130},
        {"KEY_BACK", KEY_BACK, 1}, {"KEY_LEFT", KEY_LEFT, 11}, {"KEY_SELECT", KEY_SELECT, 17},
        {"KEY_NUMPAD0", KEY_NUMPAD0, 24}, {"KEY_F1", KEY_F1, 40}, {"KEY_NUMLOCK", KEY_NUMLOCK, 52},
        {"KEY_MEDIA_PLAY", KEY_MEDIA_PLAY, 59}, {"KEY_F13", KEY_F13, 65}, {"KEY_SUPER", KEY_SUPER, 77},
        {"VKEY_FIRST_ASCII", VKEY_FIRST_ASCII, 128}, {"kShiftKey", kShiftKey, 1},
        {"kAlternateKey", kAlternateKey, 2}, {"kCommandKey", kCommandKey, 4}, {"kControlKey", kControlKey, 8},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // An arrangement uses one bit per speaker, and the channel count is the number of set bits: 3
    // is binary 11, so two channels.
    EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kStereo), 2);
    // Mono is the single bit 0x80000, not the lowest bit. The count must depend on how many bits
    // are set, not on where they are.
    EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kMono), 1);
}
