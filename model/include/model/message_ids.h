// Ids of the host-created messages between processor and controller, and
// their attribute names.
#pragma once

namespace ostra {

// A received id may sit in other storage than these literals, so compare the text, not the
// pointer.
inline constexpr const char* kMsgCcMap = "ostra.ccMap";
inline constexpr const char* kMsgPadOverrides = "ostra.padOverrides";
inline constexpr const char* kMsgLoadRuntimeBank = "ostra.loadRuntimeBank";
inline constexpr const char* kMsgPresetLoaded = "ostra.diag.presetLoaded";
inline constexpr const char* kMsgTransportPoll = "ostra.diag.transportPoll";
inline constexpr const char* kMsgFeedDrain = "ostra.diag.feedDrain";
inline constexpr const char* kMsgResetCounters = "ostra.diag.resetCounters";
inline constexpr const char* kMsgStageResourceSlot = "ostra.stageResourceSlot";
inline constexpr const char* kMsgRuntimeBankResult = "ostra.runtimeBankResult";
inline constexpr const char* kMsgRuntimeDiagnostics = "ostra.runtimeDiagnostics";
inline constexpr const char* kMsgHostFacts = "ostra.diag.hostFacts";
// Not the same text as the page message "ostra.lifecycle", so the two ids can't stand in for each
// other.
inline constexpr const char* kMsgLifecycle = "ostra.diag.lifecycle";
inline constexpr const char* kMsgTransport = "ostra.diag.transport";
inline constexpr const char* kMsgSignal = "ostra.diag.signal";

// Host message attributes carry no terminating NUL, so a reader needs the byte count with the
// pointer, as parseCcMapJson and parseSamplerPadOverridesJson take them.
inline constexpr const char* kAttrJson = "json";
inline constexpr const char* kAttrReset = "reset";

}  // namespace ostra
