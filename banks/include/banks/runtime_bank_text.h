// The two line texts of the runtime bank exchange between controller and
// processor: the request (four fields) and the reply (outcome, message, bank).
#pragma once

#include <cstddef>
#include <string>

#include "banks/staged_bank.h"

namespace ostra {

struct RuntimeBankRequest {
  std::string source;
  std::string folder;
  std::string pin;
  std::string instrument;
};

// Fields end at line feeds; missing fields are empty; nothing else is removed.
RuntimeBankRequest parseRuntimeBankRequest(const char* bytes, std::size_t length);
std::string writeRuntimeBankRequest(const RuntimeBankRequest& request);

// The bank's lines follow only when `bank` is given (callers pass one only with "ok").
std::string encodeRuntimeBankReply(const char* outcomeName, const std::string& message, const StagedBank* bank);

}  // namespace ostra
