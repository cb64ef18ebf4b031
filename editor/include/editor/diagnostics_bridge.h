// The module's exported diagnostics bridge: an outside diagnostics host drives
// the controller's page protocol without a web view, and the cadence clock
// that the controller uses. Plain functions, exported undecorated; integer
// results are 1 for done and 0 for refused. Main thread only.
#pragma once

#include <cstddef>

namespace Steinberg {
class FUnknown;
}

extern "C" {

// Called once per page message: the bytes (followed by a NUL that `length`
// does not count), on the thread that produced the message.
typedef void (*OstraDiagnosticBridgeCallback)(void* context, const char* bytes, size_t length);
typedef void (*OstraCadenceCallback)(void* context);

// 2.
int ostraDiagnosticBridgeAbiVersion(void);
// Makes `callback` the controller's bridge sink (replacing any, the editor's
// too); a null callback removes the installed sink.
int ostraInstallDiagnosticBridgeSink(Steinberg::FUnknown* controller, OstraDiagnosticBridgeCallback callback,
                                     void* context);
// Hands one page message to the controller; 1 also for a malformed one.
int ostraDeliverDiagnosticBridgeMessage(Steinberg::FUnknown* controller, const char* bytes, size_t length);
// One cadence tick of the controller.
int ostraTickDiagnosticCadence(Steinberg::FUnknown* controller);
// The module's UI folder, "" when there is none; valid until this thread's next call.
const char* ostraPluginUiRootForDiagnostics(void);
// A repeating timer on the host's run loop (it waits for one when none is
// known yet); null for a null callback. An interval not above 0 means 1/30 s.
void* ostraStartCadenceClock(OstraCadenceCallback callback, void* context, double intervalSeconds);
// Stops the clock and frees its handle; null is ignored.
void ostraStopCadenceClock(void* clock);
}
