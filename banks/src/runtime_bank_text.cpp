/*
 * Converts bank requests and replies to and from plain text. A request is four fields separated by
 * line feeds, written and parsed in the same order. A reply is the outcome name and message,
 * followed, when a bank is given, by the chosen instrument, the positionings and the presets, with
 * tabs between fields.
 */
#include "banks/runtime_bank_text.h"

#include <charconv>

namespace ostra {

RuntimeBankRequest parseRuntimeBankRequest(const char* bytes, std::size_t length) {
  RuntimeBankRequest request;
  std::string* fields[4] = {&request.source, &request.folder, &request.pin, &request.instrument};
  std::size_t at = 0;
  for (std::string* field : fields) {
    // Fields beyond the end of the text stay empty: "a\nb" fills source and folder and stops here
    // with at = 4 and length 3.
    if (at > length) break;
    std::size_t end = at;
    while (end < length && bytes[end] != '\n') ++end;
    field->assign(bytes + at, end - at);
    at = end + 1;  // past the line feed; beyond the end when there was none
  }
  return request;
}

std::string writeRuntimeBankRequest(const RuntimeBankRequest& request) {
  return request.source + "\n" + request.folder + "\n" + request.pin + "\n" + request.instrument;
}

std::string encodeRuntimeBankReply(const char* outcomeName, const std::string& message, const StagedBank* bank) {
  std::string text = outcomeName != nullptr ? outcomeName : "";
  text += '\n';
  text += message;
  if (bank == nullptr) return text;
  text += '\n';
  text += bank->instrumentId + '\t' + bank->instrumentName + '\t' + bank->instrumentList;
  for (const StagedPositioning& p : bank->positionings) text += '\n' + p.id + '\t' + p.name + '\t' + p.list;
  for (const StagedPreset& preset : bank->presets) {
    text += '\n';
    // This leading byte tells a preset line from a positioning line.
    text += '\x01';
    text += preset.id + '\t' + preset.name + '\t' + preset.instrument + '\t';
    for (std::size_t i = 0; i < preset.params.size(); ++i) {
      if (i > 0) text += '\x1F';
      // "%.17g" in the C locale, whatever locale the host set
      char value[32];
      // Seventeen significant digits bring any finite double back exactly; 0.1 is written as
      // 0.10000000000000001. The longest result is 24 characters, so the buffer suffices.
      auto end = std::to_chars(value, value + sizeof value, preset.params[i].second, std::chars_format::general, 17);
      text += preset.params[i].first + '=' + std::string(value, end.ptr);
    }
  }
  return text;
}

}  // namespace ostra
