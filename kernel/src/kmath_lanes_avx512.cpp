// Built with -mavx512f -mavx512dq (kernel/CMakeLists.txt); run only where the CPU has them.
#include "kpow2_lanes_body.h"
#include "ksin_lanes_body.h"

namespace ostra::kernel {

void pow2LanesAvx512(const double* y, double* out, int count) { lanesInBlocks<8, pow2Block<8>, kPow2>(y, out, count); }

void sinLanesAvx512(const double* x, double* out, int count) { lanesInBlocks<8, sinBlock<8>, kSin>(x, out, count); }

}  // namespace ostra::kernel
