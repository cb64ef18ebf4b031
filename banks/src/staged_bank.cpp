/*
 * Maps a numeric load outcome to its text name by table index, with codes past the table reading
 * as bank-missing.
 */
#include "banks/staged_bank.h"

namespace ostra {

const char* runtimeBankOutcomeName(uint8_t outcome) {
  static const char* const kNames[] = {
      "ok",           "bank-missing",   "bank-hash-mismatch",     "bank-malformed",
      "bank-unsupported-codec", "bank-too-large", "bank-instrument-unknown",
  };
  return outcome < sizeof kNames / sizeof kNames[0] ? kNames[outcome] : "bank-missing";
}

} // namespace ostra
