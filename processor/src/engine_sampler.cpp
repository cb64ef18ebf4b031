// The engine's sample-bank hooks: bank offers (always refused), pad-override
// publication to the audio side, and the bank failure records.
#include <cstdio>

#include "processor/kernel_engine.h"

namespace ostra {
namespace {


// A pad is a zone without key tracking that covers exactly one key. The upper bound keeps lowKey
// inside the 128-entry tables that refreshSamplerPadVelocitySensitivity indexes with it.
bool isPad(const StagedZone& z) { return z.keyTracking == 0 && z.lowKey == z.highKey && z.lowKey < 128; }

}  // namespace

bool KernelEngine::publishRuntimeBank(const std::shared_ptr<const StagedBank>& /*bank*/) { return false; }

bool KernelEngine::publishSamplerPadOverrides(const SamplerPadOverrides& set) {
  // The whole set is checked before anything changes, so a refused set leaves the earlier one
  // published and the generation untouched.
  if (set.entries.size() > kPadOverrideCapacity) return false;
  for (const SamplerPadOverride& e : set.entries)
    if (e.id.empty() || e.id.size() > kPadIdMaxBytes || e.mask == 0) return false;

  auto copy = std::make_shared<const SamplerPadOverrides>(set);
  // The outgoing set is parked before padOverrides lets go of it: the audio side is handed a bare
  // pointer, which keeps nothing alive by itself.
  if (padOverrides) retiredPadOverrides.push_back(padOverrides);
  padOverrides = copy;
  publishedPadOverrides.store(copy.get(), std::memory_order_release);
  std::shared_ptr<const StagedBank> bank = stagedBank;
  refreshSamplerPadVelocitySensitivity(copy.get(), bank.get(), 0);

  // a replaced set lives on only while the audio side reports it in use
  const SamplerPadOverrides* inUse = padOverridesInUse.load(std::memory_order_acquire);
  std::vector<std::shared_ptr<const SamplerPadOverrides>> kept;
  for (auto& retired : retiredPadOverrides)
    if (retired.get() == inUse) kept.push_back(retired);
  retiredPadOverrides.swap(kept);

  // The generation skips 0 when it wraps: after 0xFFFFFFFF the sum is 0 and 1 is stored instead.
  const uint32_t next = padOverridesGeneration.load(std::memory_order_relaxed) + 1;
  padOverridesGeneration.store(next == 0 ? 1 : next, std::memory_order_relaxed);
  return true;
}

void KernelEngine::refreshSamplerPadVelocitySensitivity(const SamplerPadOverrides* set, const StagedBank* bank,
                                                        unsigned /*unused*/) {
  // Every key goes back to full sensitivity first, so a key that the new set no longer mentions
  // does not keep its old value.
  for (float& s : padVelocitySensitivity) s = 1.0f;
  if (set == nullptr || set->entries.empty() || bank == nullptr) return;
  bool assigned[128] = {};
  for (const StagedZone& zone : bank->zones) {
    // A key belongs to the first pad zone whose entry sets a sensitivity. A zone without such an
    // entry leaves the key open for a later zone on the same key.
    if (!isPad(zone) || assigned[zone.lowKey]) continue;
    for (const SamplerPadOverride& e : set->entries) {
      if (e.id != zone.id) continue;
      if ((e.mask & PAD_VELOCITY_SENSITIVITY) != 0) {
        padVelocitySensitivity[zone.lowKey] = static_cast<float>(e.velocitySensitivity);
        assigned[zone.lowKey] = true;
      }
      break;  // only the first entry with the zone's id counts
    }
  }
}

// A chunk that names no bank is not an error and records nothing. Any other id is reported as not
// contained without a lookup, since this engine takes no banks.
uint32_t KernelEngine::recallSampleBank(const StateChunk& chunk) {
  if (chunk.bankPresent == 0 || chunk.bankId[0] == '\0') return BANK_RECALL_NONE;
  recordBankRecallFailure(BANK_RECALL_NOT_CONTAINED, chunk.bankId);
  return BANK_RECALL_NOT_CONTAINED;
}

// Outcomes other than the two failures return here, so a caller may pass any outcome without
// filtering it first.
void KernelEngine::recordBankRecallFailure(BankRecallOutcome outcome, const char* bankId) {
  if (outcome != BANK_RECALL_NOT_CONTAINED && outcome != BANK_RECALL_HASH_MISMATCH) return;
  char detail[128];
  // a long bank id is cut to the field
  if (std::snprintf(detail, sizeof detail, "{\"bank\":\"%s\",\"banks\":%u}", bankId != nullptr ? bankId : "", 0u) < 0)
    detail[0] = '\0';
  if (outcome == BANK_RECALL_NOT_CONTAINED) {
    recordDiagnostic(OSTRA_DIAG_BANK_MISSING, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_STATE,
                     "state recall named a bank this build does not contain; parameters kept, output silent, no "
                     "bank substituted",
                     detail);
  } else {
    recordDiagnostic(OSTRA_DIAG_BANK_HASH_MISMATCH, OSTRA_SEVERITY_ERROR, OSTRA_PHASE_STATE,
                     "state recall named a bank whose manifest hash differs from the one compiled in; parameters "
                     "kept, output silent",
                     detail);
  }
}

// Only a hash mismatch has its own code; every other failure is filed as a missing bank, and the
// outcome's name in the text and detail tells them apart.
void KernelEngine::recordRuntimeBankFailure(RuntimeBankOutcome outcome, const char* message, const char* source) {
  if (outcome == RUNTIME_BANK_OK) return;
  const char* name = runtimeBankOutcomeName(outcome);
  char detail[128];
  std::snprintf(detail, sizeof detail, "{\"reason\":\"%s\",\"source\":\"%s\"}", name,
                source != nullptr ? source : "");
  char text[192];
  std::snprintf(text, sizeof text, "runtime bank load refused (%s): %s", name, message != nullptr ? message : "");
  recordDiagnostic(outcome == RUNTIME_BANK_HASH_MISMATCH ? OSTRA_DIAG_BANK_HASH_MISMATCH : OSTRA_DIAG_BANK_MISSING, OSTRA_SEVERITY_ERROR,
                   OSTRA_PHASE_LOAD, text, detail);
}

// Dropped records count as pending too, so a loss is still noticed when the ring itself has been
// read to its end.
bool KernelEngine::realtimeDiagnosticsPending() const {
  return realtimeRead.load(std::memory_order_acquire) != realtimeWrite.load(std::memory_order_acquire) ||
         realtimeDropped.load(std::memory_order_acquire) != 0;
}

}  // namespace ostra
