// The host's identity and processing set-up as the processor sees it: a
// 1312-byte wire record sent to the controller, and the JSON written from it.
#pragma once

#include "model/lifecycle_log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ostra {

enum HostValidator : uint8_t {
  HOST_VALIDATOR_NONE = 0,
  HOST_VALIDATOR_PLUGINVAL = 1,
  HOST_VALIDATOR_CLAP_VALIDATOR = 2,
  HOST_VALIDATOR_AUVAL = 3,
  HOST_VALIDATOR_STEINBERG = 4,
  HOST_VALIDATOR_OSTRA_PROBE = 5,
};
enum HostProcessMode : uint8_t { HOST_PROCESS_REALTIME = 0, HOST_PROCESS_OFFLINE = 1,
                                 HOST_PROCESS_PREFETCH = 2 };
enum HostTailKind : uint8_t { HOST_TAIL_UNREPORTED = 0, HOST_TAIL_SAMPLES = 1,
                              HOST_TAIL_INFINITE = 2 };

struct HostBusFact {
  char id[32];
  uint8_t isInput; // 1 input, 0 output
  int32_t channels;
  uint8_t active;
  char layout[24];
};
static_assert(sizeof(HostBusFact) == 68);

inline constexpr uint32_t kHostBusCapacity = 8;

// Native byte order; texts NUL-terminated within their fields. Flags are bytes,
// so that any received payload is a valid record; readers bound every text by
// its field and every bus loop by kHostBusCapacity.
struct HostFacts {
  char hostName[128];
  char hostVersion[64];
  char hostPath[512];
  uint8_t validatorHost;
  double sampleRate; // 0 unknown
  int32_t maxBlockFrames;
  int32_t lastBlockFrames; // -1 unknown
  uint8_t processMode;
  int32_t sampleSize;
  int32_t latencySamples;
  uint8_t tailKind;
  int32_t tailSamples;
  double internalSampleRate; // 0 none
  uint8_t bypassKnown;
  uint8_t bypassed;
  HostBusFact buses[kHostBusCapacity];
  uint32_t busCount;

  HostFacts();
  // id and layout may be null; cut to 31 and 23 bytes; ignored past 8 buses.
  void addBus(const char* id, bool isInput, int32_t channels, bool active, const char* layout);
};
static_assert(sizeof(HostFacts) == 1312);

// A received payload: accepted only when exactly sizeof(HostFacts) bytes; the
// bus count is clamped to 8.
bool readHostFactsPayload(const void* bytes, size_t length, HostFacts& out);

void writeDiagnosticHostJson(std::string& text, const HostFacts& facts);
void appendBusesJson(std::string& text, const HostFacts& facts);
// The changed members as an object; false and nothing written when none changed.
bool writeDiagnosticHostDeltaJson(std::string& text, const HostFacts& previous,
                                  const HostFacts& current);
// The lifecycle kind that best describes the change, if any.
std::optional<DiagnosticLifecycleKind> diagnosticHostChangeKind(const HostFacts& previous,
                                                                const HostFacts& current);
// The page message "ostra.hostChanged"; false and nothing written when the delta is empty.
bool writeDiagnosticHostChangedJson(std::string& text, const HostFacts& previous,
                                    const HostFacts& current, uint32_t sequence, double timeMs);

} // namespace ostra
