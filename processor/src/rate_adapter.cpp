// The sample-rate adapter: the kernel runs at 48 kHz behind two FIFOs and a
// windowed-sinc interpolator. Positions are exact, in 128-bit integers.
#include <cmath>

#include "event_sort.h"
#include "kernel_block_fit.h"
#include "processor/kernel_engine.h"

namespace ostra {
namespace {

__extension__ using i128 = __int128;
__extension__ using u128 = unsigned __int128;

constexpr uint64_t kKernelRate = 48000;
constexpr uint64_t kMaxFifoFrames = 1048576;
constexpr int kTaps = 32;
constexpr int kPhases = 1024;
// A window covers the centre frame, the 15 frames before it and the 16 after it. The readers below
// therefore require centre + 16 to be buffered, and the trims keep 16 frames of history.
constexpr int kTapsBefore = 15;
constexpr int kKernelBlock = 128;

// floor(a / b) for b > 0
i128 floorDiv(i128 a, i128 b) {
  // Division truncates toward zero, so a negative quotient with a remainder needs one step down:
  // -1 / 3 gives 0 here and becomes -1. Output positions are negative at the start of the
  // timeline, and the fraction taken from them must not be.
  i128 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// Builds one row of 32 taps for each 1/1024 step between two frames. `fc` is the cutoff as a
// fraction of the source's Nyquist frequency; the sinc is centred on tap 15 plus the phase, while
// the window stays fixed over the row.
void buildFilterTable(std::vector<float>& table, double fc) {
  const double pi = 3.141592653589793;
  table.assign(kPhases * kTaps, 0.0f);
  for (int p = 0; p < kPhases; ++p) {
    double sum = 0;
    float* row = table.data() + p * kTaps;
    for (int j = 0; j < kTaps; ++j) {
      const double x = fc * (p / 1024.0 - (j - kTapsBefore));
      const double s = std::fabs(x) < 1e-12 ? 1.0 : std::sin(pi * x) / (pi * x);
      const double w = 0.5 - 0.5 * std::cos(2 * pi * j / 31.0);
      const double tap = w * fc * s;
      row[j] = static_cast<float>(tap);
      sum += tap;
    }
    // Scaling each row to a sum of 1 gives every phase the same gain for a constant signal.
    if (sum != 0)
      for (int j = 0; j < kTaps; ++j) row[j] = static_cast<float>(static_cast<double>(row[j]) / sum);
  }
}

// One interpolated sample: the row's taps over the frames around `centre`.
float interpolate(const float* row, const float* channel, i128 centre, uint64_t base, uint64_t count) {
  // `centre` is an absolute frame and `base` the absolute frame held at index 0. `count` must be
  // at least 1, since the clamps below would otherwise yield index -1.
  double weighted = 0;
  double weights = 0;
  const i128 first = centre - kTapsBefore - static_cast<i128>(base);
  if (first >= 0 && first + kTaps <= static_cast<i128>(count)) {
    // the whole window lies in the buffer: no clamping needed
    const float* x = channel + static_cast<uint64_t>(first);
    for (int j = 0; j < kTaps; ++j) {
      weighted += static_cast<double>(row[j]) * x[j];
      weights += row[j];
    }
    if (weights != 0) return static_cast<float>(weighted / weights);
    return channel[static_cast<uint64_t>(first) + kTapsBefore];
  }
  for (int j = 0; j < kTaps; ++j) {
    // Frames outside the buffer repeat the nearest edge frame. With centre and base both 0, taps 0
    // to 14 all read frame 0.
    i128 index = centre - kTapsBefore + j - static_cast<i128>(base);
    if (index < 0) index = 0;
    if (index > static_cast<i128>(count) - 1) index = static_cast<i128>(count) - 1;
    weighted += static_cast<double>(row[j]) * channel[static_cast<uint64_t>(index)];
    weights += row[j];
  }
  if (weights == 0) {
    i128 index = centre - static_cast<i128>(base);
    if (index < 0) index = 0;
    if (index > static_cast<i128>(count) - 1) index = static_cast<i128>(count) - 1;
    return channel[static_cast<uint64_t>(index)];
  }
  return static_cast<float>(weighted / weights);
}

// Drops d frames from the front of both halves of a two-channel FIFO.
void dropFront(std::vector<float>& fifo, uint64_t capacity, uint64_t count, uint64_t d) {
  // The second channel starts at `capacity`, not at `count`. Copying upward is right for the
  // overlap because each target lies before its source. The caller keeps d <= count and then moves
  // its own count and base by d.
  for (uint64_t c = 0; c < 2; ++c) {
    float* half = fifo.data() + c * capacity;
    for (uint64_t i = d; i < count; ++i) half[i - d] = half[i];
  }
}

}  // namespace

bool KernelEngine::sizeRateAdapter() {
  const u128 scaled = static_cast<u128>(static_cast<uint64_t>(maxBlockFrames)) * rateDenominator * kKernelRate;
  const u128 q = (scaled + rateNumerator - 1) / rateNumerator;
  // At 44100/1 with 512-frame blocks this is 558 + 64 = 622, so 3 * 512 + 8 = 1544 wins. At 8000/1
  // the block term wins with 3072 + 64 = 3136.
  const u128 byBlock = q + 64;
  const u128 byThree = static_cast<u128>(3) * static_cast<uint64_t>(maxBlockFrames) + 8;
  const u128 capacity = byBlock > byThree ? byBlock : byThree;
  if (capacity > kMaxFifoFrames) return false;
  fifoCapacity = static_cast<uint64_t>(capacity);
  inputFifo.assign(2 * fifoCapacity, 0.0f);
  outputFifo.assign(2 * fifoCapacity, 0.0f);
  resampledInput.assign(2 * fifoCapacity, 0.0f);
  spareFifo.assign(2 * fifoCapacity, 0.0f);
  const double ratio = sampleRate / 48000.0;
  // Each filter cuts at the lower of its two rates. At 96 kHz the input table gets 0.5 and the
  // output table 1; at 44.1 kHz the input gets 1 and the output 0.91875.
  buildFilterTable(inputFilterTable, std::fmin(1 / ratio, 1.0));
  buildFilterTable(outputFilterTable, std::fmin(ratio, 1.0));
  resetRateAdapterState();
  kernelRateFallback = false;
  return true;
}

// Restarts both timelines at frame 0. The samples may stay in the FIFOs because the zero counts
// hide them. The event queue is left alone, although stamped events hold frames of the old
// timeline.
void KernelEngine::resetRateAdapterState() {
  rateAdapterFailed = false;
  inputCount = 0;
  outputCount = 0;
  kernelInputPosition = 0;
  inputBase = 0;
  outputBase = 0;
  hostOutputPosition = 0;
  hostInputPosition = 0;
  kernelRendered = 0;
}

void KernelEngine::trimOutput() {
  const i128 n = rateNumerator;
  const i128 h = hostOutputPosition;
  const i128 k = kKernelRate;
  // The kernel frame that the next host output frame will read, by the same formula as step 5. At
  // 48 kHz with hostOutputPosition 100 it is 100 - 16 - 20 = 64, so frames from 48 on are kept.
  i128 p = floorDiv((h * k - 16 * k) * static_cast<i128>(rateDenominator) - 20 * n, n);
  if (p < 0) p = 0;
  const i128 keep = p > 16 ? p - 16 : 0;
  if (static_cast<i128>(outputBase) < keep) {
    const uint64_t want = static_cast<uint64_t>(keep - static_cast<i128>(outputBase));
    const uint64_t d = want < outputCount ? want : outputCount;
    dropFront(outputFifo, fifoCapacity, outputCount, d);
    outputCount -= d;
    outputBase += d;
  }
}

// Runs one host block through the adapter. A false return may come after FIFOs and positions have
// already moved, so the caller has to reset the adapter before using it again.
bool KernelEngine::processHandleV2RateConverted(const float* const* inputs, int numInputs, float* const* outputs,
                                                int numOutputs, int frames) {
  if (frames <= 0 || numOutputs <= 0 || outputs == nullptr || frames > maxBlockFrames || kernelHandle == 0 ||
      inputViewData == nullptr || outputViewData == nullptr)
    return false;
  const u128 n = rateNumerator;
  const u128 dk = static_cast<u128>(rateDenominator) * kKernelRate;
  // Rounds to the nearest kernel frame: at 44100/1, host frame 441 becomes 480.
  auto kernelFrameOf = [&](uint64_t hostFrame) { return static_cast<uint64_t>((hostFrame * dk + n / 2) / n); };

  // 1. stamp and sort by absolute host frame (stable)
  for (int e = 0; e < eventCount; ++e) {
    // An event carried over from an earlier host block keeps its first stamp; its offset belongs
    // to that block's start, not to this one's.
    if (events[e].stamped) continue;
    events[e].absoluteFrame = hostInputPosition + static_cast<uint64_t>(events[e].offset > 0 ? events[e].offset : 0);
    events[e].stamped = true;
  }
  stableSortEvents(events, eventCount, [](const QueuedEvent& e) { return e.absoluteFrame; });

  // 2. trims, then the input
  const uint64_t t = static_cast<uint64_t>(static_cast<u128>(kernelInputPosition) * n / dk);
  // The next kernel frame reads at host frame t and reaches back 15 frames, so 16 are kept.
  // Trimming before the append makes room for the new block.
  const uint64_t keepInput = t >= 16 ? t - 16 : 0;
  if (inputBase < keepInput) {
    const uint64_t d = keepInput - inputBase < inputCount ? keepInput - inputBase : inputCount;
    dropFront(inputFifo, fifoCapacity, inputCount, d);
    inputCount -= d;
    inputBase += d;
  }
  trimOutput();
  if (inputCount + static_cast<uint64_t>(frames) > fifoCapacity) return false;
  for (int c = 0; c < 2; ++c) {
    const float* src = (inputs != nullptr && numInputs > c) ? inputs[c] : nullptr;
    float* dst = inputFifo.data() + static_cast<uint64_t>(c) * fifoCapacity + inputCount;
    for (int i = 0; i < frames; ++i) dst[i] = src != nullptr ? src[i] : 0.0f;
  }
  inputCount += static_cast<uint64_t>(frames);

  // 3. resample the input; it paces how many kernel frames may be rendered
  uint64_t m = 0;
  while (m < fifoCapacity) {
    const uint64_t k = kernelInputPosition;
    const uint64_t r = static_cast<uint64_t>(static_cast<u128>(k) * n / dk);
    // Stops when the window's last frame, r + 16, has not arrived. At 48 kHz a first block of 512
    // frames therefore yields 496 kernel frames, and later ones 512.
    if (r + 16 >= inputBase + inputCount) break;
    u128 phase = ((static_cast<u128>(k) * n - static_cast<u128>(r) * dk) * kPhases + dk / 2) / dk;
    // A fraction just below 1 rounds up to phase 1024, which has no row.
    if (phase > kPhases - 1) phase = kPhases - 1;
    const float* row = inputFilterTable.data() + static_cast<uint64_t>(phase) * kTaps;
    for (uint64_t c = 0; c < 2; ++c)
      resampledInput[c * fifoCapacity + m] =
          interpolate(row, inputFifo.data() + c * fifoCapacity, static_cast<i128>(r), inputBase, inputCount);
    kernelInputPosition += 1;
    m += 1;
  }

  // 4. render m kernel frames, sending events at their 48 kHz frames
  bool touched[kEngineParamCount] = {};
  for (int e = 0; e < eventCount; ++e) {
    eventSent[e] = false;
    // Kernel frame 0 is the start of the whole timeline, not of each block. A factory voice there
    // covers every parameter, so all ids are flagged.
    if (events[e].type == kProgramEvent && kernelFrameOf(events[e].absoluteFrame) == 0)
      for (bool& flag : touched) flag = true;
    if (events[e].type == 0 && events[e].id < static_cast<unsigned>(kEngineParamCount) &&
        kernelFrameOf(events[e].absoluteFrame) == 0)
      touched[events[e].id] = true;
  }
  for (uint64_t done = 0; done < m;) {
    const uint64_t chunk = m - done < static_cast<uint64_t>(kKernelBlock) ? m - done : kKernelBlock;
    KernelBlockFit fit(keyHeld);
    // This count must use the same frame limit and order as the sending loop below, because the
    // slot budget that settle() fixes is spent there entry by entry.
    for (int e = 0; e < eventCount; ++e)
      if (!eventSent[e] && kernelFrameOf(events[e].absoluteFrame) < kernelRendered + chunk) fit.count(events[e]);
    fit.settle();
    bool republished = false;
    for (int e = 0; e < eventCount; ++e) {
      if (eventSent[e]) continue;
      uint64_t f = kernelFrameOf(events[e].absoluteFrame);
      if (f >= kernelRendered + chunk) continue;
      // late events (notes an earlier kernel block had no room for) play at
      // once, before any value still owed to the kernel
      if (f < kernelRendered) {
        // Without this, the unsigned subtraction below would wrap for a late event.
        f = kernelRendered;
      } else if (!republished) {
        // Runs once per kernel block, and what it sends comes off the slots left for values.
        fit.republished(republish(touched, fit.republicationRoom()));
        republished = true;
      }
      const unsigned frame = static_cast<unsigned>(f - kernelRendered);
      const QueuedEvent& ev = events[e];
      if (ev.type == 0) {
        sendPoint(ev, frame, fit);
      } else if (ev.type == kProgramEvent) {
        fit.programSent(applyProgram(ev, frame, fit.programRoom()));
      } else if (ev.type == 1 || ev.type == 2) {
        const KernelBlockFit::Note take = fit.takeNote(ev);
        // The event stays unsent, so its frame is behind kernelRendered next time and it counts as
        // late. If this was the last chunk, step 6 carries it into the next host block.
        if (take == KernelBlockFit::Note::Wait) continue;  // first in the next kernel block
        if (take == KernelBlockFit::Note::Send) pushNote(ev, frame);
      }
      // Dropped notes are marked too, as are values left to republication; neither may be offered
      // again.
      eventSent[e] = true;
    }
    if (!republished) fit.republished(republish(touched, fit.republicationRoom()));
    // the frame-0 points are sent: one the kernel refused must be republished from now on
    for (bool& flag : touched) flag = false;
    if (outputCount + chunk > fifoCapacity) return false;
    const bool rendered = kernel.process(kernelHandle, static_cast<uint32_t>(chunk)) == 0;
    for (uint64_t c = 0; c < 2; ++c) {
      float* dst = outputFifo.data() + c * fifoCapacity + outputCount;
      // The kernel's output channels lie 128 frames apart even when the chunk is shorter.
      const float* src = outputViewData + c * kKernelBlock;
      // a refused kernel block becomes silence, so the timeline stays whole
      for (uint64_t i = 0; i < chunk; ++i) dst[i] = rendered ? src[i] : 0.0f;
    }
    outputCount += chunk;
    if (!rendered) {
      blockFailed = true;
      recordRealtimeDiagnostic(OSTRA_DIAG_PROCESS_FAILED, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_PROCESS);
      recoverKernel();
    }
    // Advances after a failed render as well, so that it meets kernelInputPosition again once all
    // m frames are done.
    kernelRendered += chunk;
    done += chunk;
  }
  hostInputPosition += static_cast<uint64_t>(frames);

  // 5. read the host output behind the input
  bool audible = false;
  const i128 sn = static_cast<i128>(rateNumerator);
  for (int i = 0; i < frames; ++i) {
    // Output lags by 16 host frames, for the input window's lookahead, plus 20 kernel frames,
    // which cover the output window's 16. At 48 kHz host frame 36 is the first to read kernel
    // frame 0; earlier ones are silent.
    const i128 v = (static_cast<i128>(hostOutputPosition + static_cast<uint64_t>(i)) * kKernelRate -
                    16 * static_cast<i128>(kKernelRate)) *
                       static_cast<i128>(rateDenominator) -
                   20 * sn;
    const i128 a = floorDiv(v, sn);
    const i128 e = v - a * sn;
    i128 phase = (e * kPhases + sn / 2) / sn;
    if (phase > kPhases - 1) phase = kPhases - 1;
    const float* row = outputFilterTable.data() + static_cast<uint64_t>(phase) * kTaps;
    const bool available = a >= static_cast<i128>(outputBase) && a + 16 < static_cast<i128>(outputBase + outputCount);
    for (int j = 0; j < numOutputs; ++j) {
      if (outputs[j] == nullptr) continue;
      float y = 0;
      if (a >= 0 && available) {
        // Outputs past the second repeat channel 0.
        const uint64_t c = j < 2 ? static_cast<uint64_t>(j) : 0;
        y = interpolate(row, outputFifo.data() + c * fifoCapacity, a, outputBase, outputCount);
        if (y != 0) audible = true;
      }
      outputs[j][i] = y;
    }
  }
  hostOutputPosition += static_cast<uint64_t>(frames);
  trimOutput();

  // 6. events not yet due stay queued, in order
  int kept = 0;
  for (int e = 0; e < eventCount; ++e)
    if (!eventSent[e]) events[kept++] = events[e];
  eventCount = kept;
  outputSilent = !audible;
  return true;
}

// Falls back to silence when the adapter fails. The failure latches: later blocks skip the adapter
// until resetRateAdapterState() runs again.
void KernelEngine::processRateConverted(const float* const* inputs, int numInputs, float* const* outputs,
                                        int numOutputs, int frames) {
  if (!rateAdapterFailed && processHandleV2RateConverted(inputs, numInputs, outputs, numOutputs, frames)) return;
  clearOutputs(outputs, numOutputs, frames);
  if (!rateAdapterFailed) resetRateAdapterState();
  // Must follow the reset, which clears this flag.
  rateAdapterFailed = true;
  blockFailed = true;
  outputSilent = true;
  recordRealtimeDiagnostic(OSTRA_DIAG_RATE_ADAPTER_INIT_FAILED, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_PROCESS);
  // Pending events, notes included, are discarded because their stamps refer to the timeline just
  // reset.
  eventCount = 0;
}

}  // namespace ostra
