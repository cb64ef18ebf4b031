// A kernel instance driven through the exported functions, with a window on
// its internal state for white-box checks, and helpers to compare renders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instance_table.h"
#include "lyrane_kernel.h"
#include "processor.h"
#include "voice_state.h"

namespace ostra::kernel::fixture {

// A parameter index and its value.
struct Setting {
  int index;
  double value;
};

// An event at an absolute frame of the instance's timeline.
struct TimedEvent {
  uint32_t frame;
  uint32_t kind;
  uint32_t a;
  double value;
};

inline TimedEvent noteOn(uint32_t frame, uint32_t note, double velocity = 0.8) {
  return {frame, LYRANE_KERNEL_EVENT_NOTE_ON, note, velocity};
}
inline TimedEvent noteOff(uint32_t frame, uint32_t note) { return {frame, LYRANE_KERNEL_EVENT_NOTE_OFF, note, 0}; }
inline TimedEvent param(uint32_t frame, int index, double value) {
  return {frame, LYRANE_KERNEL_EVENT_PARAMETER, static_cast<uint32_t>(index), value};
}

struct Stereo {
  std::vector<float> left;
  std::vector<float> right;

  void append(const Stereo& more) {
    left.insert(left.end(), more.left.begin(), more.left.end());
    right.insert(right.end(), more.right.begin(), more.right.end());
  }
};

class Synth {
 public:
  // The instance takes blocks of up to 128 frames; render() hands it blocks of
  // `blockFrames`.
  explicit Synth(double sampleRate = 48000, uint32_t blockFrames = LYRANE_KERNEL_MAX_FRAMES)
      : blockFrames_(blockFrames) {
    handle_ = static_cast<uint32_t>(lyrane_kernel_create(sampleRate, LYRANE_KERNEL_MAX_FRAMES, 0, 2));
    EXPECT_NE(handle_, 0u) << "create at " << sampleRate << " Hz";
    if (handle_ != 0) lyrane_kernel_output_view(handle_, &out_, &outCount_);
  }
  ~Synth() {
    if (handle_ != 0) lyrane_kernel_destroy(handle_);
  }
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  uint32_t now() const { return now_; }

  // Events keep their given order within a frame; none may lie before now().
  void schedule(const std::vector<TimedEvent>& events) {
    for (const TimedEvent& e : events) {
      EXPECT_GE(e.frame, now_) << "event scheduled in the past";
      pending_.push_back(e);
    }
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const TimedEvent& x, const TimedEvent& y) { return x.frame < y.frame; });
  }

  // Renders `frames` more frames in blocks, each queued event pushed into its
  // block; a block is cut short where the event queue would overflow.
  Stereo render(uint32_t frames) {
    Stereo s;
    s.left.reserve(frames);
    s.right.reserve(frames);
    const uint32_t end = now_ + frames;
    while (now_ < end) {
      uint32_t blockEnd = std::min(end, now_ + blockFrames_);
      std::size_t take = 0;
      while (take < pending_.size() && pending_[take].frame < blockEnd) ++take;
      if (take > LYRANE_KERNEL_MAX_EVENTS) {
        blockEnd = pending_[LYRANE_KERNEL_MAX_EVENTS].frame;
        EXPECT_GT(blockEnd, now_) << "more than a queue's worth of events in one frame";
        take = 0;
        while (take < pending_.size() && pending_[take].frame < blockEnd) ++take;
      }
      for (std::size_t k = 0; k < take; ++k) {
        const TimedEvent& e = pending_[k];
        EXPECT_EQ(lyrane_kernel_push_event(handle_, e.kind, e.frame - now_, e.a, e.value), 0.0)
            << "event kind " << e.kind << " at frame " << e.frame;
      }
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
      const uint32_t n = blockEnd - now_;
      EXPECT_EQ(lyrane_kernel_process(handle_, n), 0.0) << "process at frame " << now_;
      for (uint32_t f = 0; f < n; ++f) {
        s.left.push_back(out_[f]);
        s.right.push_back(out_[LYRANE_KERNEL_MAX_FRAMES + f]);
      }
      now_ = blockEnd;
    }
    return s;
  }

  ProcessorState& state() { return *instanceTable().states[slotFor(handle_)]; }
  VoiceEngineState& voice() { return *state().voice; }

  // Stores a parameter at once with its exact double value (events carry floats).
  void set(int index, double value) { EXPECT_TRUE(setParameterAt(state(), index, value)) << "index " << index; }

  // A note event handled at once with exact doubles, outside any block.
  bool event(int kind, double note, double value) { return handleEvent(state(), kind, note, value); }

 private:
  uint32_t handle_ = 0;
  uint32_t blockFrames_;
  uint32_t now_ = 0;
  float* out_ = nullptr;
  uint64_t outCount_ = 0;
  std::vector<TimedEvent> pending_;
};

// Each test starts the library afresh, so no instance outlives its test.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { lyrane_kernel_runtime_init(); }
};

inline bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The first frame from `from` (for `count` frames) where the two renders differ
// in any bit of either channel, or -1 when they are identical there.
inline long firstDifference(const Stereo& a, std::size_t aFrom, const Stereo& b, std::size_t bFrom,
                            std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (aFrom + k >= a.left.size() || bFrom + k >= b.left.size()) return static_cast<long>(k);
    if (!sameBits(a.left[aFrom + k], b.left[bFrom + k]) || !sameBits(a.right[aFrom + k], b.right[bFrom + k]))
      return static_cast<long>(k);
  }
  return -1;
}

inline bool allFinite(const Stereo& s) {
  for (std::size_t k = 0; k < s.left.size(); ++k)
    if (!std::isfinite(s.left[k]) || !std::isfinite(s.right[k])) return false;
  return true;
}

// Exactly zero (either sign) on both channels.
inline bool silent(const Stereo& s, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k)
    if (s.left[k] != 0.0f || s.right[k] != 0.0f) return false;
  return true;
}

// FNV-1a 64 over the bits of the values fed to it, low byte first.
struct Fnv1a {
  uint64_t hash = 0xcbf29ce484222325ull;

  void bytes(uint64_t bits, int count) {
    for (int b = 0; b < count; ++b) {
      hash ^= (bits >> (8 * b)) & 0xffu;
      hash *= 0x100000001b3ull;
    }
  }
  void add(float f) { bytes(std::bit_cast<uint32_t>(f), 4); }
  void add(double d) { bytes(std::bit_cast<uint64_t>(d), 8); }
  // every frame, left then right
  void add(const Stereo& s) {
    for (std::size_t k = 0; k < s.left.size(); ++k) {
      add(s.left[k]);
      add(s.right[k]);
    }
  }
};

}  // namespace ostra::kernel::fixture
