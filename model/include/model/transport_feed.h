// Snapshots of the host's transport: the 88-byte wire record, its page message
// "ostra.transport" and a single-producer, single-consumer ring of them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ostra {

enum TransportSource : uint8_t { TRANSPORT_SOURCE_NONE = 0, TRANSPORT_SOURCE_HOST = 1,
                                 TRANSPORT_SOURCE_INTERNAL = 2 };

// Wire record between processor and controller, native (little-endian) byte
// order. Flags are bytes so that any received payload is a valid record.
struct TransportFact {
  uint64_t atFrame = 0;
  uint8_t source = TRANSPORT_SOURCE_NONE;
  uint8_t playing = 0;
  uint8_t recording = 0;
  uint8_t looping = 0;
  uint8_t hasTempo = 0;
  uint8_t hasTimeSignature = 0;
  uint8_t hasPosition = 0;
  uint8_t hasLoop = 0;
  uint8_t canSetTempo = 0;
  double tempo = 120;
  int32_t numerator = 4;
  int32_t denominator = 4;
  double ppqPosition = 0;
  double barPositionPpq = 0;
  double loopStartPpq = 0;
  double loopEndPpq = 0;
  double sampleRate = 0;
  int64_t projectTimeSamples = 0;

  // Positions and frames are not compared; a NaN always differs.
  bool differsFrom(const TransportFact& other) const;
};
static_assert(sizeof(TransportFact) == 88);

// A received payload: accepted only when exactly sizeof(TransportFact) bytes.
bool readTransportFactPayload(const void* bytes, size_t length, TransportFact& out);

void writeDiagnosticTransportJson(std::string& text, const TransportFact& fact);

inline constexpr uint32_t kTransportRingCapacity = 32;

struct DiagnosticTransportRing {
  TransportFact slots[kTransportRingCapacity];
  std::atomic<uint32_t> writeIndex{0};
  std::atomic<uint32_t> readIndex{0};
  std::atomic<uint32_t> droppedCount{0};

  // Producer; drops the oldest pending fact when 32 are pending.
  void push(const TransportFact& fact);
  // Consumer; the newest pending fact, skipping older ones; false when none.
  bool drainLatest(TransportFact& out);
};

} // namespace ostra
