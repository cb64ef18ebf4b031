// A kernel engine driven from a timeline, a kernel seam that records what the
// engine sends and can refuse rates or fail a process call, and render helpers.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "lyrane_kernel.h"
#include "model/param_table.h"
#include "processor/kernel_engine.h"

namespace ostra::enginetest {

inline constexpr unsigned kMasterLevel = 151;
inline constexpr unsigned kOp1Coarse = 38;
inline constexpr unsigned kPitchBend = 162;

// What the engine pushed, with the kernel frame counted from the instance's start.
struct Pushed {
  uint32_t kind;
  uint64_t at;
  uint32_t a;
  double value;
  double status;
};

// The seam's switches and records; function pointers carry no context, so
// they live here and every seam test starts with reset().
struct Seam {
  static inline bool refuseAllBut48k = false;
  static inline bool refuseAll = false;
  static inline int failProcessCall = -1;  // index of the process call that fails
  static inline int processCalls = 0;
  static inline uint64_t kernelFrames = 0;
  static inline std::vector<Pushed> pushes;
  static inline std::vector<uint32_t> processFrames;

  static void reset() {
    refuseAllBut48k = false;
    refuseAll = false;
    failProcessCall = -1;
    processCalls = 0;
    kernelFrames = 0;
    pushes.clear();
    pushes.reserve(1 << 16);
    processFrames.clear();
    processFrames.reserve(1 << 16);
  }

  static double create(double rate, uint32_t maxFrames, uint32_t inputs, uint32_t outputs) {
    if (refuseAll || (refuseAllBut48k && rate != 48000.0)) return 0;
    kernelFrames = 0;
    return lyrane_kernel_create(rate, maxFrames, inputs, outputs);
  }
  static double pushEvent(uint32_t handle, uint32_t kind, uint32_t frame, uint32_t a, double value) {
    const double status = lyrane_kernel_push_event(handle, kind, frame, a, value);
    pushes.push_back(Pushed{kind, kernelFrames + frame, a, value, status});
    return status;
  }
  static double process(uint32_t handle, uint32_t frames) {
    const int call = processCalls++;
    processFrames.push_back(frames);
    kernelFrames += frames;
    if (call == failProcessCall) return 3;
    return lyrane_kernel_process(handle, frames);
  }

  static KernelCalls calls() {
    KernelCalls c = defaultKernelCalls();
    c.create = &create;
    c.pushEvent = &pushEvent;
    c.process = &process;
    return c;
  }

  static std::vector<Pushed> pushesOfKind(uint32_t kind) {
    std::vector<Pushed> out;
    for (const Pushed& p : pushes)
      if (p.kind == kind) out.push_back(p);
    return out;
  }
};

class SeamTest : public ::testing::Test {
 protected:
  void SetUp() override { Seam::reset(); }
  static std::unique_ptr<KernelEngine> seamEngine() { return std::make_unique<KernelEngine>(Seam::calls()); }
};

inline std::unique_ptr<KernelEngine> realEngine() { return std::make_unique<KernelEngine>(); }

// One host event at an absolute frame of the timeline.
struct Ev {
  int frame;
  int type;  // 0 parameter (a = id, value normalized), 1 note on (a = pitch), 2 note off
  int a;
  double value;
};

inline Ev noteOn(int frame, int pitch, double velocity = 0.8) { return {frame, 1, pitch, velocity}; }
inline Ev noteOff(int frame, int pitch) { return {frame, 2, pitch, 0}; }
inline Ev point(int frame, unsigned id, double normalized) { return {frame, 0, static_cast<int>(id), normalized}; }

// Normalized value whose plain value is `plain` on row `id`.
inline double normalizedFor(unsigned id, double plain) { return ostra_param_normalize(OSTRA_PARAMS[id], plain); }

// Normalized value of one end of row `id`'s range, the one away from its default.
inline double awayFromDefault(unsigned id) { return OSTRA_PARAMS[id].defaultNormalized > 0.5 ? 0.0 : 1.0; }

inline void pushEvent(KernelEngine& engine, const Ev& e, int offset) {
  if (e.type == 0) engine.pushParamNormalized(static_cast<unsigned>(e.a), e.value, offset);
  if (e.type == 1) engine.pushNoteOn(e.a, e.value, offset, 0, 0);
  if (e.type == 2) engine.pushNoteOff(e.a, offset, 0, 0);
}

struct Render {
  std::vector<std::vector<float>> channels;
  std::vector<bool> failed;  // per host block
  std::vector<bool> silent;
  const std::vector<float>& left() const { return channels[0]; }
  const std::vector<float>& right() const { return channels[1]; }
};

// Renders consecutive host blocks of the given sizes, each given the timeline's
// events that fall inside it (at their offsets within the block).
inline Render render(KernelEngine& engine, const std::vector<Ev>& timeline, const std::vector<int>& blocks,
                     int numOutputs = 2) {
  Render r;
  r.channels.assign(static_cast<std::size_t>(numOutputs), {});
  int pos = 0;
  for (int n : blocks) {
    for (const Ev& e : timeline)
      if (e.frame >= pos && e.frame < pos + n) pushEvent(engine, e, e.frame - pos);
    std::vector<std::vector<float>> buffers(static_cast<std::size_t>(numOutputs), std::vector<float>(n, 7.0f));
    std::vector<float*> outs;
    for (auto& b : buffers) outs.push_back(b.data());
    engine.processBlock(nullptr, 0, outs.data(), numOutputs, n);
    for (int c = 0; c < numOutputs; ++c)
      r.channels[c].insert(r.channels[c].end(), buffers[c].begin(), buffers[c].end());
    r.failed.push_back(engine.lastBlockFailed());
    r.silent.push_back(engine.lastOutputSilent());
    pos += n;
  }
  return r;
}

inline std::vector<int> repeatBlocks(int size, int count) { return std::vector<int>(static_cast<std::size_t>(count), size); }

// One timeline of 1024 frames with notes and points on and between kernel-block edges.
inline const std::vector<Ev>& blockCutTimeline() {
  static const std::vector<Ev> timeline = {
      noteOn(0, 60),    noteOn(37, 64, 0.5),   point(50, kMasterLevel, 0.5),
      noteOn(129, 67),  point(260, kOp1Coarse, normalizedFor(kOp1Coarse, 2)),
      noteOff(300, 60), noteOn(511, 72, 1.0),  point(512, kPitchBend, 0.75),
      noteOff(700, 64), noteOn(1000, 60, 0.3),
  };
  return timeline;
}

// Ways for a host to cut those 1024 frames, each to match one 512 + 512 render.
struct BlockCut {
  const char* name;
  std::vector<int> blocks;
};
inline std::vector<BlockCut> blockCuts() {
  return {
      {"300+212", {300, 212, 300, 212}},
      {"4x128", repeatBlocks(128, 8)},
      {"1", repeatBlocks(1, 1024)},
      {"uneven", {5, 123, 129, 255, 1, 511}},
  };
}

inline bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// First index where two channel buffers differ in any bit (or in length), -1 when identical.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!sameBits(a[i], b[i])) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

inline bool allZero(const std::vector<float>& v, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < v.size(); ++i)
    if (v[i] != 0.0f) return false;
  return true;
}

inline long firstNonZero(const std::vector<float>& v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != 0.0f) return static_cast<long>(i);
  return -1;
}

}  // namespace ostra::enginetest
