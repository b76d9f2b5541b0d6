// WordPerfect measures in units of 1/1200 inch; the host in 16.16 points.
// 1200 units an inch over 72 points an inch: 50/3 units a point.
#pragma once

#include <stdint.h>

// Units (taken as a signed 16-bit number) to 16.16 points, rounded to the
// nearest 1/65536 point.
int32_t WpUnitsToFixed(int32_t units);

// 16.16 points to units, rounded to the nearest unit.
int32_t FixedToWpUnits(int32_t fixed);

// The largest position a file holds that reads back: positions are u16 in
// the file, but readers take them as signed 16-bit numbers.
inline constexpr int32_t kWpMaxPositionUnits = 0x7FFF;

// 16.16 points to a position in units, from 0 to kWpMaxPositionUnits.
int32_t FixedToWpPosition(int32_t fixed);
