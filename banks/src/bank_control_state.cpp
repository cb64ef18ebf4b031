// The "ostra.bankState" message: pads, the runtime bank, its presets (or the
// factory voices) and an optional error, in one fixed member order.
#include "banks/bank_control.h"

#include "model/factory_presets.h"
#include "model/json_write.h"

#include <charconv>

namespace ostra {

namespace {

// "%.17g" whatever the process locale.
void appendG17(std::string& out, double value) {
  // Seventeen digits bring back the same double, so 0.1 is written as 0.10000000000000001. The
  // longest text, with sign, point and a three-digit exponent, takes 24 characters, so the buffer
  // cannot run out. Preset values are finite because readPair refuses others.
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  out.append(buffer, result.ptr);
}

void appendIdNameList(std::string& out, const std::string& id, const std::string& name, const std::string& list) {
  out += "{\"id\":";
  jsonAppendQuoted(out, id);
  out += ",\"name\":";
  jsonAppendQuoted(out, name);
  out += ",\"list\":";
  jsonAppendQuoted(out, list);
  out += '}';
}

} // namespace

void BankControl::writeBankState(std::string& out, const char* reason, const char* errorCode,
                                 const char* requestedId) const {
  // Each later member writes its own leading comma, which lets the optional ones drop out without
  // upsetting the text.
  out += "{\"type\":\"ostra.bankState\",\"reason\":";
  jsonAppendQuoted(out, reason ? reason : "query");
  out += ",\"stateVersion\":1,\"pads\":";
  writeSamplerPadOverridesJson(out, pads_);
  out += ",\"banks\":[]";

  // A source alone is not enough: it is set before the reply comes, and also by a restored
  // reference.
  if (runtimeLoaded_ && !source_.empty()) {
    out += ",\"runtime\":{\"source\":";
    jsonAppendQuoted(out, source_);
    out += ",\"locator\":";
    jsonAppendQuoted(out, locator_);
    if (!instrumentId_.empty()) {
      out += ",\"instrument\":";
      appendIdNameList(out, instrumentId_, instrumentName_, instrumentList_);
    }
    out += ",\"positionings\":[";
    for (size_t i = 0; i < positionings_.size(); ++i) {
      if (i) out += ',';
      // Three fields come back even from a short line, so a missing name or list is written as an
      // empty string.
      const std::vector<std::string> f = splitFields(positionings_[i], 3);
      appendIdNameList(out, f[0], f[1], f[2]);
    }
    out += "]}";
  }

  // A loaded bank without usable presets falls back to the factory list, just as having no bank
  // does.
  const bool bankScoped = runtimeLoaded_ && !presets_.empty();
  out += ",\"presets\":{\"bankScoped\":";
  jsonAppendBool(out, bankScoped);
  out += ",\"items\":[";
  if (bankScoped) {
    for (size_t i = 0; i < presets_.size(); ++i) {
      const BankControlPreset& p = presets_[i];
      if (i) out += ',';
      out += "{\"id\":";
      jsonAppendQuoted(out, p.id);
      out += ",\"name\":";
      jsonAppendQuoted(out, p.name);
      out += ",\"instrument\":";
      jsonAppendQuoted(out, p.instrument);
      out += ",\"params\":{";
      for (size_t k = 0; k < p.params.size(); ++k) {
        if (k) out += ',';
        jsonAppendKey(out, p.params[k].first);
        appendG17(out, p.params[k].second);
      }
      out += "}}";
    }
  } else {
    // Factory rows carry only id and name, so a reader must not expect "instrument" or "params"
    // unless bankScoped is true.
    for (uint32_t row = 0; row < OSTRA_FACTORY_PRESET_COUNT; ++row) {
      if (row) out += ',';
      out += "{\"id\":";
      jsonAppendQuoted(out, OSTRA_FACTORY_PRESETS[row].id);
      out += ",\"name\":";
      jsonAppendQuoted(out, OSTRA_FACTORY_PRESETS[row].name);
      out += '}';
    }
  }
  out += "]}";

  // A null code means success and leaves the member out; with a code, a null requestedId becomes
  // an empty string.
  if (errorCode) {
    out += ",\"error\":{\"code\":";
    jsonAppendQuoted(out, errorCode);
    out += ",\"requestedId\":";
    jsonAppendQuoted(out, requestedId ? requestedId : "");
    out += '}';
  }
  out += '}';
}

// Reports the fields as they are now, so callers must update them before calling.
void BankControl::sendBankState(const char* reason, const char* errorCode, const char* requestedId) {
  std::string out;
  writeBankState(out, reason, errorCode, requestedId);
  host_.sendBankJson(out);
}

} // namespace ostra
