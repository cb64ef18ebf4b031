// Messages the controller writes for the page itself: the hello with its
// parameter and voice lists, parameter changes, and the state document.
#include "controller/ostra_controller.h"

#include "model/factory_presets.h"
#include "model/json_write.h"
#include "model/message_ids.h"
#include "model/module_identity.h"
#include "model/state_document.h"

namespace ostra {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Takes the normalized value and derives the plain one from it, so the two can't disagree.
// sendParamChanged() depends on the entry starting with exactly one "{".
void appendParamEntry(std::string& out, uint32_t id, double normalized) {
  const ostra_param_desc& row = OSTRA_PARAMS[id];
  out += "{\"path\":";
  jsonAppendQuoted(out, row.path);
  out += ",\"value\":";
  jsonAppendNumber(out, ostra_param_to_plain(row, normalized));
  out += ",\"normalized\":";
  jsonAppendNumber(out, normalized);
  out += '}';
}

// The values are written in plain units under their parameter paths. The voice's value table is
// read without a null test, so callers must skip voices that have none, as sendHello() does.
void appendFactoryVoice(std::string& out, const ostra_factory_preset& voice) {
  out += "{\"id\":";
  jsonAppendQuoted(out, voice.id);
  out += ",\"name\":";
  jsonAppendQuoted(out, voice.name);
  out += ",\"values\":{";
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    if (id) out += ',';
    jsonAppendKey(out, OSTRA_PARAMS[id].path);
    jsonAppendNumber(out, ostra_param_to_plain(OSTRA_PARAMS[id], voice.values[id]));
  }
  out += "}}";
}

} // namespace

double OstraController::plainValue(uint32_t id) const {
  if (id >= OSTRA_PARAM_COUNT) return 0;
  const Parameter* p = parameters.getParameter(id);
  // A parameter that isn't registered reads as its default rather than as zero; only an id out of
  // range gives 0.
  return ostra_param_to_plain(OSTRA_PARAMS[id], p ? p->getNormalized() : OSTRA_PARAMS[id].defaultNormalized);
}

void OstraController::sendHello() {
  std::string text = "{\"type\":\"ostra.hello\",\"plugin\":{\"id\":";
  jsonAppendQuoted(text, OSTRA_MODULE_ID);
  text += ",\"name\":";
  jsonAppendQuoted(text, OSTRA_MODULE_NAME);
  text += ",\"vendor\":";
  jsonAppendQuoted(text, OSTRA_MODULE_VENDOR);
  text += ",\"version\":";
  jsonAppendQuoted(text, OSTRA_MODULE_VERSION);
  text += "},\"params\":[";
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) {
    if (id) text += ',';
    appendParamEntry(text, id, getParamNormalized(id));
  }
  text += "],\"factoryPresets\":[";
  // Rows can be skipped, so the comma depends on what was written and not on the row number. If
  // row 0 were skipped, a test on the row would put a comma right after the "[".
  bool first = true;
  for (uint32_t row = 0; row < OSTRA_FACTORY_PRESET_COUNT; ++row) {
    const ostra_factory_preset& voice = OSTRA_FACTORY_PRESETS[row];
    if (!voice.id || !voice.name || !voice.values) continue;
    if (!first) text += ',';
    first = false;
    appendFactoryVoice(text, voice);
  }
  text += ']';
  if (ccMapPresent) {
    text += ",\"ccMap\":";
    writeCcMapJson(text, ccMap);
  }
  if (!lastRuntimeReport.empty()) {
    text += ",\"runtimeHealth\":";
    // The report is inserted unquoted, so it must already be one complete JSON value; anything
    // else would break the whole hello.
    text += lastRuntimeReport;
  }
  // Brings the dirty flag and bank facts up to date just before they are written.
  refreshPresetState();
  appendDiagnosticHelloBlocks(text, DiagnosticTarget::vst3, hostFacts, presetState);
  text += '}';
  sendToUi(text);
  // Set only after the hello has been handed to the sink; onEditorClosed() turns it off again.
  hostFeedOn = true;
}

void OstraController::sendParamChanged(uint32_t id, double normalized) {
  // The id indexes OSTRA_PARAMS, so the bound comes first. Without a sink the text isn't built at
  // all.
  if (id >= OSTRA_PARAM_COUNT || !bridgeSink) return;
  std::string text = "{\"type\":\"ostra.paramChanged\",";
  std::string entry;
  appendParamEntry(entry, id, normalized);
  // Copying from index 1 turns {"path":"a",...} into "path":"a",...} and the entry's own closing
  // brace then ends the message, so none is added.
  text.append(entry, 1, std::string::npos); // the entry's members without its "{"
  sendToUi(text);
}

std::string OstraController::currentStateJson() const {
  double values[OSTRA_PARAM_COUNT];
  // The document holds plain values, not normalized ones; handlePageSetState() normalizes them
  // again on the way in.
  for (uint32_t id = 0; id < OSTRA_PARAM_COUNT; ++id) values[id] = plainValue(id);
  return writeStateJson(values, -1, ccMapPresent ? &ccMap : nullptr, SAMPLER_ASSET_NONE,
                        SAMPLER_ZONE_LEGACY_SINGLE_ZONE, nullptr, &bankControl.pads(), nullptr);
}

void OstraController::sendBankState(const char* reason, const char* errorCode, const char* requestedId) {
  bankControl.sendBankState(reason, errorCode, requestedId);
}

void OstraController::sendPresetState() {
  if (!bridgeSink) return;
  // The dirty flag is computed by comparing every parameter with the baseline, so it has to be
  // refreshed after the last change and before writing.
  refreshPresetState();
  std::string text = "{\"type\":\"ostra.presetState\",\"presetState\":";
  writeDiagnosticPresetStateJson(text, presetState);
  text += '}';
  sendToUi(text);
}

void OstraController::sendPresetLoadedToProcessor(const std::string& id) {
  sendJsonToProcessor(kMsgPresetLoaded, id.data(), id.size());
}

} // namespace ostra
