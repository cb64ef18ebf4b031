/*
 * Turns the page's bank messages into host calls and keeps the facts that describe the current
 * runtime bank. A load records source, locator, pin and instrument first, then asks the host; the
 * answer comes back as text through adoptRuntimeBankReply. An "ok" answer refills the instrument,
 * positionings and presets, while another outcome clears the facts and becomes the error code of
 * the next state report. Choosing a bank preset may start such a load itself when the preset names
 * another instrument.
 */
#include "banks/bank_control.h"

#include "banks/hosted_bank.h"
#include "model/json_write.h"
#include "model/number_text.h"
#include "model/param_table.h"

#include <cmath>
#include <utility>

namespace ostra {

namespace {

// A reply line that begins with this byte is a preset, whatever its line number.
constexpr char kPresetMark = '\x01';
constexpr char kPairSeparator = '\x1F';

// The next LF-terminated line of `text` from `pos`; the last runs to the end.
std::string_view nextLine(std::string_view text, size_t& pos) {
  const size_t lf = text.find('\n', pos);
  const size_t stop = lf == std::string_view::npos ? text.size() : lf;
  std::string_view line = text.substr(pos, stop - pos);
  // One past the end means that no line is left, so callers loop while pos <= size. "a\n" gives
  // "a", then an empty line at pos 2, then pos 3 stops the loop.
  pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
  return line;
}

// "key=value" with a non-empty key and a finite number at the start of the value.
bool readPair(std::string_view item, BankParams& params) {
  // The first '=' splits the pair, so a name cannot contain one but the value text may. A refused
  // pair leaves `params` untouched.
  const size_t eq = item.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  const std::string value(item.substr(eq + 1));
  double number = 0;
  if (readDecimalPrefix(value.c_str(), number) == 0 || !std::isfinite(number)) return false;
  params.emplace_back(std::string(item.substr(0, eq)), number);
  return true;
}

// Body layout: id, name, instrument, then the pairs. With 0x1F between them, the pairs "a=1" and
// "b" give one parameter, a = 1, and the preset still counts; it is refused only without an id or
// without one good pair.
bool readPresetLine(std::string_view body, BankControlPreset& preset) {
  std::vector<std::string> fields = BankControl::splitFields(body, 4);
  preset.id = std::move(fields[0]);
  preset.name = std::move(fields[1]);
  preset.instrument = std::move(fields[2]);
  std::string_view pairs = fields[3];
  size_t start = 0;
  for (;;) {
    const size_t sep = pairs.find(kPairSeparator, start);
    // The result is ignored: a bad pair is skipped and the ones after it are still read.
    readPair(pairs.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start),
             preset.params);
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return !preset.id.empty() && !preset.params.empty();
}

} // namespace

bool pickBankFolder(std::string& path, std::string& error) {
  path.clear();
  error = "this build has no folder picker";
  return false;
}

BankControl::BankControl(BankControlHost& host) : host_(host) {}

std::vector<std::string> BankControl::splitFields(std::string_view line, size_t count) {
  // Sized up front, so callers may index all `count` fields unchecked. With count 3, "a" gives
  // "a", "", "" and "a\tb\tc\td" gives "a", "b", "c\td".
  std::vector<std::string> fields(count);
  size_t pos = 0;
  for (size_t i = 0; i < count && pos <= line.size(); ++i) {
    const size_t tab = i + 1 < count ? line.find('\t', pos) : std::string_view::npos;
    const size_t stop = tab == std::string_view::npos ? line.size() : tab;
    fields[i] = std::string(line.substr(pos, stop - pos));
    pos = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
  }
  return fields;
}

bool BankControl::handleMessage(const BridgeMessage& m) {
  if (m.type == "ostra.setPadOverrides") {
    if (!m.hasPads) return false;
    // pads_ follows the processor: when it was not told, the old pads stay and no report goes out,
    // yet the message counts as taken.
    if (!host_.applyPadOverrides(m.pads)) return true;
    pads_ = m.pads;
    sendBankState("setPadOverrides", nullptr, nullptr);
    return true;
  }
  if (m.type == "ostra.loadBankPreset") {
    if (m.id.empty()) return false;
    handleBankPreset(m.id);
    return true;
  }
  if (m.type == "ostra.loadBank") {
    // An empty source or "embedded" means a compiled bank chosen by id; other sources go to the
    // runtime loader.
    if (!m.source.empty() && m.source != "embedded") {
      handleRuntimeBank(m.source, m.bankPath, m.instrument, m.url, m.sha256);
      return true;
    }
    if (m.id.empty()) return false;
    handleCompiledBank(m.id);
    return true;
  }
  if (m.type == "ostra.pickFolder") {
    handlePickFolder();
    return true;
  }
  if (m.type == "ostra.getBankState") {
    sendBankState("query", nullptr, nullptr);
    return true;
  }
  return false;
}

void BankControl::handleCompiledBank(const std::string& id) { sendBankState("loadBank", "bank-missing", id.c_str()); }

// Leaves requestedInstrument_, selectedPresetId_ and pads_ alone, since they record choices and
// not what a loaded bank contained.
void BankControl::clearRuntimeFacts() {
  runtimeLoaded_ = false;
  source_.clear();
  locator_.clear();
  sha256_.clear();
  instrumentId_.clear();
  instrumentName_.clear();
  instrumentList_.clear();
  positionings_.clear();
  presets_.clear();
}

void BankControl::handleRuntimeBank(std::string source, std::string bankPath, std::string instrument,
                                    std::string url, std::string sha256) {
  std::string directory = std::move(bankPath);
  const bool hosted = source == "hosted";
  if (hosted) {
    std::string error;
    // For a hosted bank this overwrites `directory`, so the message's bankPath plays no part. On
    // failure the stored facts are still those of the previous bank.
    if (!fetchHostedBank(url, sha256, directory, error)) {
      sendBankState("loadBank", "bank-fetch-failed", url.c_str());
      return;
    }
  }
  if (directory.empty()) {
    sendBankState("loadBank", "bank-missing", source.c_str());
    return;
  }
  // the facts go in first: the reply may arrive before the request returns
  source_ = source;
  // The address is kept for a hosted bank, not its cache folder, so that a later reload can fetch
  // by it again.
  locator_ = hosted ? url : directory;
  sha256_ = sha256;
  requestedInstrument_ = instrument;
  host_.requestRuntimeBank(source, directory, sha256, instrument);
}

void BankControl::adoptRuntimeBankReply(std::string_view reply) {
  size_t pos = 0;
  const std::string outcome(nextLine(reply, pos));
  if (outcome == "ok") {
    // A bare "ok" without a line feed leaves pos at 3, beyond the size of 2, where substr would
    // throw.
    readOkReply(pos <= reply.size() ? reply.substr(pos) : std::string_view());
    sendBankState("loadBank", nullptr, nullptr);
    return;
  }
  // Taken before the facts are cleared, because that empties locator_.
  const std::string requested = !requestedInstrument_.empty() ? requestedInstrument_ : locator_;
  clearRuntimeFacts();
  sendBankState("loadBank", outcome.c_str(), requested.c_str());
}

// `rest` starts at the message line, which is not used.
void BankControl::readOkReply(std::string_view rest) {
  // Source, locator and pin are not in the reply; they stay as the request set them.
  runtimeLoaded_ = true;
  instrumentId_.clear();
  instrumentName_.clear();
  instrumentList_.clear();
  positionings_.clear();
  presets_.clear();
  size_t pos = 0;
  nextLine(rest, pos);
  // Numbered from the start of the whole reply: outcome 1, message 2, instrument 3. Empty lines
  // count too, so an empty third line means no instrument and does not promote the next line.
  for (int lineNumber = 3; pos <= rest.size(); ++lineNumber) {
    const std::string_view line = nextLine(rest, pos);
    if (line.empty()) continue;
    if (line.front() == kPresetMark) {
      BankControlPreset preset;
      if (readPresetLine(line.substr(1), preset)) presets_.push_back(std::move(preset));
    } else if (lineNumber == 3) {
      std::vector<std::string> fields = splitFields(line, 3);
      instrumentId_ = std::move(fields[0]);
      instrumentName_ = std::move(fields[1]);
      instrumentList_ = std::move(fields[2]);
    } else {
      // Kept unsplit; writeBankState cuts it into fields when it reports.
      positionings_.emplace_back(line);
    }
  }
}

void BankControl::handleBankPreset(std::string id) {
  const BankControlPreset* found = nullptr;
  for (const BankControlPreset& p : presets_) {
    if (p.id == id) {
      found = &p;
      break;
    }
  }
  if (!found) {
    sendBankState("loadBank", "bank-missing", id.c_str());
    return;
  }
  // a copy: a reload below replaces the preset list
  const BankControlPreset preset = *found;
  // The locator goes in as both path and address: a hosted load overwrites the path, and other
  // loads ignore the address.
  if (!preset.instrument.empty() && preset.instrument != instrumentId_ && !source_.empty() && !locator_.empty())
    handleRuntimeBank(source_, locator_, preset.instrument, locator_, sha256_);
  for (const auto& [key, value] : preset.params) {
    // Names that the parameter table does not know are skipped, and the rest still apply.
    const int index = ostraParamIndexForPath(key);
    if (index >= 0) host_.editParam(static_cast<uint32_t>(index), value);
  }
  selectedPresetId_ = preset.id;
  host_.notePresetSelected(preset.id, preset.name);
  // While a reload is pending instrumentId_ still names the old instrument, so no report goes out
  // here; adoptRuntimeBankReply sends one when the answer comes.
  if (preset.instrument.empty() || preset.instrument == instrumentId_) sendBankState("loadBank", nullptr, nullptr);
}

// Only tells the page the outcome; no load starts here.
void BankControl::handlePickFolder() {
  std::string path, error;
  std::string out = "{\"type\":\"ostra.folderPicked\",\"ok\":";
  if (host_.pickFolder(path, error)) {
    out += "true,\"path\":";
    jsonAppendQuoted(out, path);
  } else if (!error.empty()) {
    out += "false,\"error\":";
    jsonAppendQuoted(out, error);
  } else {
    out += "false,\"cancelled\":true";
  }
  out += '}';
  host_.sendBankJson(out);
}

void BankControl::adoptRestoredPadOverrides(const SamplerPadOverrides& pads) { pads_ = pads; }

// Records the reference without requesting the bank. runtimeLoaded_ is not set, so restored values
// alone do not make a "runtime" member appear in the report.
void BankControl::adoptRestoredRef(const std::string& source, const std::string& locator, const std::string& sha256,
                                   const std::string& instrument, const std::string& presetId) {
  source_ = source;
  locator_ = locator;
  sha256_ = sha256;
  requestedInstrument_ = instrument;
  selectedPresetId_ = presetId;
}

} // namespace ostra
