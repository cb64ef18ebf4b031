/*
 * Spaces the factory rows evenly over 0..1 and maps a value to its nearest row and back, so valid
 * rows survive the round trip.
 */
#include "model/program_row.h"

#include "model/factory_presets.h"

#include <cmath>

namespace ostra {

namespace {
constexpr uint32_t kLastRow = OSTRA_FACTORY_PRESET_COUNT - 1;
} // namespace

int32_t programRowForValue(double value) {
  if (std::isnan(value)) return -1;
  if (value < 0) return static_cast<int32_t>(kLastRow); // the unsigned wrap lands past the end
  // Halves round up: with 64 rows, 0.5 gives 31.5 and so row 32.
  const double row = std::round(value * static_cast<double>(kLastRow));
  // The bound is tested before the cast, because converting infinity or a huge double to int32_t
  // is undefined.
  return row >= kLastRow ? static_cast<int32_t>(kLastRow) : static_cast<int32_t>(row);
}

double programValueForRow(uint32_t row) { return static_cast<double>(row) / static_cast<double>(kLastRow); }

} // namespace ostra
