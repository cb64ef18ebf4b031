#include "model/cc_map_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

// Allocation failure on demand, for this thread only: the allocation after
// `failAfter` more succeed fails. Every other test in the binary leaves it off.
namespace {
thread_local int failAfter = -1;

void* allocate(std::size_t size) {
  if (failAfter == 0) {
    failAfter = -1;
    return nullptr;
  }
  if (failAfter > 0) --failAfter;
  return std::malloc(size ? size : 1);
}
} // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ostra {
namespace {

// A map whose every field says which publication it came from, so that a
// reader can tell a whole map from a torn or freed one.
CcMap generation(uint32_t n) {
  CcMap m;
  m.count = 1 + n % kCcMapCapacity;
  for (uint32_t i = 0; i < m.count; ++i) {
    m.bindings[i].paramIndex = n;
    m.bindings[i].cc = static_cast<uint8_t>(n & 0x7F);
  }
  return m;
}

size_t retiredAfterCollect(CcMapStore& store, uint64_t epoch) {
  store.epoch.store(epoch);
  store.collect();
  return store.retired.size();
}

uint32_t publishedGeneration(const CcMapStore& store) {
  return store.current.load()->bindings[0].paramIndex;
}

TEST(CcMapStore, RetiredMapsWaitTwoEpochs) {
  CcMapStore store;
  EXPECT_EQ(store.current.load(), &store.initial);
  EXPECT_FALSE(store.changed.load());

  // the initial map replaced by the first publication is never retired
  for (uint32_t n = 1; n <= 3; ++n) ASSERT_TRUE(store.publish(generation(n)));
  EXPECT_TRUE(store.changed.load());
  EXPECT_EQ(publishedGeneration(store), 3u);
  ASSERT_EQ(store.retired.size(), 2u);
  EXPECT_EQ(store.retired[0].map->bindings[0].paramIndex, 1u);
  EXPECT_EQ(store.retired[1].map->bindings[0].paramIndex, 2u);

  EXPECT_EQ(retiredAfterCollect(store, 1), 2u);
  EXPECT_EQ(retiredAfterCollect(store, 2), 0u);

  // a map retired at epoch 5 stays through 6 and goes at 7
  store.epoch.store(5);
  ASSERT_TRUE(store.publish(generation(4)));
  ASSERT_EQ(store.retired.size(), 1u);
  EXPECT_EQ(store.retired[0].epoch, 5u);
  EXPECT_EQ(retiredAfterCollect(store, 6), 1u);
  EXPECT_EQ(retiredAfterCollect(store, 7), 0u);
  // the destructor frees the current map and anything still retired
  ASSERT_TRUE(store.publish(generation(5)));
}

TEST(CcMapStore, PublishFailsOnlyBeforeTheExchange) {
  struct Case {
    const char* name;
    int allocationsBeforeFailure; // 0: the copy fails; 1: the room for its record fails
  } kCases[] = {{"copy", 0}, {"retired record", 1}};
  for (const auto& c : kCases) {
    CcMapStore store;
    ASSERT_TRUE(store.publish(generation(1)));
    ASSERT_TRUE(store.publish(generation(2)));
    ASSERT_EQ(store.retired.size(), store.retired.capacity()) << c.name;
    store.changed.store(false);
    CcMap* before = store.current.load();

    failAfter = c.allocationsBeforeFailure;
    EXPECT_FALSE(store.publish(generation(3))) << c.name;
    failAfter = -1;
    EXPECT_EQ(store.current.load(), before) << c.name;
    EXPECT_EQ(publishedGeneration(store), 2u) << c.name;
    EXPECT_EQ(store.retired.size(), 1u) << c.name;
    EXPECT_FALSE(store.changed.load()) << c.name;

    EXPECT_TRUE(store.publish(generation(3))) << c.name;
    EXPECT_EQ(publishedGeneration(store), 3u) << c.name;
  }
}

TEST(CcMapStoreThreads, PublishWhileReading) {
  CcMapStore store;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> reads{0}, torn{0}, changes{0};

  // the reading side as a processing loop would run it: load, use, then advance the epoch
  std::thread reader([&] {
    uint32_t last = 0;
    while (!stop.load(std::memory_order_acquire)) {
      const CcMap* map = store.current.load(std::memory_order_acquire);
      if (map != &store.initial) {
        uint32_t n = map->bindings[0].paramIndex;
        bool whole = map->count == 1 + n % kCcMapCapacity;
        for (uint32_t i = 0; whole && i < map->count; ++i)
          whole = map->bindings[i].paramIndex == n && map->bindings[i].cc == (n & 0x7F);
        if (!whole) torn.fetch_add(1);
        if (n != last) changes.fetch_add(1);
        last = n;
      }
      reads.fetch_add(1, std::memory_order_relaxed);
      store.epoch.fetch_add(1, std::memory_order_release);
    }
  });

  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  uint32_t n = 0;
  while (std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(store.publish(generation(++n)));
    // give the reader time to advance, so that the retired list stays short
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  stop.store(true, std::memory_order_release);
  reader.join();

  EXPECT_EQ(torn.load(), 0u);
  EXPECT_GT(reads.load(), 0u);
  EXPECT_GT(changes.load(), 1u);
  store.epoch.fetch_add(2);
  store.collect();
  EXPECT_TRUE(store.retired.empty());
  EXPECT_EQ(publishedGeneration(store), n);
}

} // namespace
} // namespace ostra
