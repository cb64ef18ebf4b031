// The latest value of each MIDI controller, recorded from the audio thread and
// drained for the page at most once per controller every 33 ms, and the page
// message "ostra.midiCc".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ostra {

struct CcActivityRecord {
  uint8_t cc = 0;
  uint8_t channel = 0;
  uint8_t value = 0;
};

struct CcActivityFeed {
  static constexpr uint32_t kWaiting = 0x10000;
  static constexpr int64_t kThrottleMs = 32; // a controller is reported after more than this

  // Per controller: bit 16 a value is waiting, bits 8..15 the channel, bits 0..6 the value.
  std::atomic<uint32_t> slots[128] = {};
  std::atomic<bool> pending{false}; // something may be waiting
  int64_t lastReportMs[128] = {};   // consumer only

  // Milliseconds of the monotonic clock.
  static int64_t nowMs();
  // Any thread, the audio thread included: wait-free, no allocation. A later
  // value for the same controller replaces one not yet drained.
  void record(int cc, int channel, int value);
  // One consumer thread. Returns the number of records written to `out`.
  size_t drain(int64_t now, CcActivityRecord* out, size_t capacity);
};

// {"type":"ostra.midiCc","cc":..,"channel":..,"value":..}
void writeMidiCcJson(std::string& out, const CcActivityRecord& record);

} // namespace ostra
