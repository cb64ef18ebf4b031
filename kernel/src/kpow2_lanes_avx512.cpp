// Built with -mavx512f -mavx512dq (kernel/CMakeLists.txt); run only where the CPU has them.
#include "kpow2_lanes_body.h"

namespace ostra::kernel {

void pow2LanesAvx512(const double* y, double* out, int count) { pow2Blocks<8>(y, out, count); }

}  // namespace ostra::kernel
