// kPow2's steps over 4 or 8 lanes at once, one file per instruction set, each
// built for that set alone (kpow2_lanes_body.h holds the steps).
#pragma once

namespace ostra::kernel {

// out[c] = kPow2(y[c]) for c < count; only on a CPU that has the instructions.
void pow2LanesAvx2(const double* y, double* out, int count);
void pow2LanesAvx512(const double* y, double* out, int count);

}  // namespace ostra::kernel
