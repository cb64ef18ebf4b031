// What the scalar and the vector powers share: pow's constants, written as
// pow writes them, and its word access.
#pragma once

#include <bit>
#include <cstdint>

namespace ostra::kernel::pow2_steps {

// log2 of a base of 2 as pow computes it: t1 = 1 and t2 = +0, exactly
inline constexpr double kLog2T1 = 1.0;
inline constexpr double kLog2T2 = 0.0;

// log2(x) for other bases
inline constexpr double kBp[2] = {1.0, 1.5};
inline constexpr double kDpH[2] = {0.0, 5.84962487220764160156e-01};
inline constexpr double kDpL[2] = {0.0, 1.35003920212974897128e-08};
inline constexpr double kL1 = 5.99999999999994648725e-01;
inline constexpr double kL2 = 4.28571428578550184252e-01;
inline constexpr double kL3 = 3.33333329818377432918e-01;
inline constexpr double kL4 = 2.72728123808534006489e-01;
inline constexpr double kL5 = 2.30660745775561754067e-01;
inline constexpr double kL6 = 2.06975017800338417784e-01;
inline constexpr double kCp = 9.61796693925975554329e-01;
inline constexpr double kCpH = 9.61796700954437255859e-01;
inline constexpr double kCpL = -7.02846165095275826516e-09;

// 2^(ph + pl)
inline constexpr double kP1 = 1.66666666666666019037e-01;
inline constexpr double kP2 = -2.77777777770155933842e-03;
inline constexpr double kP3 = 6.61375632143793436117e-05;
inline constexpr double kP4 = -1.65339022054652515390e-06;
inline constexpr double kP5 = 4.13813679705723846039e-08;
inline constexpr double kLg2 = 6.93147180559945286227e-01;
inline constexpr double kLg2H = 6.93147182464599609375e-01;
inline constexpr double kLg2L = -1.90465429995776804525e-09;

static_assert(std::bit_cast<uint64_t>(kDpH[1]) == 0x3FE2B80340000000ull);
static_assert(std::bit_cast<uint64_t>(kDpL[1]) == 0x3E4CFDEB43CFD006ull);
static_assert(std::bit_cast<uint64_t>(kL1) == 0x3FE3333333333303ull);
static_assert(std::bit_cast<uint64_t>(kL2) == 0x3FDB6DB6DB6FABFFull);
static_assert(std::bit_cast<uint64_t>(kL3) == 0x3FD55555518F264Dull);
static_assert(std::bit_cast<uint64_t>(kL4) == 0x3FD17460A91D4101ull);
static_assert(std::bit_cast<uint64_t>(kL5) == 0x3FCD864A93C9DB65ull);
static_assert(std::bit_cast<uint64_t>(kL6) == 0x3FCA7E284A454EEFull);
static_assert(std::bit_cast<uint64_t>(kCp) == 0x3FEEC709DC3A03FDull);
static_assert(std::bit_cast<uint64_t>(kCpH) == 0x3FEEC709E0000000ull);
static_assert(std::bit_cast<uint64_t>(kCpL) == 0xBE3E2FE0145B01F5ull);
static_assert(std::bit_cast<uint64_t>(kP1) == 0x3FC555555555553Eull);
static_assert(std::bit_cast<uint64_t>(kP2) == 0xBF66C16C16BEBD93ull);
static_assert(std::bit_cast<uint64_t>(kP3) == 0x3F11566AAF25DE2Cull);
static_assert(std::bit_cast<uint64_t>(kP4) == 0xBEBBBD41C5D26BF1ull);
static_assert(std::bit_cast<uint64_t>(kP5) == 0x3E66376972BEA4D0ull);
static_assert(std::bit_cast<uint64_t>(kLg2) == 0x3FE62E42FEFA39EFull);
static_assert(std::bit_cast<uint64_t>(kLg2H) == 0x3FE62E4300000000ull);
static_assert(std::bit_cast<uint64_t>(kLg2L) == 0xBE205C610CA86C39ull);

// Below this |y| (high word 0x408fe000, |y| = 1020) no result overflows,
// underflows or is subnormal, so no lane needs pow's scalbn or its limit tests.
inline constexpr uint32_t kPlainHighWordLimit = 0x408fe000u;

inline int32_t highWord(double x) {
  return static_cast<int32_t>(static_cast<uint32_t>(std::bit_cast<uint64_t>(x) >> 32));
}

inline double lowWordCleared(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & 0xffffffff00000000ull);
}

inline double withHighWord(double x, uint32_t high) {
  return std::bit_cast<double>((std::bit_cast<uint64_t>(x) & 0xffffffffull) | (static_cast<uint64_t>(high) << 32));
}

}  // namespace ostra::kernel::pow2_steps
