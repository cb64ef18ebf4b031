// How an editor (the web view, or an outside diagnostics host) reaches the
// controller: page messages in, one sink for the controller's messages out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ostra {

// Called once per message for the page, synchronously, on the controller's thread.
using BridgeSink = std::function<void(const std::string& message)>;

class BridgeHost {
public:
  virtual ~BridgeHost() = default;
  // One page message as UTF-8 bytes; `length` counts them all (no NUL needed).
  virtual void handleBridgeMessage(const char* bytes, size_t length) = 0;
  // Replaces the sink; an empty callable removes it.
  virtual void setBridgeSink(BridgeSink sink) = 0;
  virtual void onEditorOpened() = 0;
  virtual void onEditorClosed() = 0;
  // A null reason is reported as "unknown".
  virtual void onEditorError(const char* reason) = 0;
};

} // namespace ostra
