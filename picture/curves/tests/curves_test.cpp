#include "picture/curves/curves.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Every test starts and ends with an unlimited heap and checks that it
// leaves no block behind.
class CurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInSetMemoryLimit(SIZE_MAX);
    inUse_ = StandInMemoryInUse();
  }
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(StandInMemoryInUse(), inUse_) << "heap blocks left behind";
  }
  // The next allocation fails.
  static void ExhaustHeap() { StandInSetMemoryLimit(StandInMemoryInUse()); }

 private:
  size_t inUse_ = 0;
};

SymbolListOwner Make(uint8_t type) { return SymbolListOwner(AllocSymbol(type)); }

SymbolListOwner Box(int32_t l, int32_t t, int32_t r, int32_t b) {
  SymbolListOwner s = Make(SYM_ELLIPSE);
  s->fill.box.shapeRect = {l, t, r, b};
  return s;
}

SymbolListOwner Arc(uint8_t type, SymbolRect frame, SymbolPoint start, SymbolPoint end) {
  SymbolListOwner s = Make(type);
  s->fill.arc.arcFrame = frame;
  s->fill.arc.arcStart = start;
  s->fill.arc.arcEnd = end;
  return s;
}

SymbolListOwner Parabola(SymbolPoint p0, SymbolPoint p1, SymbolPoint p2) {
  SymbolListOwner s = Make(SYM_OPEN_PARABOLA);
  s->fill.parabola.control[0] = p0;
  s->fill.parabola.control[1] = p1;
  s->fill.parabola.control[2] = p2;
  return s;
}

SymbolListOwner Bezier(const Points& control, uint8_t type = SYM_OPEN_BEZIER) {
  SymbolListOwner s = Make(type);
  s->fill.poly.points = AllocPoints(static_cast<int32_t>(control.size()));
  s->fill.poly.pointCount = static_cast<int16_t>(control.size());
  for (size_t i = 0; i < control.size(); ++i)
    s->fill.poly.points[i] = {static_cast<int16_t>(control[i].first),
                              static_cast<int16_t>(control[i].second)};
  return s;
}

Points PointsOf(const Symbol* s) {
  Points out;
  for (int i = 0; i < s->fill.poly.pointCount; ++i)
    out.emplace_back(s->fill.poly.points[i].x, s->fill.poly.points[i].y);
  return out;
}

// ---- ellipses ---------------------------------------------------------------

TEST_F(CurvesTest, EllipseFrameTakesHalfAxesCentreAndStep) {
  struct Case {
    SymbolRect frame;
    int64_t a, b, cx, cy, step;
  } cases[] = {
      {{0, 0, 30, 14}, 15, 7, 15, 7, 2},
      {{0, 0, 200, 100}, 100, 50, 100, 50, 5},
      {{0, 0, 94, 62}, 47, 31, 47, 31, 3},
      {{0, 0, 58, 58}, 29, 29, 29, 29, 2},
      // Divisions truncate toward zero, also for negative sums.
      {{-10, -10, -4, -4}, 3, 3, -6, -6, 2},
      // No 32-bit overflow for the widest frames.
      {{INT32_MIN, 0, INT32_MAX, 0}, 2147483648LL, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    EllipseFrame e = EllipseFrameOf(c.frame);
    EXPECT_EQ(e.a, c.a);
    EXPECT_EQ(e.b, c.b);
    EXPECT_EQ(e.cx, c.cx);
    EXPECT_EQ(e.cy, c.cy);
    EXPECT_EQ(e.step, c.step);
  }
}

TEST_F(CurvesTest, EllipseOrdinateIsTheTruncatedHalfChord) {
  EXPECT_EQ(EllipseOrdinate(2, 15, 7, 7), 10);  // sqrt(110.2)
  EXPECT_EQ(EllipseOrdinate(7, 15, 7, 7), 15);  // at the centre's height
  EXPECT_EQ(EllipseOrdinate(0, 15, 7, 7), 0);   // on the top: q is 0
  EXPECT_EQ(EllipseOrdinate(-7, 15, 7, 7), -25);  // outside: -trunc(sqrt(-q))
  // A flat ellipse never divides by its zero height.
  EXPECT_EQ(EllipseOrdinate(5, 40, 0, 5), 40);
  EXPECT_EQ(EllipseOrdinate(6, 40, 0, 5), 0);
}

TEST_F(CurvesTest, EllipseToPolygonGivesThePointsOfTheWalk) {
  SymbolListOwner s = Box(0, 0, 30, 14);
  ASSERT_EQ(EllipseToPolygon(s.get()), ERR_OK);
  EXPECT_EQ(s->type, SYM_POLYGON_CLOSED);
  EXPECT_EQ(PointsOf(s.get()), (Points{{15, 0}, {25, 2}, {28, 4}, {29, 6}, {29, 8}, {28, 10},
                                       {25, 12}, {15, 14}, {5, 12}, {2, 10}, {1, 8}, {1, 6},
                                       {2, 4}, {5, 2}, {15, 0}}));
}

TEST_F(CurvesTest, EllipsePointCountsFollowTheStep) {
  struct Case {
    SymbolRect frame;
    int count;
  } cases[] = {
      {{0, 0, 200, 100}, 41},    // b 50, step 5, m 20
      {{0, 0, 100, 58}, 59},     // b 29: 2b + 1, the most
      {{0, 0, 100, 60}, 41},     // b 30: step 3
      {{0, 0, 100, 78}, 53},     // b 39: step 3, m 26
      {{0, 0, 30000, 30000}, 41},
      {{0, 0, 30, 1}, 3},        // b 1
      {{10, 20, 90, 20}, 1},     // zero height: b 0, one point, no division
      {{10, 10, 10, 50}, 41},    // zero width: a 0, every x on the centre
  };
  for (const Case& c : cases) {
    SymbolListOwner s = Box(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
    ASSERT_EQ(EllipseToPolygon(s.get()), ERR_OK);
    EXPECT_EQ(s->fill.poly.pointCount, c.count) << c.frame.right << "x" << c.frame.bottom;
  }
  SymbolListOwner line = Box(10, 10, 10, 50);
  ASSERT_EQ(EllipseToPolygon(line.get()), ERR_OK);
  for (auto [x, y] : PointsOf(line.get())) EXPECT_EQ(x, 10);
}

TEST_F(CurvesTest, EllipseWithoutMemoryStaysAnEllipse) {
  SymbolListOwner s = Box(0, 0, 30, 14);
  ExhaustHeap();
  EXPECT_EQ(EllipseToPolygon(s.get()), ERR_NO_MEMORY);
  EXPECT_EQ(s->type, SYM_ELLIPSE);
  EXPECT_EQ(s->fill.box.shapeRect.right, 30);
  EXPECT_EQ(s->fill.box.shapeRect.bottom, 14);
}

TEST_F(CurvesTest, RoutinesRefuseSymbolsOfAnotherLayout) {
  SymbolListOwner rect = Make(SYM_LINE);
  EXPECT_EQ(EllipseToPolygon(rect.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(ArcToPoints(rect.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(ClockwiseArcToPoints(rect.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(ParabolaToPolyline(rect.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(BezierToPolyline(rect.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(rect->type, SYM_LINE);
}

// ---- arcs ---------------------------------------------------------------------

const SymbolRect kFrame94 = {0, 0, 94, 62};

TEST_F(CurvesTest, ArcWithinOneQuadrantGivesTheGoldenPoints) {
  SymbolListOwner s = Arc(SYM_ARC, kFrame94, {94, 31}, {47, 0});
  ASSERT_EQ(ArcToPoints(s.get()), ERR_OK);
  EXPECT_EQ(s->type, SYM_POLYGON_OPEN);
  EXPECT_EQ(PointsOf(s.get()), (Points{{94, 31}, {93, 28}, {93, 25}, {91, 22}, {90, 19}, {88, 16},
                                       {85, 13}, {81, 10}, {76, 7}, {70, 4}, {58, 1}, {47, 0}}));
}

TEST_F(CurvesTest, ArcWalksOnThroughTheNextQuadrant) {
  SymbolListOwner s = Arc(SYM_ARC, kFrame94, {94, 31}, {0, 31});
  ASSERT_EQ(ArcToPoints(s.get()), ERR_OK);
  Points p = PointsOf(s.get());
  ASSERT_EQ(p.size(), 23u);
  EXPECT_EQ(p[11], std::make_pair(47, 0));  // the top, where quadrant 2 ends
  EXPECT_EQ(p[12], std::make_pair(47 - EllipseOrdinate(3, 47, 31, 31), 3));  // left side
  EXPECT_EQ(p.back(), std::make_pair(0, 31));
}

TEST_F(CurvesTest, NearlyFullArcCountsEachQuadrantByItself) {
  // One point more than the ellipse of its frame (59).
  SymbolListOwner s = Arc(SYM_ARC, {0, 0, 58, 58}, {58, 29}, {58, 30});
  ASSERT_EQ(ArcToPoints(s.get()), ERR_OK);
  EXPECT_EQ(s->fill.poly.pointCount, 60);
}

TEST_F(CurvesTest, ArcFromOrToTheCentreIsRefusedAndKept) {
  for (auto [start, end] : {std::pair<SymbolPoint, SymbolPoint>{{47, 31}, {0, 31}},
                            std::pair<SymbolPoint, SymbolPoint>{{94, 31}, {47, 31}}}) {
    for (auto flatten : {ArcToPoints, ClockwiseArcToPoints}) {
      SymbolListOwner s = Arc(SYM_CHORD, kFrame94, start, end);
      EXPECT_EQ(flatten(s.get()), ERR_BAD_FORMAT);
      EXPECT_EQ(s->type, SYM_CHORD);
      EXPECT_EQ(s->fill.arc.arcStart.x, start.x);
      EXPECT_EQ(s->fill.arc.arcFrame.right, 94);
    }
  }
}

TEST_F(CurvesTest, ArcWithoutMemoryStaysAnArc) {
  SymbolListOwner s = Arc(SYM_PIE, kFrame94, {94, 31}, {47, 0});
  ExhaustHeap();
  EXPECT_EQ(ArcToPoints(s.get()), ERR_NO_MEMORY);
  EXPECT_EQ(s->type, SYM_PIE);
  EXPECT_EQ(s->fill.arc.arcStart.x, 94);
  EXPECT_EQ(s->fill.arc.arcEnd.x, 47);
  EXPECT_EQ(s->fill.arc.arcFrame.bottom, 62);
}

// Angle of a point about the centre, counter-clockwise on the y-down page.
double AngleAbout(std::pair<int, int> p, const EllipseFrame& e) {
  return atan2(-(p.second - static_cast<double>(e.cy)), p.first - static_cast<double>(e.cx));
}

double Wrap(double d) {
  while (d <= -M_PI) d += 2 * M_PI;
  while (d > M_PI) d -= 2 * M_PI;
  return d;
}

// The signed sweep of a polyline about the centre, and its largest step
// against the given direction (+1 counter-clockwise, -1 clockwise).
struct Sweep {
  double total = 0;
  double worstBackStep = 0;
};
Sweep SweepOf(const Points& p, const EllipseFrame& e, int direction) {
  Sweep s;
  for (size_t i = 1; i < p.size(); ++i) {
    double d = Wrap(AngleAbout(p[i], e) - AngleAbout(p[i - 1], e));
    s.total += d;
    if (direction * d < s.worstBackStep) s.worstBackStep = direction * d;
  }
  return s;
}

// Points on the ellipse of the frame at whole degrees (counter-clockwise).
SymbolPoint OnEllipse(const EllipseFrame& e, double degrees) {
  double t = degrees * M_PI / 180.0;
  return {static_cast<int16_t>(lround(e.cx + e.a * cos(t))),
          static_cast<int16_t>(lround(e.cy - e.b * sin(t)))};
}

TEST_F(CurvesTest, ArcsBetweenEveryPairOfQuadrantsSweepTheRightWay) {
  // Starts and ends on the axes and inside each quadrant, both directions.
  const SymbolRect frame = {0, 0, 100, 60};
  const EllipseFrame e = EllipseFrameOf(frame);
  const double angles[] = {0, 30, 90, 120, 180, 225, 270, 315};
  for (double from : angles) {
    for (double to : angles) {
      for (int direction : {+1, -1}) {
        SymbolPoint start = OnEllipse(e, from);
        SymbolPoint end = OnEllipse(e, to);
        SymbolListOwner s = Arc(direction > 0 ? SYM_ARC : SYM_CLOCKWISE_ARC, frame, start, end);
        int16_t result = direction > 0 ? ArcToPoints(s.get()) : ClockwiseArcToPoints(s.get());
        ASSERT_EQ(result, ERR_OK);
        Points p = PointsOf(s.get());
        SCOPED_TRACE(testing::Message() << from << " -> " << to << " dir " << direction);
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p.front(), std::make_pair(int{start.x}, int{start.y}));
        EXPECT_EQ(p.back(), std::make_pair(int{end.x}, int{end.y}));
        for (auto [x, y] : p) {
          EXPECT_GE(x, frame.left - 1);
          EXPECT_LE(x, frame.right + 1);
          EXPECT_GE(y, frame.top - 1);
          EXPECT_LE(y, frame.bottom + 1);
        }
        // The sweep the arc should make: from the start to the end in the
        // walk's direction, the whole turn when they coincide.
        double expected = direction * (AngleAbout(p.back(), e) - AngleAbout(p.front(), e));
        expected = fmod(expected + 4 * M_PI, 2 * M_PI);
        if (expected < 1e-9) expected = 2 * M_PI;
        Sweep sweep = SweepOf(p, e, direction);
        EXPECT_NEAR(direction * sweep.total, expected, 1e-9);
        EXPECT_GT(sweep.worstBackStep, -0.05);
      }
    }
  }
}

TEST_F(CurvesTest, EqualStartAndEndMakeTheWholeEllipse) {
  const EllipseFrame e = EllipseFrameOf(kFrame94);
  // Inside a quadrant, and on the quadrant boundaries.
  for (SymbolPoint p : {SymbolPoint{81, 10}, SymbolPoint{94, 31}, SymbolPoint{47, 0},
                        SymbolPoint{0, 31}, SymbolPoint{47, 62}}) {
    for (auto flatten : {ArcToPoints, ClockwiseArcToPoints}) {
      SymbolListOwner s = Arc(SYM_ARC, kFrame94, p, p);
      ASSERT_EQ(flatten(s.get()), ERR_OK);
      Points points = PointsOf(s.get());
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      EXPECT_EQ(points.front(), points.back());
      EXPECT_GE(points.size(), 41u);  // about the ellipse's own 41
      EXPECT_LE(points.size(), 46u);
      EXPECT_NEAR(fabs(SweepOf(points, e, 1).total), 2 * M_PI, 1e-9);
    }
  }
}

TEST_F(CurvesTest, EndBehindTheStartInItsQuadrantGoesTheLongWay) {
  // Both in the upper right; counter-clockwise the end (nearer the x axis)
  // lies behind the start.
  const EllipseFrame e = EllipseFrameOf(kFrame94);
  SymbolListOwner s = Arc(SYM_ARC, kFrame94, {70, 4}, {90, 19});
  ASSERT_EQ(ArcToPoints(s.get()), ERR_OK);
  Points p = PointsOf(s.get());
  EXPECT_GT(p.size(), 35u);
  double sweep = SweepOf(p, e, 1).total;
  EXPECT_GT(sweep, 1.5 * M_PI);
  EXPECT_LT(sweep, 2 * M_PI);
  EXPECT_EQ(p.back(), std::make_pair(90, 19));

  // The same points clockwise are the short way.
  SymbolListOwner cw = Arc(SYM_CLOCKWISE_ARC, kFrame94, {70, 4}, {90, 19});
  ASSERT_EQ(ClockwiseArcToPoints(cw.get()), ERR_OK);
  EXPECT_LT(cw->fill.poly.pointCount, 10);
}

TEST_F(CurvesTest, RadialPointsOffTheEllipseStartOnIt) {
  // A chord as metafiles give it: the start and end only name rays from the
  // centre. The arc is that of the points where the rays meet the ellipse.
  SymbolListOwner far = Arc(SYM_CHORD, kFrame94, {300, 31}, {47, -2000});
  SymbolListOwner on = Arc(SYM_CHORD, kFrame94, {94, 31}, {47, 0});
  ASSERT_EQ(ArcToPoints(far.get()), ERR_OK);
  ASSERT_EQ(ArcToPoints(on.get()), ERR_OK);
  EXPECT_EQ(PointsOf(far.get()), PointsOf(on.get()));

  // A ray between the axes, far outside the frame: bounded and on the frame.
  SymbolListOwner diagonal = Arc(SYM_ARC, kFrame94, {32000, -32000}, {-32000, 32000});
  ASSERT_EQ(ArcToPoints(diagonal.get()), ERR_OK);
  Points p = PointsOf(diagonal.get());
  EXPECT_LT(p.size(), 40u);
  for (auto [x, y] : p) {
    EXPECT_GE(x, -1);
    EXPECT_LE(x, 95);
    EXPECT_GE(y, -1);
    EXPECT_LE(y, 63);
  }
  // Two radial points on one ray: the whole ellipse.
  SymbolListOwner ray = Arc(SYM_ARC, kFrame94, {94, 31}, {500, 31});
  ASSERT_EQ(ArcToPoints(ray.get()), ERR_OK);
  EXPECT_GT(ray->fill.poly.pointCount, 40);
  // Two rays that meet the ellipse at one point: a sweep too short to
  // show, never the whole ellipse; the long way round stays the long way.
  SymbolListOwner tiny = Arc(SYM_PIE, kFrame94, {94, 31}, {1000, 30});
  ASSERT_EQ(ArcToPoints(tiny.get()), ERR_OK);
  EXPECT_EQ(PointsOf(tiny.get()), (Points{{94, 31}, {93, 31}}));
  SymbolListOwner tinyClockwise = Arc(SYM_CLOCKWISE_ARC, kFrame94, {1000, 30}, {94, 31});
  ASSERT_EQ(ClockwiseArcToPoints(tinyClockwise.get()), ERR_OK);
  EXPECT_EQ(PointsOf(tinyClockwise.get()), (Points{{93, 31}, {94, 31}}));
  SymbolListOwner nearlyWhole = Arc(SYM_PIE, kFrame94, {94, 30}, {94, 31});
  ASSERT_EQ(ArcToPoints(nearlyWhole.get()), ERR_OK);
  EXPECT_GT(nearlyWhole->fill.poly.pointCount, 40);
}

TEST_F(CurvesTest, DegenerateFramesNeverDivideByZero) {
  // Zero width: the arc runs along the vertical centre line.
  SymbolListOwner tall = Arc(SYM_ARC, {10, 10, 10, 50}, {10, 0}, {10, 100});
  ASSERT_EQ(ArcToPoints(tall.get()), ERR_OK);
  Points p = PointsOf(tall.get());
  EXPECT_EQ(p.front(), std::make_pair(10, 10));
  EXPECT_EQ(p.back(), std::make_pair(10, 50));
  for (auto [x, y] : p) EXPECT_EQ(x, 10);

  // Zero height: from the right end through the top centre to the left end.
  SymbolListOwner flat = Arc(SYM_ARC, {10, 20, 90, 20}, {90, 20}, {10, 20});
  ASSERT_EQ(ArcToPoints(flat.get()), ERR_OK);
  EXPECT_EQ(PointsOf(flat.get()), (Points{{90, 20}, {50, 20}, {10, 20}}));

  // A point frame: every point lies at its centre.
  SymbolListOwner dot = Arc(SYM_ARC, {5, 5, 5, 5}, {9, 9}, {1, 1});
  EXPECT_EQ(ClockwiseArcToPoints(dot.get()), ERR_BAD_FORMAT);
  EXPECT_EQ(dot->type, SYM_ARC);
}

TEST_F(CurvesTest, ClockwiseArcMirrorsTheWalk) {
  // From the top clockwise to the right end: the points of the
  // counter-clockwise golden arc, walked from the other end.
  SymbolListOwner s = Arc(SYM_CLOCKWISE_ARC, kFrame94, {47, 0}, {94, 31});
  ASSERT_EQ(ClockwiseArcToPoints(s.get()), ERR_OK);
  EXPECT_EQ(s->type, SYM_POLYGON_OPEN);
  Points p = PointsOf(s.get());
  EXPECT_EQ(p.front(), std::make_pair(47, 0));
  EXPECT_EQ(p.back(), std::make_pair(94, 31));
  EXPECT_EQ(p[1], std::make_pair(47 + EllipseOrdinate(3, 47, 31, 31), 3));
  EXPECT_EQ(p.size(), 12u);
}

// ---- parabolas ----------------------------------------------------------------

TEST_F(CurvesTest, ParabolaExamplesGiveTheirPoints) {
  struct Case {
    SymbolPoint p0, p1, p2;
    int16_t mode;
    Points points;
  } cases[] = {
      // Only the offset from the vertex, -2.5, is truncated: (5, 8).
      {{0, 0}, {10, 10}, {20, 0}, 1, {{0, 0}, {5, 8}, {10, 10}, {15, 8}, {20, 0}}},
      {{0, 0}, {10, 2}, {20, 20}, 2, {{0, 0}, {9, 5}, {15, 10}, {19, 15}, {20, 20}}},
      {{0, 0}, {0, 10}, {10, 0}, PARABOLA_NO_MODE, {{0, 0}, {0, 10}, {10, 0}}},
      // Mode 0: P1 the vertex, the axis horizontal.
      {{0, 0}, {10, 10}, {0, 20}, 0, {{0, 0}, {8, 5}, {10, 10}, {8, 15}, {0, 20}}},
  };
  for (const Case& c : cases) {
    SymbolListOwner s = Parabola(c.p0, c.p1, c.p2);
    SymbolPoint control[3] = {c.p0, c.p1, c.p2};
    EXPECT_EQ(ParabolaMode(control), c.mode);
    ASSERT_EQ(ParabolaToPolyline(s.get()), ERR_OK);
    EXPECT_EQ(s->type, SYM_OPEN_PARABOLA);
    EXPECT_NE(s->fill.parabola.flattened, 0);
    EXPECT_EQ(PointsOf(s.get()), c.points);
  }
}

TEST_F(CurvesTest, ParabolaModesFollowTheSlopes) {
  struct Case {
    SymbolPoint p0, p1, p2;
    int16_t mode;
  } cases[] = {
      {{0, 0}, {10, 2}, {20, 20}, 2},    // x and y rising, steeper second slope
      {{0, 0}, {10, 18}, {20, 20}, 3},   // flatter second slope
      {{0, 0}, {10, 10}, {20, 20}, 3},   // equal slopes, strict test: 3
      {{20, 0}, {10, 2}, {0, 20}, 2},    // x falling, y rising
      {{0, 20}, {10, 10}, {20, 0}, 2},   // y falling: equal slopes give 2
      {{20, 20}, {10, 18}, {0, 0}, 2},   // both falling, steeper second slope
      {{0, 0}, {0, 10}, {20, 20}, 3},    // x1 on x0: 3 without slopes
      {{0, 0}, {20, 10}, {20, 20}, 3},   // x1 on x2
      {{0, 0}, {-10, 10}, {0, 20}, 0},   // x1 beyond both, y strictly between
      {{0, 0}, {10, -10}, {20, 0}, 1},   // y1 beyond both, x strictly between
      {{0, 0}, {10, 10}, {5, 0}, PARABOLA_NO_MODE},
  };
  for (const Case& c : cases) {
    SymbolPoint control[3] = {c.p0, c.p1, c.p2};
    EXPECT_EQ(ParabolaMode(control), c.mode)
        << c.p1.x << "," << c.p1.y << " -> " << c.p2.x << "," << c.p2.y;
  }
}

TEST_F(CurvesTest, ParabolaCountsRunFromFiveToTwentyOne) {
  struct Case {
    SymbolPoint p0, p1, p2;
    int16_t count;
  } cases[] = {
      {{0, 0}, {10, 10}, {20, 0}, 5},
      {{0, 0}, {30, 60}, {60, 0}, 7},        // mode 1: 60 / 10 + 1
      {{0, 0}, {300, 600}, {600, 0}, 21},    // limited to 20, plus 1
      {{0, 0}, {10, 2}, {20, 20}, 5},
      {{0, 0}, {5, 5}, {0, 300}, 21},        // mode 0: 300 / 10 limited
      {{0, 5}, {10, 5}, {20, 5}, 3},         // mode 3 with y0 = y2: none
      {{0, 0}, {-32768, 0}, {32767, 0}, 3},  // nothing fits
      {{0, 0}, {0, 10}, {0, 20}, 3},         // mode 3 with x1 = x0 = x2: none
  };
  for (const Case& c : cases) {
    SymbolListOwner s = Parabola(c.p0, c.p1, c.p2);
    ASSERT_EQ(ParabolaToPolyline(s.get()), ERR_OK);
    EXPECT_EQ(s->fill.poly.pointCount, c.count) << c.p1.x << "," << c.p1.y;
    Points p = PointsOf(s.get());
    EXPECT_EQ(p.front(), std::make_pair(int{c.p0.x}, int{c.p0.y}));
    EXPECT_EQ(p.back(), std::make_pair(int{c.p2.x}, int{c.p2.y}));
  }
}

TEST_F(CurvesTest, ParabolaWithoutMemoryKeepsItsControlPoints) {
  SymbolListOwner s = Parabola({0, 0}, {10, 10}, {20, 0});
  ExhaustHeap();
  EXPECT_EQ(ParabolaToPolyline(s.get()), ERR_NO_MEMORY);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(s->fill.parabola.flattened, 0);
  EXPECT_EQ(s->fill.parabola.control[1].x, 10);
  EXPECT_EQ(s->fill.parabola.control[2].x, 20);
  // Flattened later, and a second call leaves the array alone.
  ASSERT_EQ(ParabolaToPolyline(s.get()), ERR_OK);
  SymbolPoint* points = s->fill.poly.points;
  ASSERT_EQ(ParabolaToPolyline(s.get()), ERR_OK);
  EXPECT_EQ(s->fill.poly.points, points);
  EXPECT_EQ(s->fill.poly.pointCount, 5);
}

// ---- Bezier curves ------------------------------------------------------------

TEST_F(CurvesTest, BezierGivesTheGoldenPoints) {
  SymbolListOwner s = Bezier({{0, 0}, {30, 60}, {90, 60}, {120, 0}});
  ASSERT_EQ(BezierToPolyline(s.get()), ERR_OK);
  EXPECT_EQ(s->type, SYM_OPEN_BEZIER);
  EXPECT_EQ(PointsOf(s.get()), (Points{{0, 0}, {8, 14}, {18, 26}, {30, 35}, {41, 41}, {53, 44},
                                       {66, 44}, {78, 41}, {89, 35}, {101, 26}, {111, 14},
                                       {120, 0}}));
}

TEST_F(CurvesTest, BezierSegmentCountsAreLimited) {
  struct Case {
    Points control;
    int count;
  } cases[] = {
      {{{0, 0}, {100, 10}, {200, 20}, {300, 30}}, 4},       // 30 apart in y
      {{{0, 0}, {200, 200}, {300, 300}, {500, 500}}, 20},   // 500 apart in both
      {{{0, 0}, {32767, 0}, {-32768, 0}, {32767, 300}}, 20}, // sums past 16 bits
      {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 4},
  };
  for (const Case& c : cases) {
    SymbolListOwner s = Bezier(c.control);
    ASSERT_EQ(BezierToPolyline(s.get()), ERR_OK);
    EXPECT_EQ(s->fill.poly.pointCount, c.count);
  }
}

TEST_F(CurvesTest, BezierSegmentsShareTheirJoints) {
  // Two segments of 12 and 4 points: 1 + 11 + 3 = 15, the joint once.
  SymbolListOwner s = Bezier({{0, 0}, {30, 60}, {90, 60}, {120, 0}, {130, 10}, {140, 20},
                              {150, 30}},
                             SYM_CLOSED_BEZIER);
  ASSERT_EQ(BezierToPolyline(s.get()), ERR_OK);
  Points p = PointsOf(s.get());
  ASSERT_EQ(p.size(), 15u);
  EXPECT_EQ(s->type, SYM_CLOSED_BEZIER);
  EXPECT_EQ(p[11], std::make_pair(120, 0));
  EXPECT_EQ(p[12], std::make_pair(130, 10));
  EXPECT_EQ(p.back(), std::make_pair(150, 30));
}

TEST_F(CurvesTest, BezierControlCountsOtherThanThreeKPlusOne) {
  // Points past the last whole segment are not drawn.
  SymbolListOwner extra = Bezier({{0, 0}, {30, 60}, {90, 60}, {120, 0}, {500, 500}, {600, 600}});
  ASSERT_EQ(BezierToPolyline(extra.get()), ERR_OK);
  EXPECT_EQ(extra->fill.poly.pointCount, 12);
  EXPECT_EQ(PointsOf(extra.get()).back(), std::make_pair(120, 0));

  // Fewer than four: no segment, the control points stay as they are.
  SymbolListOwner few = Bezier({{0, 0}, {30, 60}, {90, 60}});
  SymbolPoint* before = few->fill.poly.points;
  ASSERT_EQ(BezierToPolyline(few.get()), ERR_OK);
  EXPECT_EQ(few->fill.poly.points, before);
  EXPECT_EQ(few->fill.poly.pointCount, 3);

  SymbolListOwner none = Make(SYM_OPEN_BEZIER);
  EXPECT_EQ(BezierToPolyline(none.get()), ERR_OK);
  EXPECT_EQ(none->fill.poly.points, nullptr);
}

TEST_F(CurvesTest, BezierPolylineOverTheCountLimitIsRefused) {
  // 1725 segments of 20 points: 1 + 1725 x 19 = 32776 points.
  Points control = {{0, 0}};
  for (int j = 0; j < 1725; ++j) {
    int base = (j % 2) * 600;
    control.push_back({200, base + 200});
    control.push_back({400, base + 400});
    control.push_back({600, (j % 2) ? 0 : 600});
  }
  SymbolListOwner s = Bezier(control);
  SymbolPoint* before = s->fill.poly.points;
  EXPECT_EQ(BezierToPolyline(s.get()), ERR_ARC_POINTS);
  EXPECT_EQ(s->fill.poly.points, before);
  EXPECT_EQ(s->fill.poly.pointCount, static_cast<int16_t>(control.size()));

  // 1724 segments fit: 32757 points.
  control.resize(control.size() - 3);
  SymbolListOwner fits = Bezier(control);
  ASSERT_EQ(BezierToPolyline(fits.get()), ERR_OK);
  EXPECT_EQ(fits->fill.poly.pointCount, 32757);
}

TEST_F(CurvesTest, BezierWithoutMemoryKeepsItsControlPoints) {
  SymbolListOwner s = Bezier({{0, 0}, {30, 60}, {90, 60}, {120, 0}});
  SymbolPoint* before = s->fill.poly.points;
  ExhaustHeap();
  EXPECT_EQ(BezierToPolyline(s.get()), ERR_NO_MEMORY);
  EXPECT_EQ(s->fill.poly.points, before);
  EXPECT_EQ(s->fill.poly.pointCount, 4);
  EXPECT_EQ(s->fill.poly.points[1].y, 60);
}

TEST_F(CurvesTest, BezierSegmentPointsEvaluatesAnyDegree) {
  SymbolPoint line[2] = {{0, 0}, {30, -30}};
  SymbolPoint out[4];
  ASSERT_EQ(BezierSegmentPoints(line, out, 2, 4), ERR_OK);
  EXPECT_EQ(out[1].x, 10);
  EXPECT_EQ(out[2].y, -20);
  EXPECT_EQ(out[3].x, 30);
  SymbolPoint quad[3] = {{0, 0}, {10, 20}, {20, 0}};
  ASSERT_EQ(BezierSegmentPoints(quad, out, 3, 3), ERR_OK);
  EXPECT_EQ(out[1].x, 10);
  EXPECT_EQ(out[1].y, 10);
  EXPECT_EQ(BezierSegmentPoints(quad, out, 0, 3), ERR_BAD_FORMAT);
  EXPECT_EQ(BezierSegmentPoints(quad, out, 3, 0), ERR_BAD_FORMAT);
}

}  // namespace
