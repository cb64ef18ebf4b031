/*
 * Builds the diagnostic JSON by appending text fragments straight to a caller's string. The hello
 * block comes first, then identity, optional host facts, capabilities and preset state, which may
 * nest a bank object. Optional members carry their own leading comma, so each has to follow a
 * member that is already written. Nothing here clears the string, so callers own its earlier
 * contents.
 */
#include "model/diagnostic_blocks.h"

#include "model/json_write.h"
#include "model/module_identity.h"
#include "model/ui_bundle_facts.h"
#include "model/utf8_text.h"

namespace ostra {
namespace {

// Spliced verbatim into both the standalone capabilities output and the hello block, so it must
// stay a complete, valid JSON object.
constexpr const char* kCapabilities = "{\"feeds\":[],\"commands\":[],\"maxFeedHz\":0}";

// The key arrives ready-made with comma, quotes and colon; an empty field adds nothing, so absent
// text never shows up as an empty string.
template <size_t N> void memberText(std::string& t, const char* key, const char (&field)[N]) {
  std::string_view text = fieldText(field);
  if (text.empty()) return;
  t += key;
  jsonAppendQuoted(t, text);
}

// Negative means unknown and is left out, while 0 is a real count and is written.
void memberCount(std::string& t, const char* key, int32_t v) {
  if (v < 0) return;
  t += key;
  jsonAppendNumber(t, v);
}

void appendUiFacts(std::string& text) {
  const UiBundleFacts& ui = uiBundleFacts();
  std::string body;
  memberText(body, ",\"buildTime\":", ui.buildTime);
  memberText(body, ",\"sourceRevision\":", ui.sourceRevision);
  memberText(body, ",\"sha256\":", ui.sha256);
  if (body.empty()) return;
  text += ",\"ui\":{";
  // Every member in body starts with a comma, so copying from index 1 drops the first one:
  // ,"sha256":"ab" alone becomes ,"ui":{"sha256":"ab"}.
  text.append(body, 1, std::string::npos);
  text.push_back('}');
}

} // namespace

// The name order must follow the enum's numeric values. A value past the five names, or a negative
// one turned huge by the cast, falls back to "offline".
const char* diagnosticTargetName(DiagnosticTarget target) {
  static constexpr const char* kNames[] = {"vst3", "clap", "au", "standalone", "offline"};
  auto i = static_cast<size_t>(target);
  return i < std::size(kNames) ? kNames[i] : "offline";
}

void writeDiagnosticIdentityJson(std::string& text, DiagnosticTarget target) {
  text += "{\"moduleId\":";
  jsonAppendQuoted(text, OSTRA_MODULE_ID);
  text += ",\"name\":";
  jsonAppendQuoted(text, OSTRA_MODULE_NAME);
  text += ",\"vendor\":";
  jsonAppendQuoted(text, OSTRA_MODULE_VENDOR);
  text += ",\"version\":";
  jsonAppendQuoted(text, OSTRA_MODULE_VERSION);
  text += ",\"hostClass\":\"instrument\",\"target\":";
  jsonAppendQuoted(text, diagnosticTargetName(target));
  text += ",\"sdkVersion\":\"0.0.0\",\"build\":{\"mode\":\"production\",\"configuration\":"
          "\"Release\"}";
  // The build object is already closed here, so the optional ui member lands beside it.
  appendUiFacts(text);
  text += ",\"ratePolicy\":{\"mode\":\"host-native\"},\"state\":{\"version\":1,\"maxBytes\":65536},"
          "\"ports\":[{\"id\":\"out\",\"kind\":\"audio\",\"direction\":\"output\",\"busRole\":"
          "\"main\",\"channels\":2},{\"id\":\"midi-in\",\"kind\":\"midi\",\"direction\":\"input\","
          "\"busRole\":\"main\"}]}";
}

void writeDiagnosticCapabilitiesJson(std::string& text) { text += kCapabilities; }

uint32_t compiledBankCount() { return 0; }

// With a bank count of 0 no index is valid, so facts is reset to leave no stale data behind.
bool describeCompiledBank(uint32_t /*index*/, BankFacts& facts) {
  facts = BankFacts{};
  return false;
}

void writeDiagnosticBanksJson(std::string& /*text*/) {}

// The id is written even when empty, because the members after it rely on something preceding
// their commas.
void writeDiagnosticBankJson(std::string& text, const BankFacts& b) {
  text += "{\"id\":";
  jsonAppendQuoted(text, fieldText(b.id));
  memberText(text, ",\"name\":", b.name);
  memberText(text, ",\"kind\":", b.kind);
  memberText(text, ",\"version\":", b.version);
  memberText(text, ",\"sha256\":", b.sha256);
  memberText(text, ",\"source\":", b.source);
  memberText(text, ",\"entryId\":", b.entryId);
  memberCount(text, ",\"index\":", b.index);
  memberCount(text, ",\"zoneCount\":", b.zoneCount);
  memberCount(text, ",\"roundRobinGroups\":", b.roundRobinGroups);
  memberCount(text, ",\"chokeGroups\":", b.chokeGroups);
  memberCount(text, ",\"velocityLayers\":", b.velocityLayers);
  memberCount(text, ",\"padCount\":", b.padCount);
  text.push_back('}');
}

void writeDiagnosticPresetStateJson(std::string& text, const PresetStateFacts& f) {
  text += "{\"factoryCount\":";
  jsonAppendNumber(text, f.factoryCount);
  memberText(text, ",\"currentId\":", f.currentId);
  memberText(text, ",\"currentName\":", f.currentName);
  text += ",\"dirty\":";
  jsonAppendBool(text, f.dirty);
  text += ",\"userPresetsSupported\":";
  jsonAppendBool(text, f.userPresetsSupported);
  if (f.lastStateBytes >= 0) {
    text += ",\"lastStateBytes\":";
    jsonAppendNumber(text, static_cast<double>(f.lastStateBytes));
  }
  // A bank without an id is dropped whole.
  if (f.bank.present == 1 && !fieldText(f.bank.id).empty()) {
    text += ",\"bank\":";
    writeDiagnosticBankJson(text, f.bank);
  }
  text.push_back('}');
}

// Starts with a comma, so the caller must have an open object holding at least one member, and
// must close it afterwards.
void appendDiagnosticHelloBlocks(std::string& text, DiagnosticTarget target,
                                 const HostFacts& hostFacts, const PresetStateFacts& presetFacts) {
  text += ",\"identity\":";
  writeDiagnosticIdentityJson(text, target);
  if (hostFacts.sampleRate > 0) {
    text += ",\"host\":";
    writeDiagnosticHostJson(text, hostFacts);
  }
  text += ",\"diagnostics\":";
  text += kCapabilities;
  text += ",\"presetState\":";
  writeDiagnosticPresetStateJson(text, presetFacts);
}

} // namespace ostra
