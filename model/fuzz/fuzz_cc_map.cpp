/*
 * Checks that an accepted CC map can be written, read back and written again with identical text.
 */
#include "fuzz_check.h"
#include "model/cc_map.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostra;
  CcMap map;
  // Rejected input is a normal result and ends the run.
  if (!parseCcMapJson(data, size, map)) return 0;
  std::string once;
  writeCcMapJson(once, map);
  CcMap again;
  fuzz::require(parseCcMapJson(once.data(), once.size(), again), "written CC map does not read");
  std::string twice;
  writeCcMapJson(twice, again);
  fuzz::requireSame(once, twice, "CC map");
  return 0;
}
