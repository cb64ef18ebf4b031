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

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr MathPath kPaths[] = {MathPath::Reference, MathPath::Scalar, MathPath::Avx2, MathPath::Avx512};

double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

// The first few arguments where the path differs from fdlibm's pow(2, y);
// returns how many differ, into a second array and in place.
int countMismatches(MathPath path, const std::vector<double>& y, const char* what) {
  std::vector<double> out(y.size()), inPlace(y);
  pow2Batch(path, y.data(), out.data(), static_cast<int>(y.size()));
  pow2Batch(path, inPlace.data(), inPlace.data(), static_cast<int>(y.size()));
  int failures = 0;
  for (std::size_t c = 0; c < y.size(); ++c) {
    const double expected = fdlibm_pow(2, y[c]);
    for (const std::vector<double>* result : {&out, &inPlace}) {
      const double actual = (*result)[c];
      if (!sameResult(actual, expected) && ++failures <= 5)
        ADD_FAILURE() << mathPathName(path) << ", " << what << ": 2^" << hex(y[c]) << " gave " << hex(actual)
                      << ", expected " << hex(expected) << (result == &out ? "" : " (in place)");
    }
  }
  return failures;
}

TEST(MathPath, PowersOfTwoMatchFdlibmAtEverySpecialValueAndEdge) {
  const double minSub = std::numeric_limits<double>::denorm_min();
  const double minNormal = std::numeric_limits<double>::min();
  const double two31 = 2147483648.0;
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
  std::vector<double> all;
  for (const Case& c : kCases) {
    all.push_back(c.y);
    const double expected = fdlibm_pow(2, c.y);
    EXPECT_TRUE(sameResult(kPow2(c.y), expected))
        << c.name << ": kPow2 gave " << hex(kPow2(c.y)) << ", expected " << hex(expected);
  }
  for (MathPath path : kPaths) {
    if (!mathPathSupported(path)) {
      std::printf("%s: not on this CPU\n", mathPathName(path));
      continue;
    }
    // every value in every lane: the batch shifted by 0 to 7, with a short tail
    for (std::size_t shift = 0; shift < 8; ++shift) {
      std::vector<double> y(all.begin() + static_cast<std::ptrdiff_t>(shift), all.end());
      y.insert(y.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shift));
      const int failures = countMismatches(path, y, "special values");
      for (std::size_t c = 0; c < y.size() && failures > 0; ++c) {
        const Case& k = kCases[(c + shift) % all.size()];
        std::vector<double> one{k.y};
        EXPECT_EQ(countMismatches(path, one, k.name), 0) << k.name;
      }
      ASSERT_EQ(failures, 0) << mathPathName(path) << ", shifted by " << shift;
    }
  }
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
      case 2: return std::bit_cast<double>(anyBits(random));
      default: {
        const double m = narrow(random) / 20;
        return std::ldexp(m, exponent(random));
      }
    }
  };
  const char* const kKinds[] = {"uniform in +-20", "uniform in +-1100", "any bit pattern", "near 0"};
  constexpr int kPerKind = 750000;
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<double> y(kPerKind);
    for (double& v : y) v = draw(kind);
    for (MathPath path : kPaths) {
      // the reference path is fdlibm's pow itself
      if (path == MathPath::Reference || !mathPathSupported(path)) continue;
      EXPECT_EQ(countMismatches(path, y, kKinds[kind]), 0) << mathPathName(path) << ", " << kKinds[kind];
    }
  }
}

TEST(MathPath, FastestPathRunsHere) {
  EXPECT_TRUE(mathPathSupported(fastestMathPath()));
  EXPECT_TRUE(mathPathSupported(MathPath::Scalar));
}

}  // namespace
