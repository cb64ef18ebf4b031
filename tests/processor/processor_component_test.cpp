// The audio processor as a host meets it: buses, sample sizes, set-up and
// activation, the host-facts record, latency, and process with good and bad input.
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/host_facts.h"
#include "model/plugin_ids.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "processor_fixture.h"

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Takes the newest host-facts message, so earlier ones from set-up or activation don't matter. The
// json field holds the raw record here, and a payload that is not exactly sizeof(HostFacts) long
// is refused before it is read. On false, callers must not use facts.
bool lastHostFacts(const RecordingPeer& peer, HostFacts& facts) {
  const std::vector<Sent> all = peer.with(kMsgHostFacts);
  if (all.empty() || all.back().json.size() != sizeof(HostFacts)) return false;
  return readHostFactsPayload(all.back().json.data(), all.back().json.size(), facts);
}

TEST(ProcessorBuses, OneStereoOutputAndOneEventInput) {
  Harness h;
  EXPECT_EQ(h.processor->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(h.processor->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(h.processor->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(h.processor->getBusCount(kEvent, kOutput), 0);
  BusInfo info{};
  ASSERT_EQ(h.processor->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
  // The cast lets the SDK's 16-bit name be compared with a u"" literal as a string, up to its
  // terminator.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.name)), u"Stereo Out");
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, kMain);
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  ASSERT_EQ(h.processor->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.name)), u"Event In");
  EXPECT_EQ(info.channelCount, 1);

  TUID controller;
  ASSERT_EQ(h.processor->getControllerClassId(controller), kResultTrue);
  // The class id is compared as a whole FUID built from the four parts in plugin_ids.h, so a
  // controller under another id fails here.
  EXPECT_EQ(FUID(controller), FUID(kControllerUidParts[0], kControllerUidParts[1], kControllerUidParts[2],
                                             kControllerUidParts[3]));
  EXPECT_EQ(h.processor->getTailSamples(), 0u);
}

TEST(ProcessorBuses, OnlyOneStereoOutputWithoutInputsIsAccepted) {
  // An arrangement is a mask with one bit per speaker, so 0x3F stands for six channels and 0 for a
  // bus without any. nullOutputs passes a null list while the count still says 1.
  struct Case {
    const char* name;
    std::vector<SpeakerArrangement> ins;
    std::vector<SpeakerArrangement> outs;
    bool nullOutputs;
    tresult expected;
  } kCases[] = {
      {"stereo out", {}, {SpeakerArr::kStereo}, false, kResultTrue},
      {"mono out", {}, {SpeakerArr::kMono}, false, kResultFalse},
      {"5.1 out", {}, {0x3F}, false, kResultFalse},
      {"two stereo outputs", {}, {SpeakerArr::kStereo, SpeakerArr::kStereo}, false, kResultFalse},
      {"a stereo input", {SpeakerArr::kStereo}, {SpeakerArr::kStereo}, false, kResultFalse},
      {"an empty input", {0}, {SpeakerArr::kStereo}, false, kResultFalse},
      {"no output", {}, {}, false, kResultFalse},
      {"one output, null list", {}, {SpeakerArr::kStereo}, true, kResultFalse},
  };
  for (const Case& c : kCases) {
    Harness h;
    // setBusArrangements takes non-const pointers, so the const case's lists are copied. An empty
    // input list goes in as null with count 0, which must be accepted in the first case.
    std::vector<SpeakerArrangement> ins = c.ins, outs = c.outs;
    const tresult result = h.processor->setBusArrangements(
        ins.empty() ? nullptr : ins.data(), static_cast<int32>(ins.size()), c.nullOutputs ? nullptr : outs.data(),
        static_cast<int32>(outs.size()));
    EXPECT_EQ(result, c.expected) << c.name;
    // Starts at 0, so the stereo value read back must come from the processor. It holds after
    // refusals too: a refused arrangement leaves the bus as it was.
    SpeakerArrangement now = 0;
    ASSERT_EQ(h.processor->getBusArrangement(kOutput, 0, now), kResultTrue) << c.name;
    EXPECT_EQ(now, SpeakerArr::kStereo) << c.name;
    // an accepted arrangement refreshes the host facts; a refused one sends nothing
    EXPECT_EQ(h.peer->with(kMsgHostFacts).size(), c.expected == kResultTrue ? 1u : 0u) << c.name;
  }
}

TEST(ProcessorSampleSize, SixtyFourBitIsRefusedEverywhere) {
  Harness h;
  EXPECT_EQ(h.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(h.processor->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(h.setup(44100, 512, kSample64), kResultFalse);
  EXPECT_TRUE(h.peer->sent.empty()) << "a refused setup sends nothing";

  // A good setup has to follow the refused one, so that the refusal below is due to the block's
  // sample size and not to a processor that isn't ready.
  h.start();
  IPtr<host::EventList> events = owned(new host::EventList());
  Event on = noteOn(60, 0);
  events->addEvent(on);
  IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
  // Level 0 differs from the default, so a point that slipped through the refused call would show
  // in paramValue below.
  addPoint(*changes, kMasterLevel, 0, 0.0);

  RawBlock block(512);
  // An arbitrary pattern that neither a silent nor a sounding stereo block would leave, so a write
  // to the flags is noticed.
  block.bus.silenceFlags = 0xAB;
  block.data.symbolicSampleSize = kSample64;
  block.data.inputEvents = events;
  block.data.inputParameterChanges = changes;
  EXPECT_EQ(h.processor->process(block.data), kResultFalse);
  EXPECT_EQ(block.left[0], 0.5f) << "the buffers are not touched";
  EXPECT_EQ(block.bus.silenceFlags, 0xABu);

  // nothing was queued: the next block is silent and at the default level
  EXPECT_EQ(h.process(512), kResultOk);
  // The refused call carried a note-on at frame 0; had it been kept, this block would sound.
  EXPECT_TRUE(allZero(h.out[0]));
  EXPECT_EQ(h.processor->kernelEngine().paramValue(kMasterLevel), OSTRA_PARAMS[kMasterLevel].defaultPlain);
}

TEST(ProcessorSetup, LatencyIsZeroAtTheHostRate) {
  // Each rate gets its own harness, so a fallback at one can't affect the next. Besides zero
  // latency, rateFallback must be false, and the facts must repeat the rate exactly.
  for (double rate : {8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
    Harness h;
    h.start(rate, 256);
    EXPECT_EQ(h.processor->getLatencySamples(), 0u) << rate;
    EXPECT_FALSE(h.processor->kernelEngine().rateFallback()) << rate;
    HostFacts facts;
    ASSERT_TRUE(lastHostFacts(*h.peer, facts)) << rate;
    EXPECT_EQ(facts.latencySamples, 0) << rate;
    EXPECT_EQ(facts.sampleRate, rate);
  }
}

TEST(ProcessorSetup, HostFactsAfterSetup) {
  // The unknown mode 7 tests the default branch: it must be reported as realtime and must not make
  // the setup fail.
  struct Case {
    const char* name;
    int32 mode;
    bool activateBus;
    uint8_t processMode;
  } kCases[] = {
      {"realtime, bus activated", kRealtime, true, HOST_PROCESS_REALTIME},
      {"realtime, bus left inactive", kRealtime, false, HOST_PROCESS_REALTIME},
      {"offline", kOffline, true, HOST_PROCESS_OFFLINE},
      {"prefetch", kPrefetch, true, HOST_PROCESS_PREFETCH},
      {"unknown mode counts as realtime", 7, true, HOST_PROCESS_REALTIME},
  };
  for (const Case& c : kCases) {
    Harness h;
    // Activated before setup, because the record is sent during setup and carries the bus state of
    // that moment.
    if (c.activateBus) {
      ASSERT_EQ(h.processor->activateBus(kAudio, kOutput, 0, true), kResultTrue);
    }
    ASSERT_EQ(h.setup(44100, 512, kSample32, c.mode), kResultOk) << c.name;
    ASSERT_EQ(h.peer->sent.size(), 1u) << c.name;
    // Pins the size of the record in bytes. A field added to HostFacts changes it, and
    // lastHostFacts would still accept the new size because it compares with sizeof.
    EXPECT_EQ(h.peer->sent[0].json.size(), 1312u) << c.name;
    HostFacts f;
    ASSERT_TRUE(lastHostFacts(*h.peer, f)) << c.name;
    EXPECT_EQ(f.sampleRate, 44100.0) << c.name;
    EXPECT_EQ(f.maxBlockFrames, 512) << c.name;
    EXPECT_EQ(f.processMode, c.processMode) << c.name;
    EXPECT_EQ(f.sampleSize, 32) << c.name;
    EXPECT_EQ(f.latencySamples, 0) << c.name;
    // No block has been processed yet, and -1 keeps that apart from a real call with 0 samples.
    EXPECT_EQ(f.lastBlockFrames, -1) << c.name;
    EXPECT_EQ(f.tailKind, HOST_TAIL_UNREPORTED) << c.name;
    EXPECT_EQ(f.tailSamples, 0) << c.name;
    EXPECT_EQ(f.internalSampleRate, 0.0) << c.name;
    EXPECT_EQ(f.bypassKnown, 0) << c.name;
    EXPECT_STREQ(f.hostName, "") << c.name;
    EXPECT_EQ(f.validatorHost, HOST_VALIDATOR_NONE) << c.name;
    ASSERT_EQ(f.busCount, 1u) << c.name;
    EXPECT_STREQ(f.buses[0].id, "out0") << c.name;
    EXPECT_EQ(f.buses[0].isInput, 0) << c.name;
    EXPECT_EQ(f.buses[0].channels, 2) << c.name;
    // The bus is listed even when inactive; only this field follows activateBus.
    EXPECT_EQ(f.buses[0].active, c.activateBus ? 1 : 0) << c.name;
    EXPECT_STREQ(f.buses[0].layout, "stereo") << c.name;

    // a successful activation and a deactivation each send a fresh record
    ASSERT_EQ(h.processor->setActive(true), kResultOk) << c.name;
    ASSERT_EQ(h.processor->setActive(false), kResultOk) << c.name;
    // One record from setup, one from the activation and one from the deactivation make three.
    EXPECT_EQ(h.peer->with(kMsgHostFacts).size(), 3u) << c.name;
  }
}

TEST(ProcessorSetup, FailedSetupAndActivationReportFailedLifecycle) {
  Harness h;
  ASSERT_EQ(h.processor->activateBus(kAudio, kOutput, 0, true), kResultTrue);
  // A maximum block of 20000 frames is refused. The activation that follows fails as well, since
  // no good setup came before it.
  EXPECT_EQ(h.setup(44100, 20000), kResultFalse);
  EXPECT_EQ(h.processor->setActive(true), kResultFalse);
  const std::vector<Sent> reports = h.peer->with(kMsgRuntimeDiagnostics);
  ASSERT_EQ(reports.size(), 2u) << "one report for the setup, one for the activation";
  for (const Sent& r : reports) {
    EXPECT_NE(r.json.find("\"lifecycle\":\"failed\""), std::string::npos) << r.json;
    EXPECT_NE(r.json.find("\"status\":\"failed\""), std::string::npos) << r.json;
    // The payload length must end at the closing brace; a trailing null character would be the
    // last one here.
    EXPECT_EQ(r.json.back(), '}') << "no terminator is sent";
  }
  EXPECT_TRUE(h.peer->with(kMsgHostFacts).empty());

  // not ready: every block fails and is silent
  EXPECT_EQ(h.process(512), kResultFalse);
  EXPECT_TRUE(allZero(h.out[0], 0, 512));
  EXPECT_TRUE(allZero(h.out[1], 0, 512));

  // a later good setup recovers
  ASSERT_EQ(h.setup(44100, 512), kResultOk);
  ASSERT_EQ(h.processor->setActive(true), kResultOk);
  EXPECT_EQ(h.process(512), kResultOk);
  h.processor->setActive(false);
}

TEST(ProcessorSetup, ActivationRecreatesTheKernelInstance) {
  Harness h;
  h.start();
  IPtr<host::EventList> events = owned(new host::EventList());
  Event on = noteOn(60, 0);
  // No note-off is ever sent for this note, so only the loss of the old instance can end it.
  events->addEvent(on);
  ASSERT_EQ(h.process(512, nullptr, events), kResultOk);
  ASSERT_GT(peak(h.out[0]), 0.0f);
  // No new setup between the two calls: deactivation and activation alone must give a working,
  // silent instance.
  ASSERT_EQ(h.processor->setActive(false), kResultOk);
  ASSERT_EQ(h.processor->setActive(true), kResultOk);
  EXPECT_EQ(h.process(512), kResultOk);
  EXPECT_TRUE(allZero(h.out[0], 0, 512)) << "the held note is gone with the old instance";
}

// Every instance first plays one silent block, so that the first block's
// republication of all values is over; a note then makes the level audible.
TEST(ProcessorProcess, ZeroSampleCallsFlushValuesIntoTheNextBlock) {
  // The normalized 0.25 is also what paramValue is expected to return below, so for this parameter
  // the two scales agree at that value.
  const auto levelChange = [](host::ParameterChanges& changes) { addPoint(changes, kMasterLevel, 0, 0.25); };
  const auto noteAtZero = [](host::EventList& events) {
    Event on = noteOn(60, 0);
    events.addEvent(on);
  };
  // Returns void because ASSERT_EQ can only be used in a function that does.
  const auto warmedUp = [](Harness& h) {
    h.start();
    ASSERT_EQ(h.process(256), kResultOk);
  };

  // the reference: the change arrives with the note in one block with samples
  Harness direct;
  warmedUp(direct);
  // Four blocks of 256 frames with the change and the note in block 0. This render only serves to
  // show, against the next one, that the change is audible.
  const std::vector<float> expected = direct.render(4, 256, [&](int b, host::ParameterChanges& c, host::EventList& e) {
    if (b == 0) {
      levelChange(c);
      noteAtZero(e);
    }
  });
  ASSERT_GT(peak(expected), 0.0f);

  Harness plain;
  warmedUp(plain);
  const std::vector<float> untouched = plain.render(4, 256, [&](int b, host::ParameterChanges&, host::EventList& e) {
    if (b == 0) noteAtZero(e);
  });
  // If the level made no difference to the sound, a flush that lost it would still pass the
  // comparison below.
  ASSERT_NE(untouched, expected) << "the level change must be audible";

  // a note of the flush plays at frame 0 of the next block, before that block's own
  Harness both;
  warmedUp(both);
  // The order of the two notes matters: 72 goes in first, as the flushed note must come before the
  // block's own 60.
  const std::vector<float> withFlushNote = both.render(4, 256, [&](int b, host::ParameterChanges& c, host::EventList& e) {
    if (b != 0) return;
    levelChange(c);
    Event early = noteOn(72, 0);
    e.addEvent(early);
    noteAtZero(e);
  });

  // Negative counts, down to the smallest int32, must act as a flush like 0 and not reach a loop
  // or a size as a huge number.
  for (int32 frames : {0, -1, std::numeric_limits<int32>::min()}) {
    Harness flushed;
    warmedUp(flushed);
    IPtr<host::ParameterChanges> changes = owned(new host::ParameterChanges());
    levelChange(*changes);
    IPtr<host::EventList> notes = owned(new host::EventList());
    // Offset 100 has no meaning in a call without samples. The note is not dropped but moved to
    // frame 0 of the next block, where the reference has it.
    Event early = noteOn(72, 100);
    notes->addEvent(early);
    // The last argument fills the buffers with 0.5 beforehand, so the check that follows would
    // notice both audio and zeros.
    EXPECT_EQ(flushed.process(frames, changes, notes, 2, 0.5f), kResultOk) << frames;
    EXPECT_EQ(flushed.out[0][0], 0.5f) << frames << ": a flush writes no audio";
    // the value is the engine's current value at once
    EXPECT_EQ(flushed.processor->kernelEngine().paramValue(kMasterLevel), 0.25) << frames;

    // Adds only note 60. The level and note 72 must come from the flush for this to equal the
    // reference.
    const std::vector<float> after = flushed.render(4, 256, [&](int b, host::ParameterChanges&, host::EventList& e) {
      if (b == 0) noteAtZero(e);
    });
    EXPECT_EQ(after, withFlushNote) << frames << ": the change and the note reach the kernel with the next samples";
  }
}

// A careless host's note-off still ends its note: outside its block it is
// taken at the nearest frame, in a zero-sample call at frame 0 of the next block.
TEST(ProcessorProcess, NoteOffsThatMissTheirBlockStillEndTheNote) {
  constexpr int32 kBlock = 256;
  // Plays note 60 from block 0 and ends it around block 1. A positive flushFrames puts the
  // note-off into block 1's own list; 0 or less sends it in a separate call just before that
  // block.
  const auto playWithOff = [](Harness& h, int32 flushFrames, int32 offset) {
    h.start();
    return h.render(12, kBlock, [&](int b, host::ParameterChanges&, host::EventList& e) {
      if (b == 0) {
        Event on = noteOn(60, 0);
        e.addEvent(on);
      }
      if (b != 1) return;
      Event off = noteOff(60, offset);
      if (flushFrames > 0) {
        e.addEvent(off);
        return;
      }
      IPtr<host::EventList> flushed = owned(new host::EventList());
      flushed->addEvent(off);
      // Made from inside the fill of block 1, so the next samples processed are that block's and
      // the note-off acts at its frame 0.
      EXPECT_EQ(h.process(flushFrames, nullptr, flushed), kResultOk);
    });
  };
  // The same note without a note-off. Each expected render must differ from it, or a lost note-off
  // would go unseen.
  Harness held;
  held.start();
  const std::vector<float> sounding = held.render(12, kBlock, [](int b, host::ParameterChanges&, host::EventList& e) {
    if (b == 0) {
      Event on = noteOn(60, 0);
      e.addEvent(on);
    }
  });

  // Offsets before the block go to frame 0 and those past it to the last frame: 256 in a block of
  // 256 becomes 255. The int32 limits make sure that the clamping does not overflow.
  struct Case {
    const char* name;
    int32 flushFrames;  // above 0: the note-off comes with the block itself
    int32 offset;
    int32 takenAt;  // the offset in the block that gives the same sound
  } kCases[] = {
      {"one frame before the block", kBlock, -1, 0},
      {"far before the block", kBlock, std::numeric_limits<int32>::min(), 0},
      {"at the block's length", kBlock, kBlock, kBlock - 1},
      {"far after the block", kBlock, std::numeric_limits<int32>::max(), kBlock - 1},
      {"in a zero-sample call", 0, 0, 0},
      {"in a call of -1 samples", -1, 0, 0},
      {"at an offset of a zero-sample call", 0, 100, 0},
  };
  for (const Case& c : kCases) {
    Harness reference;
    // The reference sends the note-off inside the block at takenAt, so the odd offset must give
    // the very same samples as a proper one.
    const std::vector<float> expected = playWithOff(reference, kBlock, c.takenAt);
    ASSERT_NE(expected, sounding) << c.name << ": the note-off must be audible";
    Harness h;
    EXPECT_EQ(playWithOff(h, c.flushFrames, c.offset), expected) << c.name;
  }
}

TEST(ProcessorProcess, SilenceFlags) {
  // One bit per channel, channel 0 lowest: two silent channels give 0b11. For 70 channels (1 <<
  // 63) - 1 sets bits 0 to 62, so the top bit stays clear and no shift reaches past the 64-bit
  // field.
  struct Case {
    const char* name;
    int32 channels;
    bool note;
    uint64 flags;
  } kCases[] = {
      {"silent stereo", 2, false, 0b11},
      {"sounding stereo", 2, true, 0},
      {"silent mono list", 1, false, 0b1},
      {"70 silent channels: only the first 63 flagged", 70, false, (uint64(1) << 63) - 1},
      {"70 sounding channels", 70, true, 0},
  };
  for (const Case& c : kCases) {
    Harness h;
    h.start();
    IPtr<host::EventList> events = owned(new host::EventList());
    Event on = noteOn(60, 0);
    if (c.note) events->addEvent(on);
    ASSERT_EQ(h.process(256, nullptr, events, c.channels), kResultOk) << c.name;
    EXPECT_EQ(h.silenceFlags(), c.flags) << c.name;
    // The sample check is skipped for sounding cases. It covers every channel of a silent one,
    // including those above 62 that have no flag.
    for (int32 ch = 0; ch < c.channels && !c.note; ++ch) {
      EXPECT_TRUE(allZero(h.out[ch], 0, 256)) << c.name << " " << ch;
    }
  }
}

TEST(ProcessorProcess, RefusedBlocksKeepOrDropTheirNotes) {
  // Each spoil function breaks one thing in a block that is otherwise good. They capture nothing,
  // which lets them be plain function pointers in the table.
  struct Case {
    const char* name;
    void (*spoil)(ProcessData&, AudioBusBuffers&);
    bool noteKept;  // refused before the engine runs: the events wait for the next call
  } kCases[] = {
      {"no output bus", [](ProcessData& d, AudioBusBuffers&) { d.numOutputs = 0; }, true},
      {"null output list", [](ProcessData& d, AudioBusBuffers&) { d.outputs = nullptr; }, true},
      {"null channel list", [](ProcessData&, AudioBusBuffers& b) { b.channelBuffers32 = nullptr; }, true},
      {"no channels", [](ProcessData&, AudioBusBuffers& b) { b.numChannels = 0; }, true},
      {"negative channel count", [](ProcessData&, AudioBusBuffers& b) { b.numChannels = -3; }, true},
      {"more samples than the maximum block", [](ProcessData& d, AudioBusBuffers&) { d.numSamples = 1024; }, false},
  };
  for (const Case& c : kCases) {
    Harness h;
    h.start(44100, 512);
    IPtr<host::EventList> events = owned(new host::EventList());
    Event on = noteOn(60, 0);
    events->addEvent(on);

    RawBlock block(512);
    block.data.inputEvents = events;
    c.spoil(block.data, block.bus);
    EXPECT_EQ(h.processor->process(block.data), kResultFalse) << c.name;
    // Only the oversized case changes numSamples. All 1024 samples the host asked for must be
    // cleared, not just the 512 of the maximum, so the fixture's buffer has to hold that many.
    if (block.data.numSamples > 512) {
      EXPECT_TRUE(allZero(block.left, 0, 1024)) << c.name << ": a failed block is cleared";
    }

    // This call brings no events, so any sound comes from the note of the refused block. It also
    // shows that one refused block does not stop the processor.
    EXPECT_EQ(h.process(512), kResultOk) << c.name << ": the next good block plays";
    EXPECT_EQ(peak(h.out[0]) > 0.0f, c.noteKept) << c.name;
  }
}

TEST(ProcessorProcess, MissingOrOddInputBusesAreHarmless) {
  Harness h;
  h.start();
  RawBlock block(512);
  // Zero-initialised, so it claims two channels while its buffer pointer is null. The processor
  // has no audio input and must not follow it.
  AudioBusBuffers in{};  // a host that hands an input bus without buffers
  in.numChannels = 2;
  block.data.numInputs = 1;
  block.data.inputs = &in;
  EXPECT_EQ(h.processor->process(block.data), kResultOk);
  // numInputs is still 1, so now the count and the list contradict each other.
  block.data.inputs = nullptr;
  EXPECT_EQ(h.processor->process(block.data), kResultOk);
  // a null channel pointer inside the list is skipped and counts as silent
  block.channels[1] = nullptr;
  EXPECT_EQ(h.processor->process(block.data), kResultOk);
  // Nothing has been played, so the left channel is silent too and both bits are set.
  EXPECT_EQ(block.bus.silenceFlags, 0b11u);
}

// Inputs the engine must ignore: the output equals a render without them.
TEST(ProcessorProcess, UnknownIdsAndOutOfRangeEventsChangeNothing) {
  // The note starts at frame 10, not 0, so points and events at the block's edges do not share its
  // frame. Every case adds its bad input to this same note.
  const auto reference = [](int b, host::ParameterChanges&, host::EventList& e) {
    if (b == 0) {
      Event on = noteOn(60, 10);
      e.addEvent(on);
    }
  };
  Harness plain;
  plain.start();
  const std::vector<float> expected = plain.render(3, 256, reference);
  ASSERT_GT(peak(expected), 0.0f);

  struct Case {
    const char* name;
    void (*add)(host::ParameterChanges&, host::EventList&);
  } kCases[] = {
      {"parameter ids 164 and above",
       [](host::ParameterChanges& c, host::EventList&) {
         // kProgramChangeParamId itself is left out because it is a known id that loads a factory
         // voice; the one after it is unknown.
         for (ParamID id : {164u, 1000u, kProgramChangeParamId + 1, 0xFFFFFFFFu}) addPoint(c, id, 0, 1.0);
       }},
      {"non-finite normalized values",
       [](host::ParameterChanges& c, host::EventList&) {
         // A NaN passes neither x < 0 nor x > 1, so a plain range check would let it through to
         // the engine.
         addPoint(c, kMasterLevel, 0, std::numeric_limits<double>::quiet_NaN());
         addPoint(c, 0, 3, std::numeric_limits<double>::infinity());
       }},
      {"a queue without points",
       [](host::ParameterChanges& c, host::EventList&) {
         // addParameterData creates the queue and returns its position in index. No point is
         // added, so reading the last point without checking the count would fail.
         int32 index = 0;
         c.addParameterData(kMasterLevel, index);
       }},
      {"parameter points outside the block",
       [](host::ParameterChanges& c, host::EventList&) {
         // A block of 256 frames has offsets 0 to 255, so -1 and 256 are the nearest misses on
         // either side. Such points are dropped, not moved to the edge.
         addPoint(c, kMasterLevel, -1, 0.0);
         addPoint(c, 0, 256, 1.0);
         addPoint(c, 1, std::numeric_limits<int32>::max(), 1.0);
       }},
      {"notes outside the block",
       [](host::ParameterChanges&, host::EventList& e) {
         // Note-ons outside the block are dropped, unlike note-offs, which are taken at the
         // nearest frame: a late start is wrong, but a missing end leaves a note hanging.
         for (int32 offset : {-1, 256, 100000, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()}) {
           Event on = noteOn(67, offset);
           e.addEvent(on);
         }
       }},
      {"other event types", [](host::ParameterChanges&, host::EventList& e) {
         Event other{};
         other.type = Event::kPolyPressureEvent;
         e.addEvent(other);
         other.type = 12345;
         e.addEvent(other);
       }},
  };
  for (const Case& c : kCases) {
    Harness h;
    h.start();
    const std::vector<float> got = h.render(3, 256, [&](int b, host::ParameterChanges& changes, host::EventList& e) {
      // The good note goes in first, then the bad input behind it, in block 0 only. Blocks 1 and 2
      // would show any effect that comes late.
      reference(b, changes, e);
      if (b == 0) c.add(changes, e);
    });
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(ProcessorProcess, OutOfRangePitchesAndVelocitiesKeepPlaying) {
  // -1 and 128 lie just outside the keys 0 to 127; the other two pitches are the int16 limits. A
  // velocity of NaN or -1 must be handled as a note-off instead of reaching the sound.
  struct Case {
    const char* name;
    int16 pitch;
    float velocity;
  } kCases[] = {
      {"pitch -1", -1, 0.8f},
      {"pitch 128", 128, 0.8f},
      {"pitch 32767", 32767, 0.8f},
      {"pitch -32768", -32768, 0.8f},
      {"velocity 50", 60, 50.0f},
      {"velocity NaN (a note-off)", 60, std::numeric_limits<float>::quiet_NaN()},
      {"velocity -1 (a note-off)", 60, -1.0f},
  };
  for (const Case& c : kCases) {
    Harness h;
    h.start();
    const std::vector<float> got = h.render(3, 256, [&](int b, host::ParameterChanges&, host::EventList& e) {
      if (b == 0) {
        Event on = noteOn(c.pitch, 0, c.velocity);
        e.addEvent(on);
        // Sent for the same odd pitch, so the note-off path meets the out-of-range value as well.
        Event off = noteOff(c.pitch, 100);
        e.addEvent(off);
      }
      if (b == 1) {
        Event good = noteOn(64, 0);
        e.addEvent(good);
      }
    });
    // One NaN or infinity in the output could stay in filter or envelope state, so all three
    // blocks are checked, not only the first.
    for (float x : got) ASSERT_TRUE(std::isfinite(x)) << c.name;
    // Skips the 256 samples of block 0, where only the odd note was sent, and looks at the blocks
    // from the good note 64 onwards.
    EXPECT_GT(peak(std::vector<float>(got.begin() + 256, got.end())), 0.0f) << c.name << ": later notes play";
  }
}

}  // namespace
}  // namespace ostra::proctest
