// Rounding to the nearest integer with halves away from zero, as lround
// does, without its library call: the filters round every coordinate, and
// 32-bit glibc's lround is a slow software routine.
#pragma once

#include <stdint.h>

// lround(value) for |value| below 2^31; the caller keeps it in range. The
// difference between a value and its truncation is exact in a double, so
// the halves fall exactly as lround's.
inline int32_t RoundHalfAway(double value) {
  const int32_t whole = static_cast<int32_t>(value);
  const double rest = value - whole;
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}
