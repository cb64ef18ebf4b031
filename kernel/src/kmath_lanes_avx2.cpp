// Built with -mavx2 (kernel/CMakeLists.txt); run only where the CPU has them.
#include "kpow2_lanes_body.h"
#include "ksin_lanes_body.h"

namespace ostra::kernel {

void pow2LanesAvx2(const double* y, double* out, int count) { lanesInBlocks<4, pow2Block<4>, kPow2>(y, out, count); }

void sinLanesAvx2(const double* x, double* out, int count) { lanesInBlocks<4, sinBlock<4>, kSin>(x, out, count); }

}  // namespace ostra::kernel
