// Messages between controller and processor: what the processor reports
// (runtime health, host facts, bank replies) and the cadence tick's polls.
#include "controller/ostra_controller.h"

#include "json_value_check.h"
#include "model/message_ids.h"
#include "pluginterfaces/base/smartpointer.h"

#include <cstring>

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Handles traffic between the controller and the processor in both directions. Incoming messages
// enter at notify, which picks a handler by message id and passes on the binary payload; the
// handlers check it, update the controller's stored facts, record lifecycle events and, where a
// page is connected, forward JSON to it. Outgoing messages are built through newMessage, and
// tickCadence sends the regular polls. The stored host and transport facts double as the baseline
// for spotting changes, so each handler compares before it overwrites them.
constexpr size_t kLifecycleNameMaxBytes = 63;
constexpr size_t kRuntimeReportMaxBytes = 65536;

// The binary "json" attribute; false when missing or without data.
bool jsonPayload(IMessage* message, const char*& bytes, size_t& length) {
  IAttributeList* attributes = message->getAttributes();
  if (!attributes) return false;
  const void* data = nullptr;
  uint32 size = 0;
  // The pointer refers to memory held by the message's attribute list, so anything kept past
  // notify must be copied. A non-null pointer with size zero still counts as a payload, which is
  // why handlers check the length themselves.
  if (attributes->getBinary(kAttrJson, data, size) != kResultOk || !data) return false;
  bytes = static_cast<const char*>(data);
  length = size;
  return true;
}

// N is deduced from the array, so a plain pointer does not compile here. Text that fills its field
// loses its last character; shorter text is unchanged.
template <size_t N> void terminate(char (&field)[N]) { field[N - 1] = 0; }

// A record from another component: every text ends inside its field.
void terminateTexts(HostFacts& f) {
  terminate(f.hostName);
  terminate(f.hostVersion);
  terminate(f.hostPath);
  // Covers every slot of the array, not just the first busCount, because that count comes from the
  // same record.
  for (HostBusFact& bus : f.buses) {
    terminate(bus.id);
    terminate(bus.layout);
  }
}

} // namespace

// The caller owns the returned reference and must wrap it in owned or release it. The result is
// null when no message could be allocated.
IMessage* OstraController::newMessage(const char* id) {
  IMessage* message = allocateMessage();
  if (message) message->setMessageID(id);
  return message;
}

void OstraController::sendJsonToProcessor(const char* id, const void* bytes, size_t length) {
  IPtr<IMessage> message = owned(newMessage(id));
  if (!message) return;
  IAttributeList* attributes = message->getAttributes();
  if (!attributes) return;
  // "" for an empty payload: hosts refuse a null pointer
  attributes->setBinary(kAttrJson, length ? bytes : "", static_cast<uint32>(length));
  sendMessage(message);
}

// A known id is answered with kResultOk even if its payload is missing or refused, so it never
// falls through to the base class. Only ids not handled here, and messages without an id, go
// there.
tresult PLUGIN_API OstraController::notify(IMessage* message) {
  if (!message || !message->getMessageID()) return EditControllerEx1::notify(message);
  const char* id = message->getMessageID();
  const char* bytes = nullptr;
  size_t length = 0;
  const bool payload = jsonPayload(message, bytes, length);

  if (std::strcmp(id, kMsgRuntimeBankResult) == 0) {
    if (payload) bankControl.adoptRuntimeBankReply(std::string(bytes, length));
    return kResultOk;
  }
  if (std::strcmp(id, kMsgLifecycle) == 0) {
    if (payload) adoptLifecycleName(bytes, length);
    return kResultOk;
  }
  if (std::strcmp(id, kMsgTransport) == 0) {
    TransportFact fact;
    if (payload && readTransportFactPayload(bytes, length, fact)) adoptTransportFact(fact);
    return kResultOk;
  }
  if (std::strcmp(id, kMsgSignal) == 0) {
    if (payload) adoptSignalMessage(bytes, length);
    return kResultOk;
  }
  if (std::strcmp(id, kMsgHostFacts) == 0) {
    HostFacts facts;
    if (payload && readHostFactsPayload(bytes, length, facts)) {
      // Must come before adoption, which passes these fields on as C strings.
      terminateTexts(facts);
      adoptHostFacts(facts);
    }
    return kResultOk;
  }
  if (std::strcmp(id, kMsgRuntimeDiagnostics) == 0) {
    if (payload) adoptRuntimeReport(bytes, length);
    return kResultOk;
  }
  return EditControllerEx1::notify(message);
}

void OstraController::adoptLifecycleName(const char* bytes, size_t length) {
  // The name is looked up as a C string, so an embedded zero is refused; otherwise bytes such as
  // "abc", zero, "xyz" would match as "abc". With at most 63 bytes copied into the zero-filled 64,
  // the last byte stays zero.
  if (length < 1 || length > kLifecycleNameMaxBytes || std::memchr(bytes, 0, length)) return;
  char name[kLifecycleNameMaxBytes + 1] = {};
  std::memcpy(name, bytes, length);
  DiagnosticLifecycleKind kind;
  if (diagnosticLifecycleKindFromName(name, kind)) emitLifecycle(kind);
}

void OstraController::adoptRuntimeReport(const char* bytes, size_t length) {
  // the report goes into page messages as it is: only one well-formed value will do
  if (length < 1 || length > kRuntimeReportMaxBytes || !isOneJsonValue(bytes, length)) return;
  lastRuntimeReport.assign(bytes, length);
  recordLifecycle(DiagnosticLifecycleKind::runtimeDiagnostic).addNumber("reportBytes", static_cast<double>(length));
  publishLastLifecycle();
  if (!bridgeSink) return;
  // The report is spliced in as a raw value, not as a quoted string: {"a":1} gives
  // {"type":"ostra.runtimeDiagnostics","report":{"a":1}}.
  std::string text = "{\"type\":\"ostra.runtimeDiagnostics\",\"report\":";
  text += lastRuntimeReport;
  text += '}';
  sendToUi(text);
}

// Expects hostFacts to hold the new facts already; the old ones come in as previous.
void OstraController::recordHostChange(DiagnosticLifecycleKind kind, const HostFacts& previous) {
  DiagnosticLifecycleEvent& e = recordLifecycle(kind);
  const HostFacts& now = hostFacts;
  switch (kind) {
  case DiagnosticLifecycleKind::latencyChanged:
    e.addNumber("latencySamples", now.latencySamples);
    e.addNumber("previous", previous.latencySamples);
    e.addBool("reported", true);
    break;
  case DiagnosticLifecycleKind::sampleRateChanged:
    e.addNumber("sampleRate", now.sampleRate);
    e.addNumber("previous", previous.sampleRate);
    break;
  case DiagnosticLifecycleKind::blockSizeChanged:
    e.addNumber("maxBlockFrames", now.maxBlockFrames);
    e.addNumber("previous", previous.maxBlockFrames);
    break;
  case DiagnosticLifecycleKind::busLayoutChanged:
    e.addNumber("buses", now.busCount);
    // Only the first bus's layout is reported, or an empty text when there are no buses.
    e.addString("layout", now.busCount > 0 ? now.buses[0].layout : "");
    break;
  case DiagnosticLifecycleKind::processModeChanged: e.addNumber("processMode", now.processMode); break;
  case DiagnosticLifecycleKind::bypassChanged: e.addBool("bypassed", now.bypassed != 0); break;
  default: break;
  }
  publishLastLifecycle();
}

void OstraController::adoptHostFacts(const HostFacts& facts) {
  HostFacts incoming = facts;
  // the controller's own view of the host wins over the processor's
  std::memcpy(incoming.hostName, hostFacts.hostName, sizeof incoming.hostName);
  std::memcpy(incoming.hostVersion, hostFacts.hostVersion, sizeof incoming.hostVersion);
  std::memcpy(incoming.hostPath, hostFacts.hostPath, sizeof incoming.hostPath);
  incoming.validatorHost = hostFacts.validatorHost;
  // Copied before the assignment below; taken afterwards, both sides would be equal and no change
  // would be found.
  const HostFacts previous = hostFacts;
  hostFacts = incoming;

  if (const auto kind = diagnosticHostChangeKind(previous, hostFacts)) recordHostChange(*kind, previous);

  if (!hostFeedOn || !bridgeSink) return;
  // The number goes up before writing because the text contains it, and is taken back if the
  // writer returns false, so it is not used up by an unsent message. From 4, a failed write tries
  // 5 and returns to 4; the next success is sent as 5.
  ++hostChangedSequence;
  std::string text;
  if (writeDiagnosticHostChangedJson(text, previous, hostFacts, hostChangedSequence, 0))
    sendToUi(text);
  else
    --hostChangedSequence;
}

void OstraController::adoptTransportFact(const TransportFact& fact) {
  if (fact.hasTempo) {
    // The first tempo only sets the baseline: 120 records nothing, then 125 records tempo 125 with
    // previous 120. The fact just before must also have had a tempo, so after a gap the next tempo
    // is again taken silently. The time signature below follows the same rule.
    if (hasTransport && lastTransport.hasTempo && fact.tempo != previousTempo) {
      DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::tempoChanged,
                                                    static_cast<int64_t>(fact.atFrame));
      e.addNumber("tempo", fact.tempo);
      e.addNumber("previous", previousTempo);
      publishLastLifecycle();
    }
    previousTempo = fact.tempo;
  }
  if (fact.hasTimeSignature) {
    if (hasTransport && lastTransport.hasTimeSignature &&
        (fact.numerator != previousNumerator || fact.denominator != previousDenominator)) {
      DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::timeSignatureChanged,
                                                    static_cast<int64_t>(fact.atFrame));
      e.addNumber("numerator", fact.numerator);
      e.addNumber("denominator", fact.denominator);
      e.addNumber("previousNumerator", previousNumerator);
      e.addNumber("previousDenominator", previousDenominator);
      publishLastLifecycle();
    }
    previousNumerator = fact.numerator;
    previousDenominator = fact.denominator;
  }
  // Has to be worked out before lastTransport is replaced on the next line.
  const bool changed = !hasTransport || fact.differsFrom(lastTransport);
  lastTransport = fact;
  hasTransport = true;

  if (!bridgeSink || !(feedMask & DIAG_FEED_TRANSPORT)) return;
  const double now = lifecycleLog.nowMs();
  if (!changed) {
    if (!fact.playing) return;
    // A changed fact is sent at once, and an unchanged one only while playing and no sooner than
    // this interval: 50 ms at a feedHz of 20, about 33.3 ms when feedHz is zero or less. A
    // negative lastTransportSendMs skips the wait.
    const double interval = feedHz > 0 ? 1000.0 / feedHz : 100.0 / 3.0;
    if (lastTransportSendMs >= 0 && now - lastTransportSendMs < interval) return;
  }
  lastTransportSendMs = now;
  std::string text;
  writeDiagnosticTransportJson(text, fact);
  sendToUi(text);
}

bool OstraController::sendTransportPoll() {
  IPtr<IMessage> message = owned(newMessage(kMsgTransportPoll));
  if (!message) return false;
  if (IAttributeList* attributes = message->getAttributes())
    attributes->setInt(kAttrReset, pendingTransportReset ? 1 : 0);
  sendMessage(message);
  return true;
}

void OstraController::pollTransport() {
  // The reset request is cleared only once a poll message was made; if allocation fails, it stays
  // set for the next tick.
  if (sendTransportPoll()) pendingTransportReset = false;
}

void OstraController::drainProcessorFeeds() {
  IPtr<IMessage> message = owned(newMessage(kMsgFeedDrain));
  if (message) sendMessage(message);
}

void OstraController::sendResetCounters() {
  IPtr<IMessage> message = owned(newMessage(kMsgResetCounters));
  if (message) sendMessage(message);
}

// Transport is polled whatever the feed mask says, since the mask only gates sending to the page;
// tempo and time signature events are still recorded without that feed.
void OstraController::tickCadence() {
  deliverHostCalls(); // what a host's processing thread left, or a loop that came late
  pollTransport();
  drainProcessorFeeds();
}

// Keeps the tick between 1 and 30 per second: a feedHz of 60 gives 1/30 s, 0.5 gives 1 s, and zero
// or less falls back to 30. The result is therefore always positive and never divides by zero.
double OstraController::cadenceIntervalSeconds() const {
  double rate = feedHz > 0 ? feedHz : 30.0;
  if (rate > 30) rate = 30;
  if (rate < 1) rate = 1;
  return 1.0 / rate;
}

} // namespace ostra
