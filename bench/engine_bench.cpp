// The kernel engine's own cost: a 512-frame host block with 16 notes and 32
// parameter points at 48 kHz (48 sounding slots), beside the same events
// pushed straight to the kernel; and the rate adapter at 44.1 kHz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "lyrane_kernel.h"
#include "model/param_table.h"
#include "processor/kernel_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Must stay a multiple of kKernelBlock: kernelBlock renders whole kernel blocks only, so 512 gives
// four of 128, while a remainder would make the direct side render more frames than the engine.
constexpr int kHostBlock = 512;
constexpr int kKernelBlock = 128;
constexpr int kPatterns = 8;  // host blocks of events, played in turn
constexpr unsigned kMasterLevel = 151;
constexpr unsigned kPitchBend = 162;
constexpr unsigned kUnisonVoices = 158;

// Holds a parameter in both forms because the engine is given normalized and the kernel plain. For
// a note, a is the note number and normalized stays unused.
struct HostEvent {
  int offset;
  int type;  // 0 parameter, 1 note on
  unsigned a;
  double normalized;  // parameters
  double plain;       // parameters as the kernel gets them; velocity for notes
};

// All six operators audible with slow envelopes; twelve voices of four unison
// slots each: sixteen notes a block keep 48 slots sounding.
void applyPatch(ostra::KernelEngine& engine) {
  engine.setParamValue(0, 5);
  engine.setParamValue(1, 6);
  engine.setParamValue(kUnisonVoices, 4);
  for (unsigned op = 0; op < 6; ++op) {
    const unsigned b = 19 + 22 * op;
    engine.setParamValue(b + 1, 25.0 + op);
    engine.setParamValue(b + 2, 20.0 + op);
    engine.setParamValue(b + 3, 15.0 + op);
    engine.setParamValue(b + 17, 80.0 + op);
    engine.setParamValue(b + 19, 1.0 + op);
  }
}

std::vector<std::vector<HostEvent>> eventPatterns() {
  std::vector<std::vector<HostEvent>> patterns(kPatterns);
  for (int b = 0; b < kPatterns; ++b) {
    std::vector<HostEvent>& p = patterns[static_cast<std::size_t>(b)];
    for (int i = 0; i < 32; ++i) {
      const unsigned id = i % 2 == 0 ? kPitchBend : kMasterLevel;
      // The remainder runs from 0 to 16, so values stay within 0.3 to 0.7 in steps of 0.025; for b
      // = 1, i = 3 it is 35 % 17 = 1, giving 0.325.
      const double normalized = 0.3 + 0.4 * ((b * 32 + i) % 17) / 16.0;
      const HostEvent point{i * 16, 0, id, normalized, ostra::ostra_param_to_plain(ostra::OSTRA_PARAMS[id], normalized)};
      p.push_back(point);
      // Even points carry a note too, queued after the parameter at the same offset. Block 2
      // starts at note 72, and its ninth note wraps to 40.
      if (i % 2 == 0) p.push_back(HostEvent{i * 16, 1, 40u + static_cast<unsigned>((b * 16 + i / 2) % 40), 0, 0.8});
    }
  }
  return patterns;
}

void pushToEngine(ostra::KernelEngine& engine, const std::vector<HostEvent>& events) {
  for (const HostEvent& e : events) {
    if (e.type == 0) engine.pushParamNormalized(e.a, e.normalized, e.offset);
    else engine.pushNoteOn(static_cast<int>(e.a), e.plain, e.offset, 0, 0);
  }
}

// The same block straight through the kernel: events in order, cut at kernel blocks.
void kernelBlock(uint32_t handle, const std::vector<HostEvent>& events) {
  // Carries over from one kernel block to the next, so the list is walked once and must be in
  // ascending order of offset. An event at 272 waits until off is 256 and then goes in at frame 16
  // of that block.
  std::size_t next = 0;
  for (int off = 0; off < kHostBlock; off += kKernelBlock) {
    for (; next < events.size() && events[next].offset < off + kKernelBlock; ++next) {
      const HostEvent& e = events[next];
      const uint32_t kind = e.type == 0 ? LYRANE_KERNEL_EVENT_PARAMETER : LYRANE_KERNEL_EVENT_NOTE_ON;
      lyrane_kernel_push_event(handle, kind, static_cast<uint32_t>(e.offset - off), e.a, e.plain);
    }
    lyrane_kernel_process(handle, kKernelBlock);
  }
}

// Time spent inside the kernel, measured through the engine's kernel calls.
struct TimedKernel {
  // The timed calls are static functions with no object to hold a total, so it is shared; each
  // benchmark clears it after setup and before its loop.
  static inline double kernelNs = 0;
  // Returns 0 as a failed creation for every rate but 48000, so at 44100 the engine can get a
  // kernel only by asking again at 48000.
  static double createAt48k(double rate, uint32_t maxFrames, uint32_t inputs, uint32_t outputs) {
    return rate == 48000.0 ? lyrane_kernel_create(rate, maxFrames, inputs, outputs) : 0;  // forces the adapter
  }
  static double pushEvent(uint32_t handle, uint32_t kind, uint32_t frame, uint32_t a, double value) {
    const auto t0 = Clock::now();
    const double status = lyrane_kernel_push_event(handle, kind, frame, a, value);
    // Summed over the many calls of a block. What the clock reads cost outside the measured span
    // counts as the engine's own time.
    kernelNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    return status;
  }
  static double process(uint32_t handle, uint32_t frames) {
    const auto t0 = Clock::now();
    const double status = lyrane_kernel_process(handle, frames);
    kernelNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    return status;
  }
  static ostra::KernelCalls calls(bool adapter) {
    ostra::KernelCalls c = ostra::defaultKernelCalls();
    if (adapter) c.create = &createAt48k;
    c.pushEvent = &pushEvent;
    c.process = &process;
    return c;
  }
};

void BM_EngineOverKernel(benchmark::State& state) {
  const auto patterns = eventPatterns();
  auto engine = std::make_unique<ostra::KernelEngine>(TimedKernel::calls(false));
  applyPatch(*engine);
  if (!engine->setup(48000, kHostBlock)) {
    state.SkipWithError("engine setup failed");
    return;
  }
  // the direct instance gets the patch that the engine republishes
  const uint32_t handle = static_cast<uint32_t>(lyrane_kernel_create(48000, kKernelBlock, 0, 2));
  int queued = 0;
  for (unsigned id = 0; id < ostra::OSTRA_PARAM_COUNT; ++id) {
    if (engine->paramValue(id) == ostra::OSTRA_PARAMS[id].defaultPlain) continue;
    lyrane_kernel_push_event(handle, LYRANE_KERNEL_EVENT_PARAMETER, 0, id, engine->paramValue(id));
    // Processing takes in the queued events, so no more than 64 of the patch wait at once.
    if (++queued == 64) {
      lyrane_kernel_process(handle, kKernelBlock);
      queued = 0;
    }
  }
  lyrane_kernel_process(handle, kKernelBlock);

  std::vector<float> left(kHostBlock), right(kHostBlock);
  float* outs[] = {left.data(), right.data()};
  // The local kernelNs times the direct instance; TimedKernel::kernelNs times the kernel calls
  // made inside the engine. The counters below need both.
  double engineNs = 0, kernelNs = 0;
  TimedKernel::kernelNs = 0;
  int block = 0;
  // Each iteration plays one block through both sides, so the library's own time covers the two
  // together and only the counters tell them apart.
  for (auto _ : state) {
    const std::vector<HostEvent>& events = patterns[static_cast<std::size_t>(block % kPatterns)];
    // alternate the order so that neither side always runs on a warm cache
    const bool engineFirst = block % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const auto t0 = Clock::now();
      // On even blocks side 0 is the engine; on odd blocks the test fails for side 0 and holds for
      // side 1, so the kernel goes first.
      if ((side == 0) == engineFirst) {
        pushToEngine(*engine, events);
        engine->processBlock(nullptr, 0, outs, 2, kHostBlock);
        benchmark::DoNotOptimize(left.data());
        engineNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      } else {
        kernelBlock(handle, events);
        kernelNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      }
    }
    ++block;
  }
  lyrane_kernel_destroy(handle);
  const double blocks = static_cast<double>(state.iterations());
  state.counters["engine_us_per_block"] = engineNs / blocks / 1000;
  state.counters["kernel_us_per_block"] = kernelNs / blocks / 1000;
  // the difference of two runs, and the engine's time outside its kernel calls
  state.counters["overhead_vs_direct_pct"] = (engineNs - kernelNs) / kernelNs * 100;
  // With 110 us for the engine, 104 of them in its kernel calls, and 100 direct, own time is 6 us
  // while the overhead above is 10 percent.
  state.counters["engine_own_us_per_block"] = (engineNs - TimedKernel::kernelNs) / blocks / 1000;
  state.counters["engine_own_pct"] = (engineNs - TimedKernel::kernelNs) / TimedKernel::kernelNs * 100;
}
BENCHMARK(BM_EngineOverKernel)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RateAdapter44k(benchmark::State& state) {
  const bool notes = state.range(0) != 0;
  const auto patterns = eventPatterns();
  auto engine = std::make_unique<ostra::KernelEngine>(TimedKernel::calls(true));
  applyPatch(*engine);
  // Without the fallback the run would report the engine's plain cost as that of the adapter, so
  // it is skipped.
  if (!engine->setup(44100, kHostBlock) || !engine->rateFallback()) {
    state.SkipWithError("adapter not engaged");
    return;
  }
  std::vector<float> left(kHostBlock), right(kHostBlock);
  float* outs[] = {left.data(), right.data()};
  TimedKernel::kernelNs = 0;
  double totalNs = 0;
  int block = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Without notes nothing is pushed and no voice is ever started; with them, the engine's event
    // handling is part of the adapter figure.
    if (notes) pushToEngine(*engine, patterns[static_cast<std::size_t>(block % kPatterns)]);
    engine->processBlock(nullptr, 0, outs, 2, kHostBlock);
    benchmark::DoNotOptimize(left.data());
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    ++block;
  }
  // Counts host frames, not kernel frames: 512 at 44100 last as long as about 557 at 48000.
  const double frames = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["adapter_ns_per_host_frame"] = (totalNs - TimedKernel::kernelNs) / frames;
  state.counters["total_ns_per_host_frame"] = totalNs / frames;
}
BENCHMARK(BM_RateAdapter44k)->Arg(0)->Arg(1)->ArgName("notes")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
