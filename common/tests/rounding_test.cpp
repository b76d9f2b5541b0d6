// Rounding halves away from zero: the same integers as lround, on the
// halves, just either side of them and far out.
#include "common/rounding.h"

#include <gtest/gtest.h>
#include <math.h>

namespace {

TEST(RoundHalfAway, GivesWhatLroundGives) {
  const double values[] = {0,       0.5,        -0.5,      1.5,        -1.5,       2.5,        0.49999999999999994,
                           -0.49999999999999994, 1e-300, 65535.5,    -65535.5,   32767.499999, 2147483646.5,
                           -2147483647.5, 123456.75, -0.75,    nextafter(0.5, 0), nextafter(-2.5, 0)};
  for (double v : values) EXPECT_EQ(RoundHalfAway(v), lround(v)) << v;
  for (int i = -100000; i <= 100000; ++i) {
    const double v = i / 64.0;
    ASSERT_EQ(RoundHalfAway(v), lround(v)) << v;
  }
}

}  // namespace
