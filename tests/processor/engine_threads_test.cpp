// Several engines in one process, each on its own audio thread, with no lock
// between them: every engine's output must equal the same session run alone.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine_fixture.h"

namespace ostra::enginetest {
namespace {

// Each engine gets a thread and a slot in `together` by index, and its seed is the index plus one,
// so seeds run from 1 to 4.
constexpr int kEngines = 4;
// The vectors reserve this many hashes up front, so push_back never reallocates while the engines
// run together; the loop stops at this count even if the time is not up.
constexpr int kMaxBlocks = 40000;
constexpr auto kTogether = std::chrono::milliseconds(800);

// A deterministic session from a seed: varying block sizes, notes and points.
class Session {
 public:
  // Everything about a session follows from its seed, so a second one built from it replays the
  // same calls. Seed 2, for example, sets id 158 to 3 and id 0 to 15 and runs at 48000; odd seeds
  // run at 44100.
  explicit Session(uint32_t seed) : state_(seed * 2654435761u + 1), engine_(realEngine()) {
    engine_->setParamValue(158, 1 + seed % 4);     // unison voices
    engine_->setParamValue(0, 1 + seed * 7 % 32);  // algorithm
    engine_->setParamValue(58, 60);                // op2 output level
    ok_ = engine_->setup(seed % 2 == 0 ? 48000 : 44100, 512);
  }
  bool ok() const { return ok_; }

  // Renders the next block and returns a hash of its bits.
  uint64_t next() {
    // The result is 1 to 512, which stays within the setup maximum and the two sample arrays.
    const int frames = 1 + static_cast<int>(random() % 512);
    if (random() % 3 == 0) engine_->pushNoteOn(36 + static_cast<int>(random() % 60), 0.2 + (random() % 80) / 100.0,
                                               static_cast<int>(random() % static_cast<uint32_t>(frames)), 0, 0);
    if (random() % 4 == 0) engine_->pushNoteOff(36 + static_cast<int>(random() % 60), 0, 0, 0);
    if (random() % 5 == 0) engine_->pushParamNormalized(kPitchBend, (random() % 101) / 100.0, 0);
    if (random() % 7 == 0) engine_->pushParamNormalized(kMasterLevel, (random() % 101) / 100.0, frames / 2);
    float* outs[] = {left_, right_};
    engine_->processBlock(nullptr, 0, outs, 2, frames);
    // The failure flag goes into the starting value, so a block that failed hashes differently
    // from one that rendered the same samples without failing.
    uint64_t h = 0xcbf29ce484222325ull ^ static_cast<uint64_t>(engine_->lastBlockFailed());
    for (int i = 0; i < frames; ++i) {
      h = (h ^ std::bit_cast<uint32_t>(left_[i])) * 0x100000001b3ull;
      h = (h ^ std::bit_cast<uint32_t>(right_[i])) * 0x100000001b3ull;
    }
    return h;
  }

 private:
  uint32_t random() {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of a generator that wraps at a power of two repeat after short periods, and the
    // callers take small remainders, so the lowest eight are dropped.
    return state_ >> 8;
  }
  uint32_t state_;
  std::unique_ptr<KernelEngine> engine_;
  bool ok_ = false;
  float left_[512];
  float right_[512];
};

TEST(EngineThreads, FourEnginesOnFourThreadsMatchTheirSoloRuns) {
  std::vector<uint64_t> together[kEngines];
  std::atomic<bool> stop{false};
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kEngines; ++t) {
    together[t].reserve(kMaxBlocks);
    threads.emplace_back([&, t] {
      Session session(static_cast<uint32_t>(t + 1));
      // The count goes up before the ok() check, so a failed setup cannot leave the other threads
      // waiting here forever.
      started.fetch_add(1);
      while (started.load() < kEngines) std::this_thread::yield();
      if (!session.ok()) return;
      while (!stop.load(std::memory_order_relaxed) && together[t].size() < kMaxBlocks)
        together[t].push_back(session.next());
    });
  }
  while (started.load() < kEngines) std::this_thread::yield();
  std::this_thread::sleep_for(kTogether);
  stop.store(true);
  for (std::thread& th : threads) th.join();

  for (int t = 0; t < kEngines; ++t) {
    // A thread whose setup failed returns without a hash and is caught here.
    ASSERT_GT(together[t].size(), 10u) << "engine " << t;
    Session alone(static_cast<uint32_t>(t + 1));
    ASSERT_TRUE(alone.ok());
    for (std::size_t b = 0; b < together[t].size(); ++b)
      ASSERT_EQ(alone.next(), together[t][b]) << "engine " << t << " block " << b;
  }
}

}  // namespace
}  // namespace ostra::enginetest
