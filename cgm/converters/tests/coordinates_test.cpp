// The shared geometry: fixed point to integers, rotation, point lists,
// arc points and the angle between lines.
#include <gtest/gtest.h>
#include <math.h>

#include "cgm/converters/arrowhead.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/point_list.h"

namespace {

TEST(CgmCoordinates, FixedToIntDividesBy65535AndRoundsHalvesAway) {
  struct Case {
    int32_t fixed;
    int16_t value;
  } cases[] = {
      {100 * 65536, 100}, {6586368, 101},  {-6586368, -101}, {0, 0},          {32767 * 65536, 32767},
      {65535 / 2, 0},     {65535 / 2 + 1, 1}, {-(65535 / 2) - 1, -1}, {-32767 * 65536, -32767},
      // Past 16 bits the value is held at the end, the same either way,
      // never wrapped.
      {INT32_MAX, 32767}, {INT32_MIN, -32767},
  };
  for (const Case& c : cases) EXPECT_EQ(FixedToInt(c.fixed), c.value) << c.fixed;
  EXPECT_EQ(Trunc32(NAN), 0);
  EXPECT_EQ(Trunc32(1e300), INT32_MAX);
  EXPECT_EQ(Trunc32(-3.7), -3);
}

TEST(CgmCoordinates, RotationAboutACentre) {
  CgmPoint p = {110, 50};
  RotateAboutBoxCentre({100, 50}, &p, static_cast<int32_t>(lround(M_PI * 65535)));
  EXPECT_EQ(p.x, 90);
  EXPECT_EQ(p.y, 50);
  CgmPoint q = {3, 4};
  RotateAboutBoxCentre({3, 4}, &q, 123456);
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(q.y, 4);
}

TEST(CgmPointList, AppendDropsARepeatedJoin) {
  PointList list;
  const CgmPoint first[2] = {{0, 0}, {5, 5}};
  const CgmPoint second[2] = {{5, 5}, {9, 9}};
  ASSERT_EQ(list.Append(first, 2), 0);
  ASSERT_EQ(list.Append(second, 2), 0);
  EXPECT_EQ(list.count(), 3);
  ASSERT_EQ(list.AppendAll(second, 1), 0);
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.Reserve(kMaxPoints + 1), CGM_NO_MEMORY);
  EXPECT_EQ(list.count(), 4);
}

TEST(CgmPointList, ArcPoints) {
  // A quarter circle of radius 10: 8 steps (radius - 2), 9 points, exact at
  // the quarter angles.
  PointList quarter;
  ASSERT_EQ(CircularArcPoints(0, 0, 10, 0, 90, 0, &quarter), 0);
  ASSERT_EQ(quarter.count(), 9);
  EXPECT_EQ(quarter[0].x, 10);
  EXPECT_EQ(quarter[0].y, 0);
  EXPECT_EQ(quarter[8].x, 0);
  EXPECT_EQ(quarter[8].y, 10);
  // From 270 to 90 sweeps through 0 (the short way round is not taken).
  PointList half;
  ASSERT_EQ(CircularArcPoints(0, 0, 20, 270, 90, 4, &half), 0);
  ASSERT_EQ(half.count(), 5);
  EXPECT_EQ(half[0].y, -20);
  EXPECT_EQ(half[2].x, 20);
  EXPECT_EQ(half[4].y, 20);
  // Degrees become radians by 0.017453292, a hair under pi / 180, and the
  // components are truncated: a point straight down falls a unit short.
  EXPECT_EQ(PointAtAngle({5, 5}, 10, 90).x, 5);
  EXPECT_EQ(PointAtAngle({5, 5}, 10, 90).y, 14);
  EXPECT_EQ(PointAtAngle({5, 5}, 10, -90).y, -4);
  EXPECT_EQ(PointAtAngle({5, 5}, 10, 180).x, -4);
}

TEST(CgmArrowheads, AngleBetweenLines) {
  EXPECT_NEAR(VectorAngle(0, 1, 1, 0), M_PI / 2, 1e-6);
  EXPECT_NEAR(VectorAngle(0, 1, 0, 2), 0, 1e-6);
  EXPECT_NEAR(VectorAngle(0, 1, 1, -1), M_PI / 4, 1e-6);
  EXPECT_EQ(VectorAngle(0, 0, 1, 1), 0);
}

}  // namespace
