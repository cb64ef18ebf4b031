// Page messages in: the dispatch in its fixed first-match order, the
// diagnostics subscription and the editor hooks; the sink out.
#include "controller/ostra_controller.h"

#include "model/bridge_message.h"
#include "model/factory_presets.h"
#include "model/plugin_ids.h"
#include "model/program_row.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A note as the page sent it, truncated toward zero and kept within int.
int noteNumber(double note) {
  // NaN and both infinities become 0, since converting them to int is undefined. The two bounds
  // below do the same job for large finite values: 1e12 gives the int maximum, and -2.7 passes
  // through to become -2.
  if (!std::isfinite(note)) return 0;
  if (note >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (note <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(note);
}

} // namespace

void OstraController::setBridgeSink(BridgeSink sink) {
  bridgeSink = nullptr; // the previous sink goes first
  bridgeSink = std::move(sink);
}

void OstraController::sendToUi(const std::string& text) {
  // With no sink the text is dropped, not kept for a later one.
  if (!bridgeSink) return;
  // a copy: the sink may replace itself while it runs
  const BridgeSink sink = bridgeSink;
  sink(text);
}

void OstraController::handleBridgeMessage(const char* bytes, size_t length) {
  // the page's own edits go to the host directly: what it is owed goes first
  deliverHostCalls();
  BridgeMessage m;
  if (!parseBridgeMessage(bytes, length, m)) {
    std::fprintf(stderr, "ostra-plugin-shell: malformed bridge message (%zu bytes)\n", length);
    return;
  }
  if (m.type == "ostra.ready") {
    sendHello();
    return;
  }
  // Recognised but without effect here; returning keeps the message from the branches below.
  if (m.diagnosticCommand == DIAG_COMMAND_STIMULUS) return;
  if (m.diagnosticCommand == DIAG_COMMAND_UNSUBSCRIBE) {
    feedMask = 0;
    feedHz = 0;
    return;
  }
  if (m.diagnosticCommand == DIAG_COMMAND_SUBSCRIBE) {
    handleSubscribe(m);
    return;
  }
  // With an empty id the message is not taken here and goes on to bankControl.
  if (m.type == "ostra.loadFactoryPreset" && !m.id.empty()) {
    handleLoadFactoryPreset(m.id);
    return;
  }
  // Whatever bankControl claims by returning true never reaches the branches below, so its place
  // in the order matters.
  if (bankControl.handleMessage(m)) return;
  if (m.type == "ostra.setParam") {
    if (m.hasValue) handleSetParam(m);
    return;
  }
  if (m.type == "ostra.beginEdit" || m.type == "ostra.endEdit") {
    const int id = ostraParamIndexForPath(m.path);
    if (id < 0) return;
    if (m.type == "ostra.beginEdit")
      beginEdit(static_cast<ParamID>(id));
    else
      endEdit(static_cast<ParamID>(id));
    return;
  }
  if (m.type == "ostra.getState") {
    handlePageGetState();
    return;
  }
  if (m.type == "ostra.setCcMap") {
    if (m.hasMap) adoptCcMap(m.map, true);
    return;
  }
  if (m.type == "ostra.setState") {
    if (m.hasState) handlePageSetState(m, length);
    return;
  }
  if (m.type == "ostra.noteOn" || m.type == "ostra.noteOff")
    std::fprintf(stderr, "ostra-plugin-shell: bridge %s note=%d\n", m.type.c_str(), noteNumber(m.note));
}

// Each subscription replaces the previous mask and rate instead of adding to them. The mask is
// stored first because replayLifecycle tests it.
void OstraController::handleSubscribe(const BridgeMessage& m) {
  feedMask = m.feeds;
  // Rates are capped at 30: a request for 60 becomes 30, while 10 stays 10.
  feedHz = m.hz > 30 ? 30 : m.hz;
  if (bridgeSink && (feedMask & DIAG_FEED_LIFECYCLE)) replayLifecycle();
  // A new subscriber gets the last known transport at once. This has to run before hasTransport is
  // cleared below, and the send time is noted on the lifecycle log's clock.
  if (hasTransport && bridgeSink && (feedMask & DIAG_FEED_TRANSPORT)) {
    std::string text;
    writeDiagnosticTransportJson(text, lastTransport);
    sendToUi(text);
    lastTransportSendMs = lifecycleLog.nowMs();
  }
  pendingTransportReset = true;
  hasTransport = false;
  pollTransport(); // when no message can be had, the next tick carries the reset
}

void OstraController::handleLoadFactoryPreset(const std::string& id) {
  const int row = ostraFactoryPresetIndexForId(id);
  if (row < 0) return;
  // setParamNormalized turns this value back into a row with programRowForValue, so the two
  // conversions must agree or another voice would load.
  const double n = programValueForRow(static_cast<uint32_t>(row));
  beginEdit(kProgramChangeParamId);
  setParamNormalized(kProgramChangeParamId, n); // applies the voice; its edits and restart follow
  performEdit(kProgramChangeParamId, n);
  endEdit(kProgramChangeParamId);
  queueProgramNotice(row); // some hosts' program boxes follow only a notice
}

void OstraController::handleSetParam(const BridgeMessage& m) {
  const int index = ostraParamIndexForPath(m.path);
  if (index < 0) return;
  const auto id = static_cast<ParamID>(index);
  const double n = ostra_param_normalize(OSTRA_PARAMS[id], m.value);
  if (std::isnan(n)) return; // the reader takes "nan"; the host must never see it
  // Set before the call below, which compares both id and value: on a match it clears uiEchoId and
  // skips sendParamChanged, so the page is not sent its own change. The exact comparison holds
  // because the same n is passed.
  uiEchoId = index;
  uiEchoNormalized = n;
  setParamNormalized(id, n); // consumes the echo pair: the page made this change
  // No begin or end here: the page brackets a gesture with its own ostra.beginEdit and
  // ostra.endEdit messages.
  performEdit(id, n);
}

void OstraController::handlePageGetState() {
  const std::string document = currentStateJson();
  presetState.lastStateBytes = static_cast<int64_t>(document.size());
  DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::stateSaved);
  e.addNumber("stateBytes", static_cast<double>(document.size()));
  e.addString("source", "ui");
  publishLastLifecycle();
  // The document is spliced in unquoted as a JSON value, so currentStateJson must return complete
  // JSON.
  sendToUi("{\"type\":\"ostra.state\",\"state\":" + document + "}");
}

void OstraController::handlePageSetState(const BridgeMessage& m, size_t length) {
  const StateChunk& state = m.state;
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    // A parameter missing from the state keeps its present value.
    if (!state.present[id]) continue;
    const double n = ostra_param_normalize(OSTRA_PARAMS[id], state.values[id]);
    beginEdit(id);
    setParamNormalized(id, n);
    performEdit(id, n);
    endEdit(id);
  }
  if (state.ccMapPresent) adoptCcMap(state.ccMap, true);
  // Missing pads are applied as a default-constructed set, unlike a missing CC map, which leaves
  // the current map alone.
  const SamplerPadOverrides pads = state.padsPresent ? state.pads : SamplerPadOverrides{};
  // The bank control adopts the pads only when the bridge has accepted them, but the bank state
  // goes to the page either way.
  if (bankBridge.applyPadOverrides(pads)) bankControl.adoptRestoredPadOverrides(pads);
  bankControl.sendBankState("restore", nullptr, nullptr);
  DiagnosticLifecycleEvent& e = recordLifecycle(DiagnosticLifecycleKind::stateRestored);
  // This counts the whole page message, not the state object alone.
  e.addNumber("stateBytes", static_cast<double>(length));
  e.addString("source", "ui");
  publishLastLifecycle();
}

// Sends only the newest stored event, at index 4 when five are stored. Callers must add all fields
// to the event before calling, since it is serialised here.
void OstraController::publishLastLifecycle() {
  if (!bridgeSink || !(feedMask & DIAG_FEED_LIFECYCLE) || lifecycleLog.storedEvents() == 0) return;
  const DiagnosticLifecycleEvent& newest = lifecycleLog.at(lifecycleLog.storedEvents() - 1);
  std::string text;
  if (writeDiagnosticLifecycleJson(text, &newest, 1, 0)) sendToUi(text);
}

void OstraController::replayLifecycle() {
  if (!bridgeSink || !(feedMask & DIAG_FEED_LIFECYCLE)) return;
  std::string text;
  if (writeDiagnosticLifecycleReplayJson(text, lifecycleLog)) sendToUi(text);
}

void OstraController::onEditorOpened() { emitLifecycle(DiagnosticLifecycleKind::editorOpened); }

void OstraController::onEditorClosed() {
  // Emitted while feedMask still holds the subscription; with the mask cleared first,
  // publishLastLifecycle would drop the event.
  emitLifecycle(DiagnosticLifecycleKind::editorClosed);
  feedMask = 0;
  feedHz = 0;
  hostFeedOn = false;
}

void OstraController::onEditorError(const char* reason) {
  // Recorded and published separately, not through emitLifecycle, so that the reason is in the
  // event before it is sent.
  recordLifecycle(DiagnosticLifecycleKind::editorError).addString("reason", reason ? reason : "unknown");
  publishLastLifecycle();
}

} // namespace ostra
