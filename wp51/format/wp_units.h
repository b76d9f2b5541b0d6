// WordPerfect measures in units of 1/1200 inch; the host in 16.16 points.
// 1200 units an inch over 72 points an inch: 16.666666 units a point.
#pragma once

#include <stdint.h>

inline constexpr double kWpUnitsPerPoint = 16.666666;

// Units (taken as a signed 16-bit number) to 16.16 points, truncated.
int32_t WpUnitsToFixed(int32_t units);

// 16.16 points to units, rounded to the nearest unit.
int32_t FixedToWpUnits(int32_t fixed);
