// The vector types and the block driver that the lane bodies share; included
// only by the files built for one instruction set each (kmath_lanes_*.cpp),
// so everything here has internal linkage.
#pragma once

#include <cstdint>

namespace ostra::kernel {
namespace {

// GCC vector extensions, lowered to the instructions of the including file.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  typedef int32_t W __attribute__((vector_size(16)));
  typedef double D __attribute__((vector_size(32)));
  typedef uint64_t U __attribute__((vector_size(32)));
  typedef int64_t I __attribute__((vector_size(32)));
};
template <>
struct Lanes<8> {
  typedef int32_t W __attribute__((vector_size(32)));
  typedef double D __attribute__((vector_size(64)));
  typedef uint64_t U __attribute__((vector_size(64)));
  typedef int64_t I __attribute__((vector_size(64)));
};

// Whole blocks of N; a tail of one or two lanes through the scalar function
// (a block's latency costs more there), a longer one through a padded block
// whose extra lanes hold an argument that no lane sends apart.
template <int N, void (*Block)(const double*, double*), double (*Scalar)(double)>
inline void lanesInBlocks(const double* in, double* out, int count) {
  int c = 0;
  for (; c + N <= count; c += N) Block(in + c, out + c);
  if (count - c <= 2) {
    for (; c < count; ++c) out[c] = Scalar(in[c]);
    return;
  }
  double tail[N], res[N];
  for (int l = 0; l < N; ++l) tail[l] = c + l < count ? in[c + l] : -1.5;
  Block(tail, res);
  for (int l = 0; c + l < count; ++l) out[c + l] = res[l];
}

}  // namespace
}  // namespace ostra::kernel
