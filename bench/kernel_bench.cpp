// Cost of one sounding slot for one frame, through the kernel's entry points,
// beside the fdlibm calls that such a slot-frame strictly needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>
#include <string>

#include "instance_table.h"
#include "kmath.h"
#include "lyrane_kernel.h"
#include "math_path.h"

namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 128;

struct Param {
  uint32_t index;
  double value;
};

using ostra::kernel::MathPath;

// All six operators audible in a stack with feedback; slow rates keep every
// envelope moving (fast ones bring every level to its sustain at once); the
// LFO modulates pitch and amplitude.
std::vector<Param> benchPatch(double unison, bool sustained) {
  std::vector<Param> p = {
      {0, 5},    {1, 6},    {11, 40},  {13, 30},  {14, 40},  {15, 5},
      {16, 4},   {158, unison},        {159, 10},
  };
  for (uint32_t op = 0; op < 6; ++op) {
    uint32_t b = 19 + 22 * op;
    p.push_back({b + 1, sustained ? 99 : 25.0 + op});  // rate1
    p.push_back({b + 2, sustained ? 99 : 20.0 + op});  // rate2
    p.push_back({b + 3, sustained ? 99 : 15.0 + op});  // rate3
    p.push_back({b + 4, 12.0 + op});  // rate4: slow release, so released voices keep sounding
    p.push_back({b + 5, 99});
    p.push_back({b + 6, 70});
    p.push_back({b + 7, 40});
    p.push_back({b + 8, 0});
    p.push_back({b + 17, 80.0 + op});  // output level
    p.push_back({b + 19, 1.0 + op});   // coarse
  }
  return p;
}

struct Load {
  int slots;
  int unison;
  int held;      // notes held to the end
  int released;  // notes pressed and released before, still ringing
  bool sustained = false;
};

Load loadFor(int slots) {
  switch (slots) {
    case 1: return {1, 1, 1, 0};
    case 12: return {12, 1, 12, 0};
    case 48: return {48, 4, 12, 0};
    case 128: return {128, 4, 12, 20};
    case 512: return {512, 4, 12, 116};
    default: return {12, 1, 12, 0, true};  // a held chord, every level at its sustain
  }
}

// Pushes events, processing a block whenever the queue would overflow.
struct Feeder {
  uint32_t handle;
  int queued = 0;
  void push(uint32_t kind, uint32_t a, double value) {
    if (queued == 64) flush();
    lyrane_kernel_push_event(handle, kind, 0, a, value);
    ++queued;
  }
  void flush() {
    lyrane_kernel_process(handle, kBlock);
    queued = 0;
  }
};

void startLoad(Feeder& f, const Load& load) {
  for (const Param& p : benchPatch(load.unison, load.sustained))
    f.push(LYRANE_KERNEL_EVENT_PARAMETER, p.index, p.value);
  uint32_t note = 30;
  // released voices ring on only once their attack has begun, and at most
  // twelve unreleased voices may sound at once: press, play a while, release
  for (int done = 0; done < load.released;) {
    const int batch = std::min(12, load.released - done);
    for (int i = 0; i < batch; ++i) f.push(LYRANE_KERNEL_EVENT_NOTE_ON, note + static_cast<uint32_t>(i), 0.8);
    for (int b = 0; b < 8; ++b) f.flush();
    for (int i = 0; i < batch; ++i) f.push(LYRANE_KERNEL_EVENT_NOTE_OFF, note + static_cast<uint32_t>(i), 0);
    f.flush();
    note = note + static_cast<uint32_t>(batch) > 100 ? 30 : note + static_cast<uint32_t>(batch);
    done += batch;
  }
  for (int i = 0; i < load.held; ++i) f.push(LYRANE_KERNEL_EVENT_NOTE_ON, 40 + static_cast<uint32_t>(i) * 3, 0.8);
  f.flush();
  // a second at rate 99 is far past every attack and decay
  if (load.sustained)
    for (int b = 0; b < static_cast<int>(kRate) / static_cast<int>(kBlock); ++b) f.flush();
}

constexpr int kSustained = 0;
constexpr int kFastestPath = -1;

// The path the kernel chose, or the one the benchmark's second argument names.
void choosePath(uint32_t handle, int64_t path) {
  auto& voice = *ostra::kernel::instanceTable().states[ostra::kernel::slotFor(handle)]->voice;
  if (path != kFastestPath) voice.mathPath = static_cast<MathPath>(path);
}

void BM_KernelSlotFrames(benchmark::State& state) {
  lyrane_kernel_runtime_init();
  const Load load = loadFor(static_cast<int>(state.range(0)));
  if (state.range(1) != kFastestPath && !ostra::kernel::mathPathSupported(static_cast<MathPath>(state.range(1)))) {
    state.SkipWithError("not on this CPU");
    return;
  }
  Feeder f{static_cast<uint32_t>(lyrane_kernel_create(kRate, kBlock, 0, 2))};
  choosePath(f.handle, state.range(1));
  startLoad(f, load);
  int blocks = 0;
  for (auto _ : state) {
    lyrane_kernel_process(f.handle, kBlock);
    // restart the voices now and then so the envelopes never settle
    if (++blocks == 200 && !load.sustained) {
      state.PauseTiming();
      lyrane_kernel_reset(f.handle);
      startLoad(f, load);
      blocks = 0;
      state.ResumeTiming();
    }
  }
  lyrane_kernel_destroy(f.handle);
  const double slotFrames = static_cast<double>(kBlock) * load.slots;
  state.counters["ns_per_slot_frame"] =
      benchmark::Counter(slotFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["slots_per_core"] =
      benchmark::Counter(slotFrames / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
// slots (0: the sustained chord), then the math path (-1: the one the kernel chose)
BENCHMARK(BM_KernelSlotFrames)
    ->ArgsProduct({{1, 12, 48, 128, 512, kSustained}, {kFastestPath}})
    ->ArgsProduct({{1, 12, 128},
                   {static_cast<int>(MathPath::Reference), static_cast<int>(MathPath::Scalar),
                    static_cast<int>(MathPath::Avx2)}});

// The fdlibm calls of one slot-frame whose six envelopes all move: six sines
// and six powers, on the arguments' realistic ranges.
void BM_FdlibmSlotFrame(benchmark::State& state) {
  const bool withPowers = state.range(0) != 0;
  double phase = 0.1;
  double level = 2000;
  double sink = 0;
  for (auto _ : state) {
    for (int op = 0; op < 6; ++op) {
      sink += ostra::kernel::kSin(phase + op * 0.7);
      if (withPowers) sink += ostra::kernel::kPow(2, (level + op * 13 - 3824) / 256);
    }
    phase += 0.013;
    if (phase > 6.2) phase -= 6.2;
    level += 0.37;
    if (level > 3800) level = 1800;
    benchmark::DoNotOptimize(sink);
  }
  state.counters["ns_per_slot_frame"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FdlibmSlotFrame)->Arg(0)->Arg(1);

// Collects the per-slot-frame figures to print their ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerSlotFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("ns_per_slot_frame");
      if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
        nsPerSlotFrame[r.benchmark_name()] = it->second.value * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [&](const std::string& name) {
    auto it = reporter.nsPerSlotFrame.find(name);
    return it == reporter.nsPerSlotFrame.end() ? 0.0 : it->second;
  };
  const double fdlibm = find("BM_FdlibmSlotFrame/1");
  if (fdlibm > 0) {
    std::printf("\nfdlibm calls of one slot-frame (6 sin + 6 pow): %.1f ns\n", fdlibm);
    const std::string fastest = ostra::kernel::mathPathName(ostra::kernel::fastestMathPath());
    auto line = [&](const std::string& slots, int path, const char* label) {
      const double ns = find("BM_KernelSlotFrames/" + slots + "/" + std::to_string(path));
      const std::string name = path == kFastestPath ? fastest : ostra::kernel::mathPathName(static_cast<MathPath>(path));
      if (ns > 0)
        std::printf("%9s %-9s: %6.1f ns per slot-frame, %5.2f x the fdlibm calls, %.0f slots per core\n", label,
                    name.c_str(), ns, ns / fdlibm, 1e9 / (ns * kRate));
    };
    for (const char* slots : {"1", "12", "48", "128", "512"})
      line(slots, kFastestPath, (std::string(slots) + " slots").c_str());
    line(std::to_string(kSustained), kFastestPath, "sustained");
    std::printf("each path forced (reference: fdlibm's pow and sin for every power and sine):\n");
    for (MathPath path : {MathPath::Reference, MathPath::Scalar, MathPath::Avx2})
      for (const char* slots : {"1", "12", "128"})
        line(slots, static_cast<int>(path), (std::string(slots) + " slots").c_str());
  }
  benchmark::Shutdown();
  return 0;
}
