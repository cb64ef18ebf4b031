// Thin forwards to the controller. A controller is found only among this
// module's own live controllers, never by casting what the caller passed.
#include "editor/diagnostics_bridge.h"

#include "controller/cadence_clock.h"
#include "controller/ostra_controller.h"
#include "editor/module_paths.h"

#include <string>

// C linkage keeps the names unmangled, and default visibility keeps them exported even when the
// module is built with hidden symbols.
#define OSTRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kDiagnosticBridgeAbiVersion = 2;

} // namespace

OSTRA_EXPORT int ostraDiagnosticBridgeAbiVersion(void) { return kDiagnosticBridgeAbiVersion; }

OSTRA_EXPORT int ostraInstallDiagnosticBridgeSink(Steinberg::FUnknown* unknown,
                                                  OstraDiagnosticBridgeCallback callback, void* context) {
  ostra::OstraController* controller = ostra::OstraController::fromUnknown(unknown);
  if (!controller) return 0;
  // A null callback takes the sink away and still reports success; 0 is kept for an unknown
  // controller.
  if (!callback) {
    controller->setBridgeSink(nullptr);
    return 1;
  }
  // The sink holds the two raw pointers, so callback and context must stay valid until the sink is
  // replaced or cleared. The bytes belong to the caller's string and the size goes with them, so a
  // zero byte inside a message does not shorten it.
  controller->setBridgeSink(
      [callback, context](const std::string& message) { callback(context, message.c_str(), message.size()); });
  return 1;
}

OSTRA_EXPORT int ostraDeliverDiagnosticBridgeMessage(Steinberg::FUnknown* unknown, const char* bytes,
                                                     size_t length) {
  ostra::OstraController* controller = ostra::OstraController::fromUnknown(unknown);
  if (!controller || !bytes) return 0;
  controller->handleBridgeMessage(bytes, length);
  return 1;
}

OSTRA_EXPORT int ostraTickDiagnosticCadence(Steinberg::FUnknown* unknown) {
  ostra::OstraController* controller = ostra::OstraController::fromUnknown(unknown);
  if (!controller) return 0;
  controller->tickCadence();
  return 1;
}

OSTRA_EXPORT const char* ostraPluginUiRootForDiagnostics(void) {
  // Kept per thread so that the pointer outlives the call; the next call on the same thread
  // overwrites the text. Without a UI folder the result is an empty string, not null.
  thread_local std::string root;
  root = ostra::pluginUiRoot();
  return root.c_str();
}

OSTRA_EXPORT void* ostraStartCadenceClock(OstraCadenceCallback callback, void* context, double intervalSeconds) {
  return ostra::startCadenceClock(callback, context, intervalSeconds);
}

OSTRA_EXPORT void ostraStopCadenceClock(void* clock) {
  // The cast checks nothing: the pointer must be one that ostraStartCadenceClock returned.
  ostra::stopCadenceClock(static_cast<ostra::CadenceClock*>(clock));
}
