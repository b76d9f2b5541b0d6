#include "documents/wp51/format/wp_units.h"

#include <math.h>

int32_t WpUnitsToFixed(int32_t units) {
  return static_cast<int32_t>(static_cast<int16_t>(units) * 65536.0 / kWpUnitsPerPoint);
}

int32_t FixedToWpUnits(int32_t fixed) {
  // Rounded to the nearest unit: 72 points are 1200 units, not 1199.
  return static_cast<int32_t>(floor(fixed / 65536.0 * kWpUnitsPerPoint + 0.5));
}

int32_t FixedToWpPosition(int32_t fixed) {
  int32_t units = FixedToWpUnits(fixed);
  return units < 0 ? 0 : units > kWpMaxPositionUnits ? kWpMaxPositionUnits : units;
}
