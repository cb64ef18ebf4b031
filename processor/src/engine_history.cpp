// Event history and instrument rendering: members without callers in the
// module, kept so that the engine's interface is complete.
#include <cmath>
#include <cstring>

#include "processor/kernel_engine.h"

namespace ostra {
namespace {

// Logs queued parameter points and notes as 13-byte records: a tag byte of type + 1, then frame,
// id or pitch, and scaled value as little-endian words. Frames count from historyFrame, which
// renderInstrumentBlock advances, so a block's events must be appended before it is rendered.
void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

int32_t scaledValue(double value) {
  const double scaled = std::floor(value * 100000 + 0.5);
  // Written negated so that NaN, which fails every comparison, also ends here and never reaches
  // the cast.
  if (!(scaled >= -2147483648.0)) return INT32_MIN;
  if (scaled > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

}  // namespace

void KernelEngine::renderInstrumentBlock(float* const* outputs, int numOutputs, int frames) {
  if (numOutputs > 0) clearOutputs(outputs, numOutputs, frames);
  historyFrame += static_cast<uint32_t>(frames);
}

void KernelEngine::appendEventsToHistory(int frames) {
  const int last = frames - 1 > 0 ? frames - 1 : 0;
  for (int i = 0; i < eventCount; ++i) {
    const QueuedEvent& e = events[i];
    if (e.type < 0 || e.type > 2) continue;
    eventHistory.push_back(static_cast<uint8_t>(e.type + 1));
    // With 128 frames and historyFrame at 256, offset 200 becomes 127 and is logged as frame 383.
    const int clamped = e.offset < 0 ? 0 : (e.offset > last ? last : e.offset);
    appendLe32(eventHistory, static_cast<uint32_t>(clamped) + historyFrame);
    appendLe32(eventHistory, e.type == 0 ? e.id : static_cast<uint32_t>(e.pitch));
    appendLe32(eventHistory, e.type == 2 ? 0u : static_cast<uint32_t>(scaledValue(e.value)));
    if (e.type == 0 && e.id < static_cast<unsigned>(kEngineParamCount))
      paramValues[e.id].store(e.value, std::memory_order_relaxed);
  }
}

}  // namespace ostra
