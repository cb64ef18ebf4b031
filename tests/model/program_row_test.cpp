/*
 * Checks the mapping of a normalized value to a program row: 0..1 is scaled by 63 and rounded, so
 * 0.5 gives 31.5 and then row 32. Anything outside that range, negatives included, is expected on
 * row 63, and NaN gives -1.
 */
#include "model/program_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostra {
namespace {

TEST(ProgramRow, ConvertsNormalizedValuesWithoutOverflow) {
  struct Case {
    const char* name;
    double value;
    int32_t row;
  } const kCases[] = {
      {"zero", 0.0, 0},
      {"one step", 1.0 / 63, 1},
      {"half rounds away from zero", 0.5, 32},
      {"one", 1.0, 63},
      {"negative", -0.25, 63},
      {"tiny negative", -1e-9, 63},
      {"above one", 2.0, 63},
      {"huge", 1e300, 63},
      {"infinite", std::numeric_limits<double>::infinity(), 63},
      {"minus infinite", -std::numeric_limits<double>::infinity(), 63},
      {"nan", std::nan(""), -1},
  };
  for (const Case& c : kCases) EXPECT_EQ(programRowForValue(c.value), c.row) << c.name;
}

} // namespace
} // namespace ostra
