// The kernel's powers of two and sines over 4 or 8 lanes at once, one file per
// instruction set, each built for that set alone (kpow2_lanes_body.h and
// ksin_lanes_body.h hold the steps).
#pragma once

namespace ostra::kernel {

// out[c] = kPow2(y[c]) for c < count; only on a CPU that has the instructions.
// out may be y.
void pow2LanesAvx2(const double* y, double* out, int count);
void pow2LanesAvx512(const double* y, double* out, int count);

// out[c] = kSin(x[c]) for c < count, likewise.
void sinLanesAvx2(const double* x, double* out, int count);
void sinLanesAvx512(const double* x, double* out, int count);

}  // namespace ostra::kernel
