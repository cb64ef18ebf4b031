// The library-wide failure state: the failed flag, the running entry name, the
// panic sink and the trap record handed to it. Safe across threads.
#pragma once

#include <cstdint>

#include "lyrane_kernel.h"

namespace ostra::kernel {

inline constexpr std::size_t kTrapRecordMax = 2048;

// Entry bookkeeping: records the running entry name (per thread) and tells
// whether the entry may run (library started and not failed).
bool enterEntry(const char* name);

void markStarted();
bool libraryFailed();

// A fatal fault: marks the library failed for good and hands one trap record
// to the panic sink, if any.
void raiseFault(const char* message, uint64_t site);

void setPanicSink(lyrane_kernel_panic_sink sink, void* context);

// Builds the trap record into out; returns its length (at most kTrapRecordMax).
std::size_t buildTrapRecord(const char* message, const char* entryName, uint8_t* out);

// Test seam: the next entry bookkeeping raises this fault instead of running.
void armTestFault(const char* message);
// Test seam: clears the failed state so that one process can run several trap tests.
void clearFailureForTests();

}  // namespace ostra::kernel
