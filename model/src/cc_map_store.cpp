#include "model/cc_map_store.h"

#include <cstddef>
#include <new>

namespace ostra {

CcMapStore::~CcMapStore() {
  for (const Retired& r : retired) delete r.map;
  CcMap* map = current.load(std::memory_order_acquire);
  if (map != &initial) delete map;
}

bool CcMapStore::publish(const CcMap& map) {
  CcMap* copy = new (std::nothrow) CcMap(map);
  if (!copy) return false;
  // room for the replaced map's record before the exchange: once the copy is
  // visible to the reader there is no way back
  try {
    retired.reserve(retired.size() + 1);
  } catch (const std::bad_alloc&) {
    delete copy;
    return false;
  }

  CcMap* old = current.exchange(copy, std::memory_order_acq_rel);
  if (old != &initial) retired.push_back(Retired{old, epoch.load(std::memory_order_acquire)});
  collect();
  changed.store(true, std::memory_order_release);
  return true;
}

void CcMapStore::collect() {
  const uint64_t now = epoch.load(std::memory_order_acquire);
  // compact in place, keeping order: collect allocates nothing
  size_t kept = 0;
  for (const Retired& r : retired) {
    if (now < r.epoch + 2) retired[kept++] = r;
    else delete r.map;
  }
  retired.resize(kept);
}

} // namespace ostra
