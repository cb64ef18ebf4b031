/*
 * Checks what the controller reads and writes as bytes: state documents, raw records and JSON
 * reports from the processor, and the feeds it sends to the page. A test drives the controller
 * through a stream, a notify or a page message, then looks for the effect in the page texts, the
 * peer's messages, the handler's edits or the controller's getters. Those recordings grow through
 * a test, so they are cleared before a step whose messages are counted from zero. Broken payloads
 * follow good ones, to show that a refused one leaves the earlier state in place.
 */
#include "controller_fixture.h"

#include "model/state_document.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace ostra::test {
namespace {

// Hands out at most `chunk` bytes per read, as many host streams do.
class TrickleStream : public host::RefCounted<IBStream> {
public:
  TrickleStream(std::string bytes, int32 chunkBytes) : data(std::move(bytes)), chunk(chunkBytes) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    // The smallest of request, chunk and remaining bytes is copied. At the end that is 0 with
    // kResultOk, so a reader learns of the end from the count and not from the result.
    const size_t n = std::min({static_cast<size_t>(numBytes), static_cast<size_t>(chunk), data.size() - pos});
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
  }
  // The refusal also serves the getState test, which needs a stream that takes no bytes.
  tresult PLUGIN_API write(void*, int32, int32*) override { return kResultFalse; }
  // Without seek and tell a reader cannot ask for the length first and has to read until nothing
  // more comes.
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
  tresult PLUGIN_API tell(int64*) override { return kResultFalse; }

private:
  std::string data;
  int32 chunk;
  size_t pos = 0;
};

// Writes a whole component document: the defaults of all parameters, with the given plain values
// put over them. The ids are used as array indexes and must be below OSTRA_PARAM_COUNT. A null map
// or null pads leaves that part out.
std::string stateWith(std::initializer_list<std::pair<uint32_t, double>> plain, const CcMap* map,
                      const SamplerPadOverrides* pads) {
  double values[OSTRA_PARAM_COUNT];
  for (uint32_t i = 0; i < OSTRA_PARAM_COUNT; ++i) values[i] = OSTRA_PARAMS[i].defaultPlain;
  for (auto [id, v] : plain) values[id] = v;
  return writeStateJson(values, 16, map, 0, 0, nullptr, pads, nullptr);
}

SamplerPadOverrides onePad() {
  SamplerPadOverrides pads;
  SamplerPadOverride pad;
  pad.id = "kick";
  pad.mask = PAD_GAIN;
  pad.gain = 0.5;
  pads.entries.push_back(pad);
  return pads;
}

CcMap oneBinding() {
  CcMap map;
  map.count = 1;
  map.bindings[0].paramIndex = 3;
  map.bindings[0].cc = 74;
  return map;
}

// Uses a new stream on each call, so two results can be compared as complete documents.
std::string savedState(OstraController& c) {
  IPtr<host::MemoryStream> out = owned(new host::MemoryStream());
  EXPECT_EQ(c.getState(out), kResultOk);
  return out->text();
}

TEST_F(ControllerTest, ControllerStateDocument) {
  // With neither a map nor pads to keep, the controller writes an empty object, not an empty
  // stream.
  EXPECT_EQ(savedState(*controller), "{}");

  const SamplerPadOverrides pads = onePad();
  // The input is a full component document with parameter values, but the controller's own
  // document must begin directly with the sampler pads.
  IPtr<host::MemoryStream> in = owned(new host::MemoryStream(stateWith({}, nullptr, &pads)));
  ASSERT_EQ(controller->setState(in), kResultOk);
  const std::string padsOnly = savedState(*controller);
  EXPECT_EQ(padsOnly.rfind("{\"sampler\":{\"v\":1,\"pads\":", 0), 0u) << padsOnly;

  controller->adoptCcMap(oneBinding(), true);
  // The map comes before the pads although it was adopted later. This fixed order lets the round
  // trip below compare whole texts.
  const std::string both = savedState(*controller);
  EXPECT_EQ(both.rfind("{\"ccMap\":", 0), 0u) << both;
  EXPECT_NE(both.find("},\"sampler\":{\"v\":1,\"pads\":"), std::string::npos) << both;

  // and back into a fresh controller
  IPtr<OstraController> other = owned(new OstraController());
  ASSERT_EQ(other->initialize(static_cast<IHostApplication*>(app.get())), kResultOk);
  IPtr<host::MemoryStream> again = owned(new host::MemoryStream(both));
  ASSERT_EQ(other->setState(again), kResultOk);
  EXPECT_EQ(savedState(*other), both);
  // TearDown ends only the fixture's controller, so this second one is terminated by hand.
  other->terminate();

  EXPECT_EQ(controller->getState(nullptr), kResultFalse);
}

TEST_F(ControllerTest, SetStateOfEmptyAndMinimalDocuments) {
  controller->adoptCcMap(oneBinding(), true);
  // Emptied after the map is adopted, so that messages from that step are not taken for effects of
  // setState.
  page.clear();
  peer->messages.clear();

  IPtr<host::MemoryStream> empty = owned(new host::MemoryStream());
  // An empty stream counts as success with nothing to restore, so neither page nor peer hears of
  // it. The document "{}" below does count as a restore and is reported, yet it names no map and
  // so the old one stays.
  EXPECT_EQ(controller->setState(empty), kResultOk);
  EXPECT_TRUE(page.empty());
  EXPECT_TRUE(peer->messages.empty());

  IPtr<host::MemoryStream> braces = owned(new host::MemoryStream("{}"));
  EXPECT_EQ(controller->setState(braces), kResultOk);
  const auto states = pageOfType("ostra.bankState");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(states[0].find("\"reason\":\"restore\""), std::string::npos);
  EXPECT_TRUE(controller->hasCcMap());
  EXPECT_EQ(controller->currentCcMap().count, 1u);

  IPtr<host::MemoryStream> bad = owned(new host::MemoryStream("{\"ccMap\":"));
  EXPECT_EQ(controller->setState(bad), kResultFalse);
  EXPECT_EQ(controller->setState(nullptr), kResultFalse);
  EXPECT_EQ(controller->setComponentState(nullptr), kResultFalse);
}

TEST_F(ControllerTest, ComponentStateMovesTheParameters) {
  controller->adoptCcMap(oneBinding(), true);
  page.clear();

  const std::string text = stateWith({{0, 12}, {1, 3}}, nullptr, nullptr);
  IPtr<host::MemoryStream> in = owned(new host::MemoryStream(text));
  ASSERT_EQ(controller->setComponentState(in), kResultOk);

  // Compared exactly: 12 and 3 are whole numbers that pass through the document's text unchanged,
  // and both sides then use the same normalization.
  EXPECT_EQ(controller->getParamNormalized(0), ostra_param_normalize(OSTRA_PARAMS[0], 12));
  EXPECT_EQ(controller->getParamNormalized(1), ostra_param_normalize(OSTRA_PARAMS[1], 3));
  // Each parameter is announced to the page, not just the two that were moved away from their
  // defaults.
  EXPECT_EQ(pageOfType("ostra.paramChanged").size(), OSTRA_PARAM_COUNT);
  EXPECT_TRUE(handler->edits.empty()); // a restore reports no edits to the host
  EXPECT_EQ(controller->currentPresetState().lastStateBytes, static_cast<int64_t>(text.size()));
  EXPECT_EQ(controller->currentCcMap().count, 1u); // the document had none: kept
  EXPECT_EQ(pageOfType("ostra.bankState").size(), 1u);
  const DiagnosticLifecycleLog& log = controller->lifecycle();
  // The log is indexed from the oldest event, so storedEvents() - 1 is the newest.
  EXPECT_EQ(log.at(log.storedEvents() - 1).kind, DiagnosticLifecycleKind::stateRestored);

  IPtr<host::MemoryStream> bad = owned(new host::MemoryStream("{\"params\":[]}"));
  // An empty parameter list is refused, and so is an empty stream, which setState accepts.
  EXPECT_EQ(controller->setComponentState(bad), kResultFalse);
  IPtr<host::MemoryStream> empty = owned(new host::MemoryStream());
  EXPECT_EQ(controller->setComponentState(empty), kResultFalse);
}

TEST_F(ControllerTest, StreamsAreReadWholeAndCapped) {
  const std::string text = stateWith({{0, 7}}, nullptr, nullptr);
  // With one byte per read the controller has to keep reading until a read gives 0 bytes; a single
  // read would see only the first character.
  IPtr<TrickleStream> trickle = owned(new TrickleStream(text, 1));
  ASSERT_EQ(controller->setComponentState(trickle), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), ostra_param_normalize(OSTRA_PARAMS[0], 7));

  std::string huge = text;
  // Adds 20 MiB of spaces. Trailing white space leaves the JSON valid, so the refusal must come
  // from the size.
  huge.append(20u << 20, ' ');
  IPtr<host::MemoryStream> big = owned(new host::MemoryStream(huge));
  EXPECT_EQ(controller->setComponentState(big), kResultFalse);
  // The first stream has already been read from, so setState gets a new one at its beginning.
  IPtr<host::MemoryStream> big2 = owned(new host::MemoryStream(huge));
  EXPECT_EQ(controller->setState(big2), kResultFalse);

  IPtr<TrickleStream> readOnly = owned(new TrickleStream("", 1));
  EXPECT_EQ(controller->getState(readOnly), kResultFalse); // a refused write is a failure
}

TEST_F(ControllerTest, RawRecordsOnlyAtTheirExactSize) {
  HostFacts facts;
  facts.sampleRate = 44100;
  facts.maxBlockFrames = 256;
  std::string record(reinterpret_cast<const char*>(&facts), sizeof facts);

  // One record is cut short and the other has a byte too many. Both are dropped silently: notify
  // still answers kResultOk, and the sample rate of 0 shows that neither was adopted.
  notifyController(*controller, kMsgHostFacts, record.substr(0, 1311));
  notifyController(*controller, kMsgHostFacts, record + "x");
  EXPECT_EQ(controller->currentHostFacts().sampleRate, 0);

  // unterminated texts from the processor are cut inside their fields
  HostFacts wild = facts;
  std::memset(wild.hostVersion, 'v', sizeof wild.hostVersion);
  std::memset(wild.buses[0].layout, 'L', sizeof wild.buses[0].layout);
  // The count must be brought down to the capacity, or a loop over the buses would run past the
  // end of the array.
  wild.busCount = 99;
  notifyController(*controller, kMsgHostFacts, std::string(reinterpret_cast<const char*>(&wild), sizeof wild));
  const HostFacts& got = controller->currentHostFacts();
  EXPECT_EQ(got.sampleRate, 44100);
  EXPECT_EQ(std::strlen(got.hostVersion), 0u); // the controller's own identity wins
  EXPECT_LE(got.busCount, kHostBusCapacity);
  // The field was filled to its last byte with 'L', so a zero there shows that the controller
  // ended the text itself.
  EXPECT_EQ(got.buses[0].layout[sizeof got.buses[0].layout - 1], 0);
  EXPECT_STREQ(got.hostName, "lyrane-host");
  const DiagnosticLifecycleLog& log = controller->lifecycle();
  EXPECT_EQ(log.at(log.storedEvents() - 1).kind, DiagnosticLifecycleKind::sampleRateChanged);

  // a record that differs only in the processor's host name changes nothing
  const uint32_t events = log.storedEvents();
  HostFacts renamed = wild;
  std::strcpy(renamed.hostName, "someone else");
  notifyController(*controller, kMsgHostFacts, std::string(reinterpret_cast<const char*>(&renamed), sizeof renamed));
  EXPECT_EQ(log.storedEvents(), events);

  TransportFact fact;
  notifyController(*controller, kMsgTransport, std::string(reinterpret_cast<const char*>(&fact), 87));

  // The last payload is given with its length of 8, which keeps the NUL and the two letters behind
  // it. A reader that stopped at the NUL would see only "reset".
  struct Case {
    const char* name;
    std::string payload;
    bool recorded;
  } const kCases[] = {
      {"known kind", "activated", true},
      {"unknown kind", "nonsense", false},
      {"empty", "", false},
      {"64 bytes", std::string(64, 'a'), false},
      {"NUL inside", std::string("reset\0xx", 8), false},
  };
  for (const Case& c : kCases) {
    // Comparing the sequence number around each message makes a case independent of the events
    // logged before it.
    const uint32_t before = log.lastSequence();
    notifyController(*controller, kMsgLifecycle, c.payload);
    EXPECT_EQ(log.lastSequence() != before, c.recorded) << c.name;
  }
}

TEST_F(ControllerTest, RuntimeReportMustBeOneJsonValue) {
  send(R"({"type":"ostra.diag.subscribe","feeds":["lifecycle"],"hz":10})");
  // Drops what the subscription itself sent, so the one lifecycle message counted below was caused
  // by the report.
  page.clear();
  notifyController(*controller, kMsgRuntimeDiagnostics, R"({"format":"ostra-runtime-health/v1","n":[1,2.5e3]})");
  ASSERT_EQ(pageOfType("ostra.runtimeDiagnostics").size(), 1u);
  // The report is put in as it came: 2.5e3 is not rewritten as 2500.
  EXPECT_EQ(pageOfType("ostra.runtimeDiagnostics")[0],
            R"({"type":"ostra.runtimeDiagnostics","report":{"format":"ostra-runtime-health/v1","n":[1,2.5e3]}})");
  EXPECT_EQ(pageOfType("ostra.lifecycle").size(), 1u);
  const std::string kept = controller->runtimeReport();

  // The report becomes part of a larger JSON text, so anything but exactly one value would break
  // or extend the message around it. Two payloads are valid JSON and fail on limits: "too deep"
  // nests 40 arrays, and "too long" has 1 + 65534 + 2 = 65537 bytes.
  struct Case {
    const char* name;
    std::string payload;
  } const kCases[] = {
      {"two values", "{}{}"},
      {"script after the value", "{});alert(1);({"},
      {"unterminated", "{\"a\":"},
      {"nan", "{\"a\":nan}"},
      {"hex", "{\"a\":0x10}"},
      {"raw control character", "{\"a\":\"\x01\"}"},
      {"bad escape", "{\"a\":\"\\q\"}"},
      {"invalid utf-8", "{\"a\":\"\xff\"}"},
      {"leading zero", "[01]"},
      {"too deep", std::string(40, '[') + std::string(40, ']')},
      {"too long", "[" + std::string(65534, ' ') + "1]"},
      {"empty", ""},
  };
  for (const Case& c : kCases) {
    page.clear();
    notifyController(*controller, kMsgRuntimeDiagnostics, c.payload);
    EXPECT_TRUE(page.empty()) << c.name;
    // A refused report must not replace the last good one.
    EXPECT_EQ(controller->runtimeReport(), kept) << c.name;
  }
}

TEST_F(ControllerTest, CadenceTickPollsAndDrains) {
  controller->tickCadence();
  send(R"({"type":"ostra.diag.subscribe","feeds":["transport"],"hz":10})");
  controller->tickCadence();
  // The first tick sends a poll and a drain, subscribing sends a poll at once with reset 1, and
  // the second tick sends the pair again: 2 + 1 + 2 = 5.
  ASSERT_EQ(peer->messages.size(), 5u);
  const char* ids[] = {kMsgTransportPoll, kMsgFeedDrain, kMsgTransportPoll, kMsgTransportPoll, kMsgFeedDrain};
  // Here -1 means that the reset of that message is not checked; it is not a value that was sent.
  const int64 resets[] = {0, -1, 1, 0, -1};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(peer->messages[i].id, ids[i]) << i;
    if (resets[i] >= 0) {
      EXPECT_TRUE(peer->messages[i].hasReset) << i;
      EXPECT_EQ(peer->messages[i].reset, resets[i]) << i;
    }
  }
  // The subscription asked for 10 Hz, so the interval is 1/10 s.
  EXPECT_EQ(controller->cadenceIntervalSeconds(), 0.1);
}

TEST_F(ControllerTest, TransportFeedIsThrottled) {
  TransportFact playing;
  playing.playing = 1;
  playing.hasTempo = 1;
  controller->adoptTransportFact(playing); // before the subscription: kept, not sent
  EXPECT_TRUE(pageOfType("ostra.transport").empty());

  // a rate of 1 Hz: an unchanged playing fact waits a whole second
  send(R"({"type":"ostra.diag.subscribe","feeds":["transport"],"hz":1})");
  EXPECT_EQ(pageOfType("ostra.transport").size(), 1u); // the replay of the last fact
  controller->adoptTransportFact(playing);             // first after subscribe: changed
  EXPECT_EQ(pageOfType("ostra.transport").size(), 2u);
  // The same fact again within the second is held back, so the count stays at 2.
  controller->adoptTransportFact(playing);
  EXPECT_EQ(pageOfType("ostra.transport").size(), 2u);
  TransportFact faster = playing;
  faster.tempo = 140;
  // A new tempo is a change and goes out at once, despite the rate of 1 Hz.
  controller->adoptTransportFact(faster);
  EXPECT_EQ(pageOfType("ostra.transport").size(), 3u);
  TransportFact stopped = faster;
  stopped.playing = 0;
  // Stopping is also a change and is sent at once, while the repeat adds nothing. The four
  // messages are the replay, the first fact, the new tempo and the stop.
  controller->adoptTransportFact(stopped);
  controller->adoptTransportFact(stopped);
  EXPECT_EQ(pageOfType("ostra.transport").size(), 4u); // the change only

  const DiagnosticLifecycleLog& log = controller->lifecycle();
  bool tempoChange = false;
  // The whole log is searched, because the stop came after the tempo change and the newest event
  // need not be the one wanted.
  for (uint32_t i = 0; i < log.storedEvents(); ++i)
    tempoChange |= log.at(i).kind == DiagnosticLifecycleKind::tempoChanged;
  EXPECT_TRUE(tempoChange);
}

} // namespace
} // namespace ostra::test
