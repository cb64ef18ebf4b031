/*
 * Runs the batch power-of-two and sine functions on the math paths the CPU supports and demands
 * fdlibm's results bit for bit. A Function pairs a batch routine with its yardstick,
 * countMismatches runs one batch on one path and compares it, and the tests feed it either tables
 * of special values, rotated through the vector lanes, or large random batches. The tables aim at
 * the places where results or branches change, the random batches at rounding in between.
 * Unsupported paths are left out without failing, so a pass speaks for the CPU it ran on.
 */
#include "math_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "double_bits.h"
#include "kmath.h"

extern "C" double fdlibm_pow(double x, double y);
extern "C" double fdlibm_sin(double x);

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The reference path is in the list too, so the special-value tests hold it to the same yardstick
// as the others.
constexpr MathPath kPaths[] = {MathPath::Reference, MathPath::Scalar, MathPath::Avx2, MathPath::Avx512};

// Neighbours by value, not by magnitude: down(-0.5) lies farther from 0 than -0.5.
double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

// A batch function of the paths and fdlibm's own function, its yardstick.
struct Function {
  const char* name;
  void (*batch)(MathPath, const double*, double*, int);
  double (*fdlibm)(double);
};
// A lambda without captures turns into the plain function pointer that Function holds; this one
// fixes the base at 2.
const Function kPow2Function{"2^", pow2Batch, [](double y) { return fdlibm_pow(2, y); }};
const Function kSinFunction{"sin ", sinBatch, fdlibm_sin};

// The first few arguments where the path differs from fdlibm; returns how
// many differ, into a second array and in place.
int countMismatches(const Function& f, MathPath path, const std::vector<double>& x, const char* what) {
  // inPlace starts as a copy because the second run overwrites its own input, while x must stay
  // intact for the yardstick below.
  std::vector<double> out(x.size()), inPlace(x);
  f.batch(path, x.data(), out.data(), static_cast<int>(x.size()));
  // Input and output are the same array here. A path that went back to its input after storing
  // results would read those results instead, and differ.
  f.batch(path, inPlace.data(), inPlace.data(), static_cast<int>(x.size()));
  int failures = 0;
  for (std::size_t c = 0; c < x.size(); ++c) {
    const double expected = f.fdlibm(x[c]);
    // An argument that is wrong in both runs counts twice, so the return value can reach 2 *
    // x.size(); the first 5 mismatches are printed.
    for (const std::vector<double>* result : {&out, &inPlace}) {
      const double actual = (*result)[c];
      if (!sameResult(actual, expected) && ++failures <= 5)
        ADD_FAILURE() << mathPathName(path) << ", " << what << ": " << f.name << hex(x[c]) << " gave " << hex(actual)
                      << ", expected " << hex(expected) << (result == &out ? "" : " (in place)");
    }
  }
  return failures;
}

// Every value in every lane: the batch rotated by 0 to 7 (the tail short).
void expectEveryLaneMatches(const Function& f, const std::vector<double>& all, const char* const* names) {
  for (MathPath path : kPaths) {
    if (!mathPathSupported(path)) {
      std::printf("%s: not on this CPU\n", mathPathName(path));
      continue;
    }
    // In a vector of eight, the value at index 10 sits in lane 2 at shift 0, then in lanes 1, 0, 7
    // and so on down to 3 at shift 7. The largest shift needs at least 7 values in all.
    for (std::size_t shift = 0; shift < 8; ++shift) {
      std::vector<double> x(all.begin() + static_cast<std::ptrdiff_t>(shift), all.end());
      x.insert(x.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shift));
      if (countMismatches(f, path, x, "special values") == 0) continue;
      // Runs each value alone to print its name, since a place in a rotated batch says little. If
      // the mismatch depends on the lane or on the neighbours, these single runs may all pass, and
      // the failure below still stands.
      for (std::size_t c = 0; c < all.size(); ++c) countMismatches(f, path, {all[c]}, names[c]);
      // FAIL returns from this function, so the first bad rotation ends the check, later paths
      // included.
      FAIL() << mathPathName(path) << ", rotated by " << shift;
    }
  }
}

TEST(MathPath, PowersOfTwoMatchFdlibmAtEverySpecialValueAndEdge) {
  const double minSub = std::numeric_limits<double>::denorm_min();
  const double minNormal = std::numeric_limits<double>::min();
  const double two31 = 2147483648.0;
  // Many edges follow the range of the result: 2^-1022 is the smallest normal double, 2^-1074 the
  // smallest subnormal, and 2^1024 overflows. 2^-1074.5 is about 0.71 of the smallest subnormal
  // and rounds up to it; 2^-1075 is exactly half of it and, as a tie, goes to 0. From 2^31 on, y
  // no longer fits a signed 32-bit integer. The two envelope values are 240/256 = 0.9375 and
  // -3824/256 = -14.9375.
  struct Case {
    const char* name;
    double y;
  } const kCases[] = {
      {"+0", 0.0},
      {"-0", -0.0},
      {"smallest subnormal", minSub},
      {"-smallest subnormal", -minSub},
      {"largest subnormal", down(minNormal)},
      {"smallest normal", minNormal},
      {"-smallest normal", -minNormal},
      {"1", 1.0},
      {"-1", -1.0},
      {"2", 2.0},
      {"0.5", 0.5},
      {"just above 0.5", up(0.5)},
      {"just below 0.5", down(0.5)},
      {"-0.5", -0.5},
      {"just beyond -0.5", down(-0.5)},
      {"just within -0.5", up(-0.5)},
      {"just above 1", up(1.0)},
      {"just below 1", down(1.0)},
      {"-2", -2.0},
      {"3, low word 0", 3.0},
      {"a half to round: 2.5", 2.5},
      {"a half to round: -2.5", -2.5},
      {"a half to round: 1000.5", 1000.5},
      {"just below a half", down(7.5)},
      {"just above a half", up(-7.5)},
      {"low word all ones", std::bit_cast<double>(0x4012ffffffffffffull)},
      {"1020, the lanes' limit", 1020.0},
      {"just below 1020", down(1020.0)},
      {"-1020", -1020.0},
      {"1022", 1022.0},
      {"-1022", -1022.0},
      {"just beyond -1022", down(-1022.0)},
      {"-1022.5, subnormal", -1022.5},
      {"-1030, subnormal", -1030.0},
      {"1023", 1023.0},
      {"just below 1024", down(1024.0)},
      {"1024", 1024.0},
      {"just above 1024", up(1024.0)},
      {"1074", 1074.0},
      {"-1074", -1074.0},
      {"-1074.5", -1074.5},
      {"just within -1075", up(-1075.0)},
      {"-1075", -1075.0},
      {"just beyond -1075", down(-1075.0)},
      {"2000", 2000.0},
      {"-2000", -2000.0},
      {"2^31", two31},
      {"-2^31", -two31},
      {"just above 2^31", up(two31)},
      {"just below -2^31", down(-two31)},
      {"2^31 + 1", two31 + 1.0},
      {"2^64", 18446744073709551616.0},
      {"largest double", std::numeric_limits<double>::max()},
      {"-largest double", -std::numeric_limits<double>::max()},
      {"+inf", kInf},
      {"-inf", -kInf},
      {"NaN", kNaN},
      {"-NaN", -kNaN},
      {"signalling NaN", std::numeric_limits<double>::signaling_NaN()},
      {"an envelope's peak", (4064.0 - 3824) / 256},
      {"an envelope at rest", (0.0 - 3824) / 256},
  };
  // The two lists stay parallel, index by index; expectEveryLaneMatches relies on that to name a
  // value.
  std::vector<double> all;
  std::vector<const char*> names;
  for (const Case& c : kCases) {
    all.push_back(c.y);
    names.push_back(c.name);
    // The single-value kPow2 is held to the same results before the values go through the batches.
    const double expected = fdlibm_pow(2, c.y);
    EXPECT_TRUE(sameResult(kPow2(c.y), expected))
        << c.name << ": kPow2 gave " << hex(kPow2(c.y)) << ", expected " << hex(expected);
  }
  expectEveryLaneMatches(kPow2Function, all, names.data());
}

TEST(MathPath, PowersOfTwoMatchFdlibmOnRandomArguments) {
  std::mt19937_64 random(0x5eed2u);
  std::uniform_real_distribution<double> narrow(-20, 20), wide(-1100, 1100);
  std::uniform_int_distribution<uint64_t> anyBits;
  std::uniform_int_distribution<int> exponent(-1074, -900);
  const auto draw = [&](int kind) {
    switch (kind) {
      case 0: return narrow(random);
      case 1: return wide(random);
      // Random bits spread evenly over the exponents, so huge and tiny arguments turn up alike,
      // and about 1 in 2048 is infinite or NaN.
      case 2: return std::bit_cast<double>(anyBits(random));
      default: {
        // m lies within 1, so the argument is at most 2^-900 in size and often subnormal; 2 to
        // such a power rounds to 1.
        const double m = narrow(random) / 20;
        return std::ldexp(m, exponent(random));
      }
    }
  };
  const char* const kKinds[] = {"uniform in +-20", "uniform in +-1100", "any bit pattern", "near 0"};
  // A multiple of 8, so vectors of four or eight doubles leave no tail here; the rotated special
  // values bring the tail in.
  constexpr int kPerKind = 750000;
  for (int kind = 0; kind < 4; ++kind) {
    // Drawn outside the path loop, so all paths get the same arguments.
    std::vector<double> y(kPerKind);
    for (double& v : y) v = draw(kind);
    for (MathPath path : kPaths) {
      // the reference path is fdlibm's pow itself
      if (path == MathPath::Reference || !mathPathSupported(path)) continue;
      EXPECT_EQ(countMismatches(kPow2Function, path, y, kKinds[kind]), 0) << mathPathName(path) << ", " << kKinds[kind];
    }
  }
}

TEST(MathPath, SinesMatchFdlibmAtEverySpecialValueAndEdge) {
  const auto withHigh = [](uint32_t high, uint32_t low) {
    return std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low);
  };
  const double pio2 = 1.5707963267948966;
  // Several cases are named for a high word because fdlibm picks its branches mostly by the upper
  // 32 bits. 0x3fe921fb with all low bits set is slightly above pi/4 yet shares its high word;
  // 0x3ff921fb with a low word of 0 is slightly below pi/2. 31 pi/2 is about 48.69, so it already
  // lies beyond the 48 of the cases after it.
  struct Case {
    const char* name;
    double x;
  } const kCases[] = {
      {"+0", 0.0},
      {"-0", -0.0},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
      {"2^-28", std::ldexp(1.0, -28)},
      {"-2^-27", -std::ldexp(1.0, -27)},
      {"just below 2^-27", down(std::ldexp(1.0, -27))},
      {"0.3", 0.3},
      {"pi/4's high word", withHigh(0x3fe921fb, 0xffffffff)},
      {"just past pi/4's high word", withHigh(0x3fe921fc, 0)},
      {"-pi/4", -0.7853981633974483},
      {"1", 1.0},
      {"pi/2, near: one round is not enough", pio2},
      {"-pi/2", -pio2},
      {"pi/2's high word, other low word", withHigh(0x3ff921fb, 0)},
      {"just below 3pi/4's high word", withHigh(0x4002d97b, 0xffffffff)},
      {"3pi/4's high word", withHigh(0x4002d97c, 0)},
      {"-3pi/4", -2.356194490192345},
      {"pi", 3.141592653589793},
      {"-pi", -3.141592653589793},
      {"2pi", 6.283185307179586},
      {"just below 2pi", down(6.283185307179586)},
      {"5pi/2", 7.853981633974483},
      {"10", 10.0},
      {"-10", -10.0},
      {"31 pi/2", 31 * pio2},
      {"just below 48", down(48.0)},
      {"48, beyond the lanes", 48.0},
      {"-48", -48.0},
      {"1e6", 1e6},
      {"2^19 pi/2, the medium limit", 823549.6654362433},
      {"1e22", 1e22},
      {"largest double", std::numeric_limits<double>::max()},
      {"+inf", kInf},
      {"-inf", -kInf},
      {"NaN", kNaN},
  };
  std::vector<double> all;
  std::vector<const char*> names;
  for (const Case& c : kCases) {
    all.push_back(c.x);
    names.push_back(c.name);
  }
  expectEveryLaneMatches(kSinFunction, all, names.data());
}

TEST(MathPath, SinesMatchFdlibmOnRandomArguments) {
  std::mt19937_64 random(0x51e5u);
  std::uniform_real_distribution<double> turn(-7, 7), wide(-60, 60), offset(-1e-9, 1e-9);
  std::uniform_int_distribution<uint64_t> anyBits;
  std::uniform_int_distribution<int> quarter(-40, 40);
  const char* const kKinds[] = {"uniform in +-7", "uniform in +-60", "near a multiple of pi/2", "any bit pattern"};
  constexpr int kPerKind = 500000;
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<double> x(kPerKind);
    for (double& v : x) {
      switch (kind) {
        case 0: v = turn(random); break;
        case 1: v = wide(random); break;
        // Near a multiple of pi/2 the range reduction cancels almost all leading digits: with a
        // quarter of 2 the argument is within about 1e-9 of pi, and its sine is just as small. 40
        // quarters reach about 62.8, past the 48 in the table above.
        case 2: v = quarter(random) * 1.5707963267948966 + offset(random); break;
        default: v = std::bit_cast<double>(anyBits(random));
      }
    }
    // Just the two vector paths; the special values above check sines on Scalar and Reference.
    for (MathPath path : {MathPath::Avx2, MathPath::Avx512}) {
      if (!mathPathSupported(path)) continue;
      EXPECT_EQ(countMismatches(kSinFunction, path, x, kKinds[kind]), 0) << mathPathName(path) << ", " << kKinds[kind];
    }
  }
}

TEST(MathPath, FastestPathRunsHere) {
  // The path named fastest must be one this CPU can run, so that a caller can take it without
  // asking mathPathSupported first.
  EXPECT_TRUE(mathPathSupported(fastestMathPath()));
  EXPECT_TRUE(mathPathSupported(MathPath::Scalar));
}

}  // namespace
