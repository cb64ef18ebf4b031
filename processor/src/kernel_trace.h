// The process-wide trace file named by OSTRA_KERNEL_TRACE, shared by every engine.
#pragma once

#include <cstdint>
#include <cstdio>

namespace ostra {

// The open trace file, or null when tracing is off. Opened on first use.
FILE* kernelTraceFile();

// Advanced once per traced host block, by whichever engine traces it.
uint64_t nextTraceBlock();
uint64_t currentTraceBlock();

}  // namespace ostra
