// Built with -mavx2 (kernel/CMakeLists.txt); run only where the CPU has them.
#include "kpow2_lanes_body.h"

namespace ostra::kernel {

void pow2LanesAvx2(const double* y, double* out, int count) { pow2Blocks<4>(y, out, count); }

}  // namespace ostra::kernel
