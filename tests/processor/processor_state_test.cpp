// The processor's component state: the document it writes, what a restore
// applies (and what a broken document does not), and streams that read or
// write in pieces, fail, or never end.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "bank_fixture.h"
#include "model/state_document.h"
#include "processor_fixture.h"

namespace ostra::proctest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
namespace fs = std::filesystem;

// A stream with the habits of real hosts' streams, one switch each.
class OddStream : public host::RefCounted<IBStream> {
 public:
  // With no switch set, the stream reads its bytes to the end and takes all that is written. Reads
  // move `pos` while writes append to `data`, so a test uses one stream for one direction.
  explicit OddStream(std::string bytes = {}) : data(std::move(bytes)) {}

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    if (numBytesRead != nullptr) *numBytesRead = 0;
    // The check comes before the subtraction below, so `failReadsAt - pos` can't wrap around.
    if (pos >= failReadsAt) return kResultFalse;
    // The smallest limit wins. With 33 bytes, 7 per read and an error at 30, the reads give 7, 7,
    // 7, 7 and 2 bytes, and the next one fails. At the end of the data a read succeeds with 0
    // bytes.
    size_t n = std::min<size_t>({static_cast<size_t>(numBytes), data.size() - pos, maxPerRead, failReadsAt - pos});
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    if (writeFails) return kResultFalse;
    // A full stream still answers kResultOk and reports 0 bytes written, so a writer that looks
    // only at the result would miss the loss, and one that retries until done would never stop.
    const size_t n = std::min<size_t>({static_cast<size_t>(numBytes), maxPerWrite, capacity - data.size()});
    data.append(static_cast<const char*>(buffer), n);
    if (numBytesWritten != nullptr) *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
  }
  // Position and size can't be asked for, so saving and restoring have to manage with plain reads
  // and writes.
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult PLUGIN_API tell(int64*) override { return kNotImplemented; }

  std::string data;
  size_t pos = 0;
  size_t maxPerRead = SIZE_MAX;
  size_t failReadsAt = SIZE_MAX;
  size_t maxPerWrite = SIZE_MAX;
  size_t capacity = SIZE_MAX;
  bool writeFails = false;
};

// The values are in table order, so the index is the parameter id, as writeStateJson is given
// them.
std::vector<double> defaults() {
  std::vector<double> v;
  for (const ostra_param_desc& row : OSTRA_PARAMS) v.push_back(row.defaultPlain);
  return v;
}

// The members are pasted in as they are, which lets the tests build broken JSON as well as valid
// documents.
std::string paramsDocument(const std::string& members) { return "{\"params\":{" + members + "}}"; }

// The map goes through the same writer the state uses, so these messages follow its format without
// spelling it out here.
std::string ccMapDocument(uint32_t param, uint8_t cc) {
  CcMap map;
  map.count = 1;
  map.bindings[0].paramIndex = param;
  map.bindings[0].cc = cc;
  std::string text;
  writeCcMapJson(text, map);
  return text;
}

std::string padDocument(const char* id, double gain) {
  SamplerPadOverrides pads;
  SamplerPadOverride pad;
  pad.id = id;
  pad.gain = gain;
  pad.mask = 1u << 2;  // gain
  pads.entries.push_back(pad);
  std::string text;
  writeSamplerPadOverridesJson(text, pads);
  return text;
}

// A processor holding something of everything the state carries.
void furnish(Harness& h) {
  // The order matters: a restore replaces the pad overrides, with an empty set if the document has
  // none, so the pad message has to come last. The second restore has no params and leaves the
  // values of the first in place.
  ASSERT_EQ(h.restore(paramsDocument("\"voice.algorithm\":7,\"master.level\":0.5") + ""), kResultOk);
  ASSERT_EQ(h.restore("{\"variation\":3}"), kResultOk);
  ASSERT_EQ(h.processor->notify(jsonMessage(kMsgCcMap, ccMapDocument(kMasterLevel, 7))), kResultOk);
  ASSERT_EQ(h.processor->notify(jsonMessage(kMsgPadOverrides, padDocument("kick", 0.5))), kResultOk);
}

TEST(ProcessorState, FreshProcessorWritesTheDefaults) {
  Harness h(false);
  const std::string text = h.state();
  const std::vector<double> values = defaults();
  // The bytes are compared with the writer's own output for the defaults, variation 16 and no CC
  // map, bank or pads.
  EXPECT_EQ(text, writeStateJson(values.data(), 16, nullptr, 0, 0, nullptr, nullptr, nullptr));

  StateChunk chunk;
  ASSERT_TRUE(parseStateJson(text.data(), text.size(), chunk));
  // A fresh state names every parameter, even those at their defaults, so reading it back doesn't
  // depend on what a missing value means.
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    EXPECT_EQ(chunk.present[id], 1) << OSTRA_PARAMS[id].path;
    EXPECT_EQ(chunk.values[id], OSTRA_PARAMS[id].defaultPlain) << OSTRA_PARAMS[id].path;
  }
  EXPECT_EQ(chunk.variation, 16);
  EXPECT_EQ(chunk.ccMapPresent, 0);
  EXPECT_EQ(chunk.bankPresent, 0);
  EXPECT_EQ(chunk.padsPresent, 0);
  EXPECT_EQ(text.find("\"bank\""), std::string::npos);
}

TEST(ProcessorState, RoundTripGivesTheSameBytes) {
  Harness a(false);
  furnish(a);
  const std::string saved = a.state();
  // The saved text is checked for its parts first; otherwise two processors that both lost them
  // would pass the comparison below.
  for (const char* member : {"\"ccMap\"", "\"sampler\"", "\"variation\":3", "\"voice.algorithm\":7"})
    EXPECT_NE(saved.find(member), std::string::npos) << member;

  Harness b(false);
  ASSERT_EQ(b.restore(saved), kResultOk);
  EXPECT_EQ(b.state(), saved);
  // The overrides are also compared inside the engines, since equal text alone wouldn't show that
  // the restored set was published. Both pointers are set by then: `furnish` published one, the
  // restore the other.
  EXPECT_EQ(*b.processor->kernelEngine().currentPadOverrides(), *a.processor->kernelEngine().currentPadOverrides());
}

TEST(ProcessorState, PartialDocumentChangesOnlyWhatItCarries) {
  Harness h(false);
  furnish(h);
  // The count is taken after `furnish`, which publishes overrides itself, so the one step expected
  // below belongs to the restore.
  const uint32_t publications = h.processor->kernelEngine().padOverridesPublication();
  ASSERT_EQ(h.restore(paramsDocument("\"op1.level\":50,\"voice.algorithm\":12,\"master.level\":0.25")), kResultOk);

  StateChunk chunk;
  const std::string text = h.state();
  ASSERT_TRUE(parseStateJson(text.data(), text.size(), chunk));
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    const std::string path = OSTRA_PARAMS[id].path;
    // Parameters the document leaves out go to their defaults once it has a params member; they
    // don't keep their earlier values.
    const double expected = path == "op1.level"         ? 50
                            : path == "voice.algorithm" ? 12
                            : path == "master.level"    ? 0.25
                                                        : OSTRA_PARAMS[id].defaultPlain;
    EXPECT_EQ(chunk.values[id], expected) << path;
  }
  EXPECT_EQ(chunk.variation, 3) << "no variation in the document: kept";
  ASSERT_EQ(chunk.ccMapPresent, 1) << "no CC map in the document: kept";
  EXPECT_EQ(chunk.ccMap.bindings[0].cc, 7);
  // the pad overrides are replaced by the (empty) set the document carries
  EXPECT_EQ(h.processor->kernelEngine().padOverridesPublication(), publications + 1);
  // Clearing the overrides publishes an empty set, not a null pointer, and an empty set is then
  // left out of the saved state.
  ASSERT_NE(h.processor->kernelEngine().currentPadOverrides(), nullptr);
  EXPECT_TRUE(h.processor->kernelEngine().currentPadOverrides()->entries.empty());
  EXPECT_EQ(chunk.padsPresent, 0);
}

TEST(ProcessorState, BrokenDocumentsApplyNothing) {
  // The good value differs from the 0.5 that `furnish` stores, so a parser that applied values as
  // it went would change the state before reaching the fault.
  const std::string good = "\"master.level\":0.1";
  struct Case {
    const char* name;
    // The text is a std::string because some cases hold NUL bytes; a C string would end at the
    // first one and hide what follows. The noise case gives its length of 6 for the same reason.
    std::string text;
  } kCases[] = {
      {"empty stream", ""},
      {"white space only", "   \n"},
      {"top-level array", "[]"},
      {"unterminated object", "{\"params\":{" + good},
      {"text after the object", paramsDocument(good) + "x"},
      {"params is an array", "{\"params\":[0.1]}"},
      {"broken literal after a good value", paramsDocument(good + ",\"lfo.sync\":tru")},
      {"variation as a string after good params", "{\"params\":{" + good + "},\"variation\":\"3\"}"},
      {"sampler version as a string", "{\"params\":{" + good + "},\"sampler\":{\"v\":\"1\"}}"},
      {"a failing CC map", "{\"params\":{" + good + "},\"ccMap\":{\"bindings\":[{\"cc\":7,\"path\":3}]}}"},
      {"nesting beyond the limit", "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"a NUL byte inside", std::string("{\"params\":{\"master.level\":0.1") + '\0' + "}}"},
      {"binary noise", std::string("\xff\xfe\x00\x01{}", 6)},
  };
  for (const Case& c : kCases) {
    Harness h(false);
    furnish(h);
    const std::string before = h.state();
    const uint32_t publications = h.processor->kernelEngine().padOverridesPublication();
    EXPECT_EQ(h.restore(c.text), kResultFalse) << c.name;
    // Comparing the whole state covers parameters, variation, CC map and pads at once, so a
    // document refused late can't have left a part behind.
    EXPECT_EQ(h.state(), before) << c.name;
    // The publication count would also show an identical or empty set being published again, which
    // the saved text can't.
    EXPECT_EQ(h.processor->kernelEngine().padOverridesPublication(), publications) << c.name;
  }
}

// Values no parameter can take reach the engine as they are; it keeps playing.
TEST(ProcessorState, HugeValuesDoNotBreakPlaying) {
  // The largest float is about 3.4e38, so 3.5e38 and 1e39 fit a double but overflow a float. 1e400
  // overflows a double as well, 4e-320 is a subnormal double, and `true` is no number at all.
  for (const char* value : {"1e39", "-1e39", "3.5e38", "1e308", "-1e308", "1e400", "4e-320", "true"}) {
    Harness h(false);
    h.start();
    std::string members;
    for (const ostra_param_desc& row : OSTRA_PARAMS)
      members += std::string(members.empty() ? "" : ",") + "\"" + row.path + "\":" + value;
    const tresult restored = h.restore(paramsDocument(members));
    // Either answer is fine here: what counts is that playing and saving still work afterwards.
    EXPECT_TRUE(restored == kResultOk || restored == kResultFalse) << value;

    // Each block starts another note, 48 to 55, so voices begin while the extreme values are in
    // place as well as after they have settled.
    const std::vector<float> out = h.render(8, 512, [](int b, host::ParameterChanges&, host::EventList& e) {
      Event on = noteOn(static_cast<int16>(48 + b), 0);
      e.addEvent(on);
    });
    // One infinity or NaN in a filter or delay tends to stay in its feedback, so every frame is
    // checked, not just the last ones.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << value << " frame " << i;

    // the state saved afterwards still reads back
    const std::string text = h.state();
    StateChunk chunk;
    // JSON has no number for infinity or NaN, so this also checks that the extreme values were
    // written in a form the parser takes.
    EXPECT_TRUE(parseStateJson(text.data(), text.size(), chunk)) << value;

    // and a sane restore brings the sound back (once its values have reached
    // the kernel: 164 changed values take three kernel blocks)
    ASSERT_EQ(h.restore(writeStateJson(defaults().data(), 16, nullptr, 0, 0, nullptr, nullptr, nullptr)), kResultOk);
    const std::vector<float> again = h.render(4, 512, [](int b, host::ParameterChanges&, host::EventList& e) {
      // The note waits for block 1: three kernel blocks of 128 frames are 384, which fit into the
      // 512 frames of block 0.
      if (b == 1) {
        Event on = noteOn(60, 0);
        e.addEvent(on);
      }
    });
    EXPECT_GT(peak(again), 0.0f) << value;
  }
}

TEST(ProcessorState, StreamsThatReadInPiecesOrFail) {
  const std::string document = paramsDocument("\"master.level\":0.125");
  // White space may follow the object, so the padding changes the size and nothing else. The total
  // must not be less than the document's length, or the subtraction would wrap.
  const auto padded = [&](size_t total) { return document + std::string(total - document.size(), ' '); };
  // A read error only ends the text, and what arrived before it decides. An error after all 33
  // bytes leaves a whole document, one at byte 30 cuts off the last three characters, and one on
  // the first read leaves an empty text, which is refused.
  struct Case {
    const char* name;
    std::string bytes;
    size_t maxPerRead;
    size_t failReadsAt;
    tresult expected;
  } kCases[] = {
      {"one byte per read", document, 1, SIZE_MAX, kResultOk},
      {"4095 bytes per read", padded(20000), 4095, SIZE_MAX, kResultOk},
      {"exactly the 16 MiB cap", padded(16u << 20), SIZE_MAX, SIZE_MAX, kResultOk},
      {"one byte past the cap", padded((16u << 20) + 1), SIZE_MAX, SIZE_MAX, kResultFalse},
      {"20 MiB", padded(20u << 20), SIZE_MAX, SIZE_MAX, kResultFalse},
      {"an error right after the document", document, 7, document.size(), kResultOk},
      {"an error inside the document", document, 7, document.size() - 3, kResultFalse},
      {"an error on the first read", document, SIZE_MAX, 0, kResultFalse},
  };
  for (const Case& c : kCases) {
    Harness h(false);
    IPtr<OddStream> stream = owned(new OddStream(c.bytes));
    stream->maxPerRead = c.maxPerRead;
    stream->failReadsAt = c.failReadsAt;
    EXPECT_EQ(h.processor->setState(stream), c.expected) << c.name;
    const double level = h.processor->kernelEngine().paramValue(kMasterLevel);
    // The harness is new for each case, so a refused stream has to leave the level at its default.
    EXPECT_EQ(level, c.expected == kResultOk ? 0.125 : OSTRA_PARAMS[kMasterLevel].defaultPlain) << c.name;
  }
  Harness h(false);
  EXPECT_EQ(h.processor->setState(nullptr), kResultFalse);
  EXPECT_EQ(h.processor->getState(nullptr), kResultFalse);
}

TEST(ProcessorState, GetStateFailsUnlessEveryByteIsWritten) {
  Harness reference(false);
  // This is the state of a fresh processor, which each fresh harness below has to write again byte
  // for byte.
  const std::string full = reference.state();
  // The two cases with 1000 bytes of room rely on the full state being longer than that. The
  // second fills up after ten writes of 100 bytes, so it fails on a later write and not on the
  // first.
  struct Case {
    const char* name;
    size_t maxPerWrite;
    size_t capacity;
    bool fails;
    tresult expected;
  } kCases[] = {
      {"a stream that takes it all", SIZE_MAX, SIZE_MAX, false, kResultOk},
      {"short writes that go on until done", 100, SIZE_MAX, false, kResultOk},
      {"a stream that fills up", SIZE_MAX, 1000, false, kResultFalse},
      {"a stream that fills up after short writes", 100, 1000, false, kResultFalse},
      {"a stream that refuses", SIZE_MAX, SIZE_MAX, true, kResultFalse},
  };
  for (const Case& c : kCases) {
    Harness h(false);
    IPtr<OddStream> stream = owned(new OddStream());
    stream->maxPerWrite = c.maxPerWrite;
    stream->capacity = c.capacity;
    stream->writeFails = c.fails;
    EXPECT_EQ(h.processor->getState(stream), c.expected) << c.name;
    // After a failure the stream may hold the beginning of the state, so its contents are compared
    // only on success.
    if (c.expected == kResultOk) {
      EXPECT_EQ(stream->data, full) << c.name;
    }
  }
}

TEST(ProcessorState, SavingDrainsPendingRealtimeDiagnostics) {
  Harness h;
  h.start(44100, 512);
  ASSERT_EQ(h.process(1024), kResultFalse);  // more than the maximum block: a realtime record
  // Starting up may have sent reports already, so the test counts from here and not from zero.
  const size_t before = h.peer->with(kMsgRuntimeDiagnostics).size();
  // The text isn't needed: saving is called because it sends the waiting realtime records to the
  // peer.
  h.state();
  const std::vector<Sent> reports = h.peer->with(kMsgRuntimeDiagnostics);
  ASSERT_EQ(reports.size(), before + 1);
  EXPECT_NE(reports.back().json.find("\"lifecycle\":\"configured\""), std::string::npos) << reports.back().json;
  EXPECT_NE(reports.back().json.find("\"phase\":\"process\""), std::string::npos) << reports.back().json;
  h.state();
  EXPECT_EQ(h.peer->with(kMsgRuntimeDiagnostics).size(), before + 1) << "nothing new to report";
}

// Hands out messages from any thread (the test host's application counts them).
class ThreadSafeHost : public host::RefCounted<IHostApplication> {
 public:
  tresult PLUGIN_API getName(String128 name) override {
    name[0] = 0;
    return kResultOk;
  }
  // The class keeps no data beyond its reference count and each call makes a new message, so
  // threads that call it together share nothing here. The caller owns the reference it gets.
  tresult PLUGIN_API createInstance(TUID cid, TUID interfaceId, void** obj) override {
    *obj = nullptr;
    // The cast below matters: the caller reads the void pointer as an IMessage, so it has to hold
    // the address of that interface.
    if (!FUnknownPrivate::iidEqual(cid, IMessage::iid) || !FUnknownPrivate::iidEqual(interfaceId, IMessage::iid))
      return kResultFalse;
    *obj = static_cast<IMessage*>(new host::HostMessage());
    return kResultOk;
  }
};

// Hosts may save on a thread of their own while the audio thread posts
// realtime records and the main thread reports runtime bank failures.
TEST(ProcessorState, SavingOnAnotherThreadWhileTheMainThreadReports) {
  IPtr<ThreadSafeHost> app = owned(new ThreadSafeHost());
  Harness h(true, static_cast<IHostApplication*>(app.get()));
  h.start(44100, 512);
  std::atomic<bool> done{false};
  // The block belongs to this thread alone, so the threads meet only inside the processor and the
  // host objects.
  std::thread audio([&] {
    RawBlock block(1024);  // over the maximum: every block fails and posts a record
    while (!done.load()) h.processor->process(block.data);
  });
  std::thread saver([&] {
    for (int i = 0; i < 400; ++i) {
      // Each save gets its own stream, which keeps the stream itself out of the contest between
      // threads.
      IPtr<host::MemoryStream> stream = owned(new host::MemoryStream());
      EXPECT_EQ(h.processor->getState(stream), kResultOk);
    }
  });
  for (int i = 0; i < 400; ++i)
    h.processor->notify(jsonMessage(kMsgLoadRuntimeBank, "user-folder\n/nonexistent/lyrane\n\n"));
  // The saver is joined before the audio thread is told to stop, so records keep coming in for as
  // long as either of the others is at work.
  saver.join();
  done.store(true);
  audio.join();

  // every number was used once: stored records in order, the rest counted as dropped
  const ostra_runtime_diagnostic_ring& log = h.processor->kernelEngine().diagnosticLog();
  // The log keeps the first records and then counts what no longer fits, so a full log begins at
  // sequence 1 and has no gaps.
  ASSERT_EQ(log.record_count, OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY);
  for (uint32_t i = 0; i < log.record_count; ++i) EXPECT_EQ(log.records[i].sequence, i + 1);
  // `next_sequence` is the number the next record would get, so one less is how many were used. A
  // number lost or given twice by two threads would upset this sum.
  EXPECT_EQ(log.next_sequence - 1, log.record_count + log.dropped_count);
  // Each of the 400 requests gets one answer, however the threads interleave.
  EXPECT_EQ(h.peer->with(kMsgRuntimeBankResult).size(), 400u);
}

// The bank-recall records of the engine log, newest last.
std::vector<ostra_runtime_diagnostic> bankRecords(const Harness& h, uint8_t phase) {
  const ostra_runtime_diagnostic_ring& log = h.processor->kernelEngine().diagnosticLog();
  std::vector<ostra_runtime_diagnostic> out;
  // The count is capped at the capacity so that the loop can't run past the array.
  for (uint32_t i = 0; i < std::min(log.record_count, OSTRA_RUNTIME_DIAGNOSTIC_CAPACITY); ++i)
    if (log.records[i].code == OSTRA_DIAG_BANK_MISSING && log.records[i].phase == phase)
      out.push_back(log.records[i]);
  return out;
}

// The strings are pasted in without escaping, so they must hold no quotes or backslashes. The
// level of 0.3 lets the tests see that the parameters apply even when no bank is loaded.
std::string bankState(const std::string& source, const std::string& sha, const std::string& locator) {
  return "{\"params\":{\"master.level\":0.3},\"bank\":{\"version\":1,\"id\":\"demo\",\"source\":\"" + source +
         "\",\"sha256\":\"" + sha + "\",\"locator\":\"" + locator + "\"}}";
}

TEST(ProcessorState, EmbeddedBankBlockLoadsNothing) {
  // The locator names a folder that really holds a bank, so the block isn't passed over merely
  // because nothing is there.
  testkit::StandardBank bank;
  Harness h;
  ASSERT_EQ(h.restore(bankState("embedded", "", bank.dir.path())), kResultOk);
  EXPECT_TRUE(bankRecords(h, OSTRA_PHASE_LOAD).empty()) << "no load was tried";
  // A recall and a load share one diagnostic code and differ only in phase, so the two lists tell
  // "asked for" from "tried".
  const std::vector<ostra_runtime_diagnostic> recalls = bankRecords(h, OSTRA_PHASE_STATE);
  ASSERT_EQ(recalls.size(), 1u);
  EXPECT_NE(std::string(recalls[0].detail).find("\"bank\":\"demo\""), std::string::npos) << recalls[0].detail;
  EXPECT_EQ(h.processor->kernelEngine().paramValue(kMasterLevel), 0.3);
  // The bank named in the document isn't active, so the next save doesn't write it.
  EXPECT_EQ(h.state().find("\"bank\""), std::string::npos);
}

// Only a 64-digit hexadecimal digest names a folder under the hosted-bank
// cache root; anything else is looked for at the locator.
TEST(ProcessorState, HostedDigestBecomesAPathOnlyWhenItIsHex) {
  testkit::StandardBank bank;
  testkit::TempFolder data;
  const char* previous = std::getenv("XDG_DATA_HOME");
  // The value is copied at once, because the pointer from getenv may no longer be valid after
  // setenv.
  const std::string saved = previous != nullptr ? previous : "";
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const std::string root = data.path() + "/Ostra/banks";
  const std::string nowhere = data.path() + "/nowhere";

  const std::string hex(64, 'a');
  // The dot, slash and climbing cases are all 64 characters long (60 + 4, 32 + 1 + 31 and 3 + 61),
  // so a check of the length alone would let them through.
  struct Case {
    const char* name;
    std::string sha;
    bool fromCache;
  } kCases[] = {
      {"64 lower-case hex digits", hex, true},
      {"64 upper-case hex digits", std::string(64, 'B'), true},
      {"a dot", hex.substr(0, 60) + "a.bc", false},
      {"a slash", hex.substr(0, 32) + "/" + hex.substr(0, 31), false},
      {"climbing out of the cache", "../" + hex.substr(0, 61), false},
      {"63 digits", hex.substr(0, 63), false},
      {"empty", "", false},
  };
  for (const Case& c : kCases) {
    // a loadable bank waits where the digest would point
    fs::create_directories(root);
    fs::remove_all(root + "/" + c.sha);
    // The copy needs an existing parent folder, and for the digest with a slash that is a folder
    // below the root.
    fs::create_directories(fs::path(root + "/" + c.sha).parent_path());
    fs::copy(bank.dir.path(), root + "/" + c.sha, fs::copy_options::recursive);

    Harness h;
    ASSERT_EQ(h.restore(bankState("hosted", c.sha, nowhere)), kResultOk) << c.name;
    const std::vector<ostra_runtime_diagnostic> loads = bankRecords(h, OSTRA_PHASE_LOAD);
    ASSERT_EQ(loads.size(), 1u) << c.name;
    // The message shows which path was taken. A bank found in the cache gets as far as the engine,
    // which refuses it in this setup; otherwise the failure names the missing locator folder.
    const std::string message = loads[0].message;
    if (c.fromCache)
      EXPECT_NE(message.find("the engine refused the staged bank"), std::string::npos) << c.name << ": " << message;
    else
      EXPECT_NE(message.find(nowhere), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(h.peer->with(kMsgRuntimeDiagnostics).size(), 1u) << c.name;
    EXPECT_EQ(bankRecords(h, OSTRA_PHASE_STATE).size(), 1u) << c.name << ": the recall is logged too";
    EXPECT_EQ(h.processor->kernelEngine().paramValue(kMasterLevel), 0.3) << c.name;
    // The whole tree goes, not just the root, because the climbing digest puts its copy beside
    // `banks`.
    fs::remove_all(data.path() + "/Ostra");
  }
  // `previous` is only compared with null here. That keeps a variable that was not set apart from
  // one that was set but empty.
  if (previous != nullptr)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace ostra::proctest
