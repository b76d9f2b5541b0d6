// Integer conversions shared by the curve and transform routines. Geometry
// is computed in reals or 64-bit integers and brought back by truncation
// toward zero; a coordinate is then kept to the 16 (or 32) bits of the
// field that holds it. Out-of-range and NaN reals never reach an undefined
// conversion.
#pragma once

#include <stdint.h>

// trunc(v) as a 64-bit integer; NaN gives 0, values beyond the range the
// nearest end of it.
inline int64_t TruncToInt64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.0e18) return INT64_C(9000000000000000000);
  if (v <= -9.0e18) return -INT64_C(9000000000000000000);
  return static_cast<int64_t>(v);
}

// The low 16 bits as a signed value, as a 16-bit field stores them.
inline int16_t Keep16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The low 32 bits as a signed value.
inline int32_t Keep32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

inline int16_t TruncTo16(double v) { return Keep16(TruncToInt64(v)); }
inline int32_t TruncTo32(double v) { return Keep32(TruncToInt64(v)); }
