#include "wp51/format/wp_units.h"

int32_t WpUnitsToFixed(int32_t units) {
  return static_cast<int32_t>(static_cast<int16_t>(units) * 65536.0 / kWpUnitsPerPoint);
}

int32_t FixedToWpUnits(int32_t fixed) {
  double scaled = fixed * kWpUnitsPerPoint + 0.5;
  // The product is a 16.16 number of units; clamp it before it becomes one.
  if (scaled >= 2147483647.0) scaled = 2147483647.0;
  if (scaled <= -2147483648.0) scaled = -2147483648.0;
  return static_cast<int32_t>(scaled) >> 16;
}
