// The long differential run of the kernel's vector math: every math path this
// CPU has against fdlibm's pow(2, y) and sin(x), on random arguments of four
// kinds each, until the count or the time runs out. Exit status 1 on any
// difference. Usage: kmath_sweep [--count N] [--seconds S] [--seed X]
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "math_path.h"

extern "C" double fdlibm_pow(double x, double y);
extern "C" double fdlibm_sin(double x);

namespace {

using ostra::kernel::MathPath;

// any NaN matches any NaN; everything else bit for bit
bool same(double a, double b) {
  return std::isnan(b) ? std::isnan(a) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// exponents: uniform in +-20, uniform in +-1100, any bit pattern, near 0
double drawExponent(std::mt19937_64& random, uint64_t kind) {
  switch (kind % 4) {
    case 0: return std::uniform_real_distribution<double>(-20, 20)(random);
    case 1: return std::uniform_real_distribution<double>(-1100, 1100)(random);
    case 2: return std::bit_cast<double>(random());
    default: {
      const double m = std::uniform_real_distribution<double>(-1, 1)(random);
      return std::ldexp(m, std::uniform_int_distribution<int>(-1074, -900)(random));
    }
  }
}

// sine arguments: uniform in +-7, uniform in +-60, near a multiple of pi/2, any bit pattern
double drawAngle(std::mt19937_64& random, uint64_t kind) {
  switch (kind % 4) {
    case 0: return std::uniform_real_distribution<double>(-7, 7)(random);
    case 1: return std::uniform_real_distribution<double>(-60, 60)(random);
    case 2:
      return std::uniform_int_distribution<int>(-40, 40)(random) * 1.5707963267948966 +
             std::uniform_real_distribution<double>(-1e-9, 1e-9)(random);
    default: return std::bit_cast<double>(random());
  }
}

struct Function {
  const char* name;
  void (*batch)(MathPath, const double*, double*, int);
  double (*fdlibm)(double);
  double (*draw)(std::mt19937_64&, uint64_t);
};

const Function kFunctions[] = {
    {"2^", ostra::kernel::pow2Batch, [](double y) { return fdlibm_pow(2, y); }, drawExponent},
    {"sin ", ostra::kernel::sinBatch, fdlibm_sin, drawAngle},
};

}  // namespace

int main(int argc, char** argv) {
  double count = 1e8;
  double seconds = 1e9;
  uint64_t seed = std::random_device{}();
  for (int a = 1; a + 1 < argc; a += 2) {
    if (std::strcmp(argv[a], "--count") == 0) count = std::atof(argv[a + 1]);
    else if (std::strcmp(argv[a], "--seconds") == 0) seconds = std::atof(argv[a + 1]);
    else if (std::strcmp(argv[a], "--seed") == 0) seed = std::strtoull(argv[a + 1], nullptr, 0);
    else {
      std::fprintf(stderr, "usage: %s [--count N] [--seconds S] [--seed X]\n", argv[0]);
      return 2;
    }
  }
  std::vector<MathPath> paths;
  for (MathPath p : {MathPath::Scalar, MathPath::Avx2, MathPath::Avx512})
    if (ostra::kernel::mathPathSupported(p)) paths.push_back(p);
  std::printf("kmath_sweep: seed %" PRIu64 ", paths:", seed);
  for (MathPath p : paths) std::printf(" %s", ostra::kernel::mathPathName(p));
  std::printf("\n");

  std::mt19937_64 random(seed);
  constexpr int kChunk = 1 << 16;
  std::vector<double> y(kChunk), expected(kChunk), out(kChunk);
  const auto start = std::chrono::steady_clock::now();
  uint64_t done = 0, mismatches = 0;
  for (uint64_t chunk = 0; static_cast<double>(done) < count; ++chunk) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    for (const Function& f : kFunctions) {
      for (int c = 0; c < kChunk; ++c) {
        y[c] = f.draw(random, chunk);
        expected[c] = f.fdlibm(y[c]);
      }
      for (MathPath p : paths) {
        f.batch(p, y.data(), out.data(), kChunk);
        for (int c = 0; c < kChunk; ++c) {
          if (same(out[c], expected[c])) continue;
          if (++mismatches <= 20)
            std::printf("%s: %s%a gave %a, expected %a\n", ostra::kernel::mathPathName(p), f.name, y[c], out[c],
                        expected[c]);
        }
      }
    }
    done += kChunk;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kmath_sweep: %" PRIu64 " arguments of each function on each path in %.1f s, %" PRIu64
              " mismatches\n", done, elapsed, mismatches);
  return mismatches == 0 ? 0 : 1;
}
