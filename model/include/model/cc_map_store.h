// Hand-over of CC maps from the main thread to one realtime reader without a
// lock: the reader loads `current`, and a replaced map is freed only once the
// reader has advanced `epoch` twice since it was replaced.
#pragma once

#include "model/cc_map.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ostra {

struct CcMapStore {
  struct Retired {
    CcMap* map;     // owned by the store
    uint64_t epoch; // `epoch` when the map was replaced
  };

  CcMap initial;                     // an empty map, never freed
  std::atomic<CcMap*> current{&initial};
  std::atomic<uint64_t> epoch{0};    // advanced by the reader once it holds no map loaded before
  std::atomic<bool> changed{false};  // set by every publication
  std::vector<Retired> retired;      // publishing thread only

  CcMapStore() = default;
  CcMapStore(const CcMapStore&) = delete;
  CcMapStore& operator=(const CcMapStore&) = delete;
  ~CcMapStore();

  // Publishing thread. Publishes a copy of `map`; false, with nothing changed,
  // when no memory could be had for it.
  bool publish(const CcMap& map);
  // Publishing thread. Frees the retired maps the reader can no longer hold.
  void collect();
};

} // namespace ostra
