// The controller's half of the sample-bank feature: the page's bank messages,
// runtime bank requests and replies, bank presets, pad overrides and the
// "ostra.bankState" report. Main thread only.
#pragma once

#include "banks/staged_bank.h"
#include "model/bridge_message.h"
#include "model/pad_overrides.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostra {

// How the bank control reaches the rest of the controller.
class BankControlHost {
public:
  virtual ~BankControlHost() = default;
  // One JSON message for the page.
  virtual void sendBankJson(const std::string& text) = 0;
  // One host edit of parameter `id` (0..163; others ignored) to a plain value.
  virtual void editParam(uint32_t id, double plain) = 0;
  // Current plain value; 0 beyond 163.
  virtual double readParam(uint32_t id) const = 0;
  // The reply may come back through adoptRuntimeBankReply before this returns.
  virtual void requestRuntimeBank(const std::string& source, const std::string& directory,
                                  const std::string& sha256, const std::string& instrument) = 0;
  // True when the processor was told.
  virtual bool applyPadOverrides(const SamplerPadOverrides& pads) = 0;
  // True with a path; false with an error, or an empty error when cancelled.
  virtual bool pickFolder(std::string& path, std::string& error) = 0;
  virtual void notePresetSelected(const std::string& id, const std::string& name) = 0;
};

// This build has no folder picker: empties `path`, sets `error`, returns false.
bool pickBankFolder(std::string& path, std::string& error);

class BankControl {
public:
  explicit BankControl(BankControlHost& host);
  BankControl(const BankControl&) = delete;
  BankControl& operator=(const BankControl&) = delete;

  // True when the message was a bank message and was taken.
  bool handleMessage(const BridgeMessage& message);
  // The processor's runtime bank reply (or the bridge's "missing" stand-in).
  void adoptRuntimeBankReply(std::string_view reply);
  // Writes and sends "ostra.bankState"; each text may be null.
  void sendBankState(const char* reason, const char* errorCode, const char* requestedId);
  void adoptRestoredPadOverrides(const SamplerPadOverrides& pads);
  void adoptRestoredRef(const std::string& source, const std::string& locator, const std::string& sha256,
                        const std::string& instrument, const std::string& presetId);
  // This module compiles in no bank: always "bank-missing".
  void handleCompiledBank(const std::string& id);

  void clearRuntimeFacts();
  // Arguments by value: a reply arriving inside the request may clear the
  // facts they were taken from.
  void handleBankPreset(std::string id);
  void handleRuntimeBank(std::string source, std::string bankPath, std::string instrument, std::string url,
                         std::string sha256);
  void handlePickFolder();

  // Exactly `count` fields split at TABs; the last holds the rest of the line.
  static std::vector<std::string> splitFields(std::string_view line, size_t count);

  bool runtimeLoaded() const { return runtimeLoaded_; }
  const std::string& source() const { return source_; }
  const std::string& locator() const { return locator_; }
  const std::string& sha256() const { return sha256_; }
  const std::string& requestedInstrument() const { return requestedInstrument_; }
  const std::string& instrumentId() const { return instrumentId_; }
  const std::string& instrumentName() const { return instrumentName_; }
  const std::string& instrumentList() const { return instrumentList_; }
  const std::vector<std::string>& positionings() const { return positionings_; }
  const std::vector<BankControlPreset>& presets() const { return presets_; }
  const std::string& selectedPresetId() const { return selectedPresetId_; }
  const SamplerPadOverrides& pads() const { return pads_; }

private:
  void readOkReply(std::string_view rest);
  void writeBankState(std::string& out, const char* reason, const char* errorCode, const char* requestedId) const;

  BankControlHost& host_;
  bool runtimeLoaded_ = false;
  std::string source_;
  std::string locator_;
  std::string sha256_;
  std::string requestedInstrument_;
  std::string instrumentId_;
  std::string instrumentName_;
  std::string instrumentList_;
  std::vector<std::string> positionings_;
  std::vector<BankControlPreset> presets_;
  std::string selectedPresetId_;
  SamplerPadOverrides pads_;
};

} // namespace ostra
