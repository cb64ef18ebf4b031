/*
 * Turns the first fatal fault into one byte record for the panic sink and refuses entries from
 * then on. enterEntry has to run first on a thread, because raiseFault puts the name it stored
 * into the record. The thread that flips the failed flag does the reporting; later faults on any
 * thread return silently.
 */
#include "trap.h"

#include <atomic>
#include <cstring>

namespace ostra::kernel {
namespace {

std::atomic<bool> gStarted{false};
std::atomic<bool> gFailed{false};
std::atomic<lyrane_kernel_panic_sink> gSink{nullptr};
std::atomic<void*> gSinkContext{nullptr};
std::atomic<const char*> gTestFault{nullptr};
thread_local const char* tRunningEntry = "";
constexpr uint64_t kTestFaultSite = 0xFA17;

struct TrapCode {
  const char* prefix;
  const char* code;
};

constexpr TrapCode kTrapCodes[] = {
    {"Uncaught ", "TS4013"},
    {"tessel: RangeError: ", "TS4014"},
    {"tessel: TypeError: ", "TS4015"},
    {"tessel: SyntaxError: ", "TS4016"},
    {"tessel: out of memory", "TS4017"},
    {"tessel: internal error: ", "TS4018"},
    {"tessel: library callback ", "TS4025"},
    {"tessel: library entry ", "TS4026"},
};

// The first matching prefix wins; a message that matches none, an empty one included, gets TS4019.
const char* trapCodeFor(const char* message) {
  for (const TrapCode& t : kTrapCodes)
    if (std::strncmp(message, t.prefix, std::strlen(t.prefix)) == 0) return t.code;
  return "TS4019";
}

}  // namespace

bool enterEntry(const char* name) {
  // Stored before the checks so that an armed fault raised below already carries this entry's
  // name. The pointer is kept, not a copy.
  tRunningEntry = name;
  if (gFailed.load(std::memory_order_acquire)) return false;
  // The exchange disarms the fault as it reads it, so it fires once. After a failure this line is
  // not reached and the fault stays armed.
  const char* armed = gTestFault.exchange(nullptr, std::memory_order_acq_rel);
  if (armed != nullptr) {
    raiseFault(armed, kTestFaultSite);
    return false;
  }
  return gStarted.load(std::memory_order_acquire);
}

void markStarted() { gStarted.store(true, std::memory_order_release); }

bool libraryFailed() { return gFailed.load(std::memory_order_acquire); }

std::size_t buildTrapRecord(const char* message, const char* entryName, uint8_t* out) {
  const char* code = trapCodeFor(message);
  std::size_t entryLength = std::strlen(entryName);
  // Two separators, the start byte and a six-byte code make 9. "tessel: out of memory" in entry
  // "tick" gives 9 + 4 + 21 = 34 bytes.
  std::size_t fixed = 1 + 1 + 6 + 1 + entryLength;
  if (fixed > kTrapRecordMax) {  // an entry name never comes close; keep the record bounded anyway
    entryLength = kTrapRecordMax - 9;
    fixed = kTrapRecordMax;
  }
  std::size_t messageLength = std::strlen(message);
  if (messageLength > kTrapRecordMax - fixed) messageLength = kTrapRecordMax - fixed;

  std::size_t n = 0;
  out[n++] = 0x01;
  for (std::size_t i = 0; i < messageLength; ++i) {
    auto c = static_cast<uint8_t>(message[i]);
    out[n++] = (c == 0x01 || c == 0x1F) ? 0x20 : c;  // the separators may not occur inside the text
  }
  out[n++] = 0x1F;
  std::memcpy(out + n, code, 6);
  n += 6;
  out[n++] = 0x1F;
  std::memcpy(out + n, entryName, entryLength);
  n += entryLength;
  return n;
}

void raiseFault(const char* message, uint64_t site) {
  if (gFailed.exchange(true, std::memory_order_acq_rel)) return;
  uint8_t record[kTrapRecordMax];
  std::size_t length = buildTrapRecord(message, tRunningEntry, record);
  lyrane_kernel_panic_sink sink = gSink.load(std::memory_order_acquire);
  if (sink != nullptr) sink(gSinkContext.load(std::memory_order_acquire), record, length, site);
}

void setPanicSink(lyrane_kernel_panic_sink sink, void* context) {
  // Context goes first, so a thread that sees the new sink also sees its context.
  gSinkContext.store(context, std::memory_order_release);
  gSink.store(sink, std::memory_order_release);
}

void armTestFault(const char* message) { gTestFault.store(message, std::memory_order_release); }

void clearFailureForTests() { gFailed.store(false, std::memory_order_release); }

}  // namespace ostra::kernel
