// One decoded message from the editor page: a flat record of every member any
// page message can carry.
#pragma once

#include "model/cc_map.h"
#include "model/json_reader.h"
#include "model/pad_overrides.h"
#include "model/state_document.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostra {

enum DiagnosticFeed : uint32_t {
  DIAG_FEED_HOST = 1,
  DIAG_FEED_TRANSPORT = 2,
  DIAG_FEED_MIDI_IN = 4,
  DIAG_FEED_MIDI_OUT = 8,
  DIAG_FEED_METERS = 16,
  DIAG_FEED_SCOPE = 32,
  DIAG_FEED_LIFECYCLE = 64,
  DIAG_FEED_COUNTERS = 128,
  DIAG_FEED_PARAMS = 256,
  DIAG_FEED_PRESETS = 512,
  DIAG_FEED_CLOCK = 1024,
};

enum DiagnosticCommand : uint8_t {
  DIAG_COMMAND_NONE = 0,
  DIAG_COMMAND_SUBSCRIBE = 1,
  DIAG_COMMAND_UNSUBSCRIBE = 2,
  DIAG_COMMAND_STIMULUS = 3,
};

// A test-signal request; nothing reads or fills it yet.
struct DiagnosticStimulusFact {
  double frequencyHz = 440.0;
  int32_t beatsPerBar = 4;
  int32_t beatUnit = 4;
};

struct BridgeMessage {
  std::string type, path, id, source, bankPath, url, sha256, instrument;
  double value = 0;
  bool hasValue = false;
  double note = 0;
  double velocity = 0;
  StateChunk state;
  bool hasState = false;
  CcMap map;
  bool hasMap = false;
  SamplerPadOverrides pads;
  bool hasPads = false;
  uint8_t diagnosticCommand = DIAG_COMMAND_NONE;
  uint32_t feeds = 0;
  double hz = 0;
  std::string stimulusKind;
  DiagnosticStimulusFact stimulus;
};

// One page message from `length` bytes (no NUL needed) into a fresh record.
// False when the text is not one well-formed message; the record must then be dropped.
bool parseBridgeMessage(const void* text, size_t length, BridgeMessage& message);

// Feed name to bit; 0 for a name not in the table.
uint32_t diagnosticFeedBit(std::string_view name);

} // namespace ostra
