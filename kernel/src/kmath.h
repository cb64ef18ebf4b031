// The kernel's sine, cosine and power. Rendered samples depend on every bit of
// these, so they are fdlibm's, not the C library's.
#pragma once

namespace ostra::kernel {

// fdlibm's sin and cos, bit for bit.
double kSin(double x);
double kCos(double x);

// fdlibm's pow, except: an exponent of +-0 gives 1, a NaN operand gives NaN,
// and +-1 raised to +-inf gives NaN.
double kPow(double x, double y);

// kPow(2, y) bit for bit, for every y, at a fraction of the cost: pow's own
// steps for a base of 2, where its logarithm is exactly 1 + 0.
double kPow2(double y);

// A base raised to many exponents: pow's log2 of it, t1 + t2, computed once.
struct PowBase {
  double x;
  double t1, t2;
  bool plain;  // x is positive, normal or subnormal, and not 1
};
PowBase kPowBase(double x);
// kPow(base.x, y) bit for bit, for every y.
double kPowOf(const PowBase& base, double y);

}  // namespace ostra::kernel
