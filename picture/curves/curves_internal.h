// What the curve routines share among themselves.
#pragma once

#include <stdint.h>

// EllipseOrdinate in 64 bits, before the result is kept to 16 bits.
int64_t EllipseHalfChord(int64_t v, int64_t a, int64_t b, int64_t c);

// A point array holds at most this many points: its count is 16-bit.
constexpr int32_t kMaxCurvePoints = 32767;
