/*
 * Opens the trace file in append mode at most once per process and numbers blocks with one shared
 * counter. A failed open leaves tracing off for good.
 */
#include "kernel_trace.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace ostra {
namespace {

std::once_flag gTraceOnce;
FILE* gTraceFile = nullptr;
std::atomic<uint64_t> gTraceBlock{0};

}  // namespace

FILE* kernelTraceFile() {
  std::call_once(gTraceOnce, [] {
    const char* path = std::getenv("OSTRA_KERNEL_TRACE");
    if (path != nullptr && path[0] != '\0') gTraceFile = std::fopen(path, "a");
  });
  return gTraceFile;
}

// fetch_add returns the old count, so the first traced block is number 1.
uint64_t nextTraceBlock() { return gTraceBlock.fetch_add(1, std::memory_order_relaxed) + 1; }

uint64_t currentTraceBlock() { return gTraceBlock.load(std::memory_order_relaxed); }

}  // namespace ostra
