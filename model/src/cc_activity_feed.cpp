/*
 * Keeps the latest value of each MIDI controller until a consumer collects it for the page.
 * record() overwrites one atomic slot per controller, so a burst collapses to its newest value,
 * and drain() empties the waiting slots at a limited rate per controller. The pending flag is
 * raised after the slot is written and is recomputed at the end of each drain that has room for
 * output.
 */
#include "model/cc_activity_feed.h"

#include "model/json_write.h"

#include <chrono>

namespace ostra {

int64_t CcActivityFeed::nowMs() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  return static_cast<int64_t>(ns / 1000000);
}

void CcActivityFeed::record(int cc, int channel, int value) {
  if (cc < 0 || cc > 127) return;
  // The channel sits in bits 8 to 15 and the value in bits 0 to 6: channel 2 with value 100 is
  // 612, plus the waiting flag.
  uint32_t word = kWaiting | (static_cast<uint32_t>(channel) & 0xFFu) << 8 |
                  (static_cast<uint32_t>(value) & 0x7Fu);
  slots[cc].store(word, std::memory_order_release);
  pending.store(true, std::memory_order_release);
}

size_t CcActivityFeed::drain(int64_t now, CcActivityRecord* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  size_t written = 0;
  bool more = false;
  for (int cc = 0; cc < 128; ++cc) {
    if (!(slots[cc].load(std::memory_order_acquire) & kWaiting)) continue;
    // wrapping difference: a caller's clock may be anything
    auto sinceLast = static_cast<int64_t>(static_cast<uint64_t>(now) -
                                          static_cast<uint64_t>(lastReportMs[cc]));
    // A slot held back by the throttle or a full output stays waiting and can still take newer
    // values.
    if (written == capacity || sinceLast <= kThrottleMs) {
      more = true;
      continue;
    }
    // Reading and clearing in one step also takes a value stored since the load above, so none is
    // wiped unseen.
    uint32_t old = slots[cc].exchange(0, std::memory_order_acq_rel);
    if (!(old & kWaiting)) continue;
    out[written++] = CcActivityRecord{static_cast<uint8_t>(cc), static_cast<uint8_t>(old >> 8),
                                      static_cast<uint8_t>(old & 0x7Fu)};
    lastReportMs[cc] = now;
  }
  // Storing false can erase a flag that record() raised during the loop, hence the second scan.
  pending.store(more, std::memory_order_release);
  if (!more) {
    // a record that arrived during the drain
    for (const auto& slot : slots) {
      if (slot.load(std::memory_order_acquire) & kWaiting) {
        pending.store(true, std::memory_order_release);
        break;
      }
    }
  }
  return written;
}

void writeMidiCcJson(std::string& out, const CcActivityRecord& record) {
  out += "{\"type\":\"ostra.midiCc\",\"cc\":";
  jsonAppendNumber(out, record.cc);
  out += ",\"channel\":";
  jsonAppendNumber(out, record.channel);
  out += ",\"value\":";
  jsonAppendNumber(out, record.value);
  out += '}';
}

} // namespace ostra
