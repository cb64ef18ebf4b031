// Any bytes: the tree reader must return, within the buffer, and a tree it
// accepts must hold only what its type says.
#include "banks/bank_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int depthOf(const ostra::JsonValue& v) {
  int deepest = 0;
  for (const ostra::JsonValue& item : v.items) {
    int d = 1 + depthOf(item);
    if (d > deepest) deepest = d;
  }
  for (const auto& member : v.members) {
    int d = 1 + depthOf(member.second);
    if (d > deepest) deepest = d;
  }
  return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ostra::JsonValue root;
  if (ostra::parseJsonDocument(data, size, root)) {
    if (depthOf(root) > ostra::kBankJsonMaxDepth + 1) std::abort();
    if (root.type != ostra::JSON_OBJECT && !root.members.empty()) std::abort();
    if (root.type != ostra::JSON_ARRAY && !root.items.empty()) std::abort();
    (void)root.str("id", "");
  }
  return 0;
}
