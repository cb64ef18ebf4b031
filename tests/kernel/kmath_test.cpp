/*
 * Holds the kernel's power, sine and cosine to fdlibm's results bit for bit. One test replays a
 * text file of stored arguments and results, a second pins the special cases of pow in a table,
 * and a third compares powers taken through a prepared base with fdlibm's own pow. Doubles stand
 * in the data file as 64-bit patterns, so no decimal conversion can round them. The first test
 * needs the environment variable LYRANE_TEST_DATA to name the data directory; without it that test
 * fails rather than being skipped.
 */
#include "kmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>
#include <limits>
#include <sstream>
#include <string>

#include "double_bits.h"

// Declared by hand, and a C name carries no parameter types, so the linker would not notice if
// this stopped matching the definition.
extern "C" double fdlibm_pow(double x, double y);

namespace {

using namespace ostra::kernel;
using namespace ostra::kernel::fixture;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct VectorCounts {
  int sin = 0, cos = 0, pow = 0;
};

// Checks every line of the golden file, returns how many of each it held.
VectorCounts checkVectors(int& failures) {
  VectorCounts counts;
  const char* dir = std::getenv("LYRANE_TEST_DATA");
  if (dir == nullptr) {
    ADD_FAILURE() << "LYRANE_TEST_DATA is not set";
    return counts;
  }
  const std::string path = std::string(dir) + "/fdlibm_vectors.txt";
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return counts;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string fn;
    std::uint64_t a = 0, b = 0, c = 0;
    // Two hex bit patterns follow the name: argument and result for sin and cos, both arguments
    // for pow, whose result comes third. std::hex stays set on the stream, so c is read as hex
    // too.
    fields >> fn >> std::hex >> a >> b;
    const bool isPow = fn == "pow";
    if (isPow) fields >> c;
    // The stream is checked after the optional third field, so a pow line with just two numbers is
    // rejected as well. A bad line adds to failures but to none of the counts.
    if (fields.fail() || !(isPow || fn == "sin" || fn == "cos")) {
      ADD_FAILURE() << path << ":" << lineNo << ": bad line '" << line << "'";
      ++failures;
      continue;
    }
    const double x = std::bit_cast<double>(a);
    const double y = std::bit_cast<double>(b);
    double expected = 0.0, actual = 0.0;
    if (isPow) {
      expected = std::bit_cast<double>(c);
      actual = kPow(x, y);
      // Counted before the comparison, so the counts tell how many lines ran, not how many passed.
      ++counts.pow;
    } else if (fn == "sin") {
      expected = y;
      actual = kSin(x);
      ++counts.sin;
    } else {
      expected = y;
      actual = kCos(x);
      ++counts.cos;
    }
    if (!sameResult(actual, expected)) {
      // a broken build fails every line; the first few say enough
      if (++failures <= 20) {
        ADD_FAILURE() << path << ":" << lineNo << ": " << fn << "(" << hex(x)
                      << (isPow ? ", " + hex(y) : std::string()) << ") gave " << hex(actual)
                      << ", expected " << hex(expected);
      }
    }
  }
  return counts;
}

TEST(KMath, MatchesGoldenVectorsBitForBit) {
  int failures = 0;
  const VectorCounts counts = checkVectors(failures);
  EXPECT_EQ(failures, 0);
  // guards against a truncated or empty file passing silently
  EXPECT_GT(counts.sin, 800);
  EXPECT_GT(counts.cos, 800);
  EXPECT_GT(counts.pow, 800);
}

TEST(KMath, PowSpecialRules) {
  const double two31 = 2147483648.0;
  // These are fdlibm's rules, not those of C's pow, which gives 1 for 1^NaN and for -1^inf. The
  // large exponents ask whether a whole number beyond 32 bits is odd: 2^31+1 is odd and keeps the
  // minus sign, 2^31+2 and 2^53 are even and lose it.
  struct Case {
    const char* name;
    double x, y, expected;
  } const kCases[] = {
      {"NaN^+0 is 1", kNaN, 0.0, 1.0},
      {"NaN^-0 is 1", kNaN, -0.0, 1.0},
      {"inf^-0 is 1", kInf, -0.0, 1.0},
      {"1^NaN is NaN", 1.0, kNaN, kNaN},
      {"NaN^1 is NaN", kNaN, 1.0, kNaN},
      {"1^inf is NaN", 1.0, kInf, kNaN},
      {"1^-inf is NaN", 1.0, -kInf, kNaN},
      {"-1^inf is NaN", -1.0, kInf, kNaN},
      {"-1^-inf is NaN", -1.0, -kInf, kNaN},
      {"1^finite is 1", 1.0, 1e300, 1.0},
      {"negative base, fractional exponent", -8.0, 1.0 / 3.0, kNaN},
      {"-0^-odd is -inf", -0.0, -3.0, -kInf},
      {"-2^(2^31+1) overflows negative", -2.0, two31 + 1.0, -kInf},
      {"-0.5^(2^33+1) underflows to -0", -0.5, 8589934593.0, -0.0},
      {"-2^(2^40+1) overflows negative", -2.0, 1099511627777.0, -kInf},
      {"-2^(2^31+2) is even", -2.0, two31 + 2.0, kInf},
      {"-2^2^53 is even", -2.0, 9007199254740992.0, kInf},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(sameResult(kPow(c.x, c.y), c.expected))
        << c.name << ": gave " << hex(kPow(c.x, c.y)) << ", expected " << hex(c.expected);
  }
}

TEST(KMath, PowOfAPreparedBaseMatchesFdlibm) {
  // The low word is 0, so the result lands exactly on a high-word boundary.
  const auto withHigh = [](uint32_t high) { return std::bit_cast<double>(static_cast<uint64_t>(high) << 32); };
  struct Case {
    const char* name;
    double x;
  } const kCases[] = {
      {"2", 2.0},
      {"1.5", 1.5},
      {"the LFO's largest pitch base", 1 + 0.25 * 99 / 99},
      {"just above 1", std::nextafter(1.0, 2.0)},
      {"just below 1", std::nextafter(1.0, 0.0)},
      {"at the sqrt(3/2) split", withHigh(0x3ff3988e)},
      {"past the sqrt(3/2) split", withHigh(0x3ff3988f)},
      {"below the sqrt(3) split", withHigh(0x3ffbb679)},
      {"at the sqrt(3) split", withHigh(0x3ffbb67a)},
      {"10", 10.0},
      {"0.3", 0.3},
      {"1e300", 1e300},
      {"a subnormal", 1e-310},
      {"1, pow's own branch", 1.0},
      {"0", 0.0},
      {"-2", -2.0},
      {"inf", kInf},
      {"NaN", kNaN},
  };
  const double kYs[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, -0.5, 3.0, 0.7, -0.3, 1e-300, 1023.5, -1074.25,
                        2147483648.0, 1e10, kInf, -kInf, kNaN};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1), wide(-1100, 1100);
  for (const Case& c : kCases) {
    const PowBase base = kPowBase(c.x);
    std::vector<double> ys(std::begin(kYs), std::end(kYs));
    // Odd draws are scaled by the base, or nearly all powers of a large base would overflow: for 2
    // the divisor is 2 and y stays within 550, for 1e300 it is about 997.6 and y stays within
    // about 1.1. For 0 and inf the divisor is infinite and y becomes a zero; for -2 and NaN, log2
    // gives NaN and so y is NaN.
    for (int k = 0; k < 20000; ++k) ys.push_back(k % 2 == 0 ? unit(random) : wide(random) / std::fabs(std::log2(c.x) + 1));
    int failures = 0;
    for (double y : ys) {
      // The whole || chain is the condition of the ?:. In these NaN and 1^inf cases kPow is the
      // yardstick, so the test asks that both ways to a power agree.
      const double expected = std::isnan(y) || (std::isinf(y) && c.x == 1) || std::isnan(c.x) ? kPow(c.x, y)
                                                                                               : fdlibm_pow(c.x, y);
      if (!sameResult(kPowOf(base, y), expected) && ++failures <= 5)
        ADD_FAILURE() << c.name << ": ^" << hex(y) << " gave " << hex(kPowOf(base, y)) << ", expected " << hex(expected);
    }
    EXPECT_EQ(failures, 0) << c.name;
  }
}

}  // namespace
