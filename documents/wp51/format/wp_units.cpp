#include "documents/wp51/format/wp_units.h"

namespace {

// A point is 50/3 units exactly: 16.16 points are units x 3 x 65536 / 50.
constexpr int64_t kFixedPerUnitNumerator = 3 * 65536;
constexpr int64_t kFixedPerUnitDenominator = 50;

// n / d rounded to the nearest whole number, halves upwards (d > 0).
int64_t DivideRounded(int64_t n, int64_t d) {
  int64_t twice = 2 * n + d;
  int64_t q = twice / (2 * d);
  return (twice % (2 * d) != 0 && twice < 0) ? q - 1 : q;
}

}  // namespace

int32_t WpUnitsToFixed(int32_t units) {
  // Exact arithmetic, so that a value read and written back is the same
  // number of units and reads the same (396 points, not 396.00002).
  return static_cast<int32_t>(
      DivideRounded(static_cast<int64_t>(static_cast<int16_t>(units)) * kFixedPerUnitNumerator, kFixedPerUnitDenominator));
}

int32_t FixedToWpUnits(int32_t fixed) {
  // Rounded to the nearest unit: 72 points are 1200 units, not 1199.
  return static_cast<int32_t>(
      DivideRounded(static_cast<int64_t>(fixed) * kFixedPerUnitDenominator, kFixedPerUnitNumerator));
}

int32_t FixedToWpPosition(int32_t fixed) {
  int32_t units = FixedToWpUnits(fixed);
  return units < 0 ? 0 : units > kWpMaxPositionUnits ? kWpMaxPositionUnits : units;
}
