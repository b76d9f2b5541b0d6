// Freehand lines, polygons and bezigons: vertex forms, Bezier pieces,
// smoothing, the curve fit and how open and closed shapes are written.
#include "cgm/converters/curves.h"
#include "cgm/converters/poly_outline.h"
#include "cgm/converters/tests/converter_fixture.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

using CgmPolyShapes = ConverterTest;

const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

DrawingObject Poly(int32_t objectClass, int32_t variant, Bytes data) {
  DrawingObject object = MakeObject(objectClass, 10, 10, 110, 110, std::move(data));
  object.variant = variant;
  return object;
}

std::vector<CgmPoint> Evaluate(std::vector<CgmPoint> controls, int32_t count) {
  PointList out;
  EXPECT_EQ(EvaluateBezier(controls.data(), static_cast<int32_t>(controls.size()), count, &out), 0);
  return std::vector<CgmPoint>(out.points(), out.points() + out.count());
}

bool Same(const std::vector<CgmPoint>& a, const std::vector<CgmPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

TEST(CgmBezier, StraightControlPointsGiveTheirEnds) {
  EXPECT_TRUE(Same(Evaluate({{0, 0}, {10, 10}, {20, 20}}, 7), {{0, 0}, {20, 20}}));
  // A corner between a horizontal run and a run of slope -1 is kept.
  EXPECT_TRUE(Same(Evaluate({{0, 0}, {10, 0}}, 3), {{0, 0}, {10, 0}}));
  PointList out;
  EXPECT_EQ(EvaluateBezier(std::vector<CgmPoint>({{0, 0}, {5, 5}}).data(), 2, 1, &out), CGM_NO_MEMORY);
}

TEST(CgmBezier, CurvesPassThroughTheirEndsAndStayInTheHull) {
  const auto points = Evaluate({{0, 0}, {50, 100}, {100, 0}}, 21);
  ASSERT_GE(points.size(), 5u);
  EXPECT_EQ(points.front().x, 0);
  EXPECT_EQ(points.back().x, 100);
  EXPECT_EQ(points.back().y, 0);
  int top = 0;
  for (const CgmPoint& p : points) top = std::max(top, p.y);
  EXPECT_EQ(top, 50);  // the quadratic's peak is half its control point's height
}

TEST(CgmBezier, SlopeCodesKeepHorizontalAndDiagonalApart) {
  EXPECT_NE(SegmentSlope({0, 0}, {10, 0}), SegmentSlope({0, 0}, {10, -10}));
  EXPECT_NE(SegmentSlope({0, 0}, {0, 10}), SegmentSlope({0, 0}, {10, 0}));
  EXPECT_EQ(SegmentSlope({0, 0}, {10, 20}), SegmentSlope({10, 20}, {20, 40}));
}

TEST(CgmCurveFit, AnglesSinesAndCosines) {
  constexpr int32_t kDeg = 1 << 16;
  // Directions, not lines: a vector and its opposite are half a turn apart.
  EXPECT_EQ(AngleOfVector(10, 0), 0);
  EXPECT_EQ(AngleOfVector(-10, 0), 180 * kDeg);
  EXPECT_EQ(AngleOfVector(-10, -10), 135 * kDeg);  // up and left on the screen
  EXPECT_EQ(AngleOfVector(-10, 10), 225 * kDeg);
  EXPECT_EQ(AngleOfVector(0, 10), 270 * kDeg);
  EXPECT_EQ(AngleOfVector(0, -10), 90 * kDeg);
  EXPECT_EQ(NormaliseAngle(-90 * kDeg), 270 * kDeg);
  EXPECT_EQ(NormaliseAngle(360 * kDeg), 0);
  EXPECT_EQ(AngleSine(90 * kDeg), static_cast<int32_t>(0xC0000000));
  EXPECT_EQ(AngleSine(270 * kDeg), 0x40000000);
  EXPECT_EQ(AngleCosine(180 * kDeg), static_cast<int32_t>(0xC0000000));
  EXPECT_EQ(AngleCosine(360 * kDeg), 0x40000000);
  // A vector of 100 along x, turned by the screen's 90 degrees, points up (y negative).
  const CgmPoint up = RotateVector({100, 0}, AngleSine(90 * kDeg), AngleCosine(90 * kDeg), {0, 0});
  EXPECT_EQ(up.x, 0);
  EXPECT_EQ(up.y, -100);
  const CgmPoint diagonal = RotateVector({100, 0}, AngleSine(45 * kDeg), AngleCosine(45 * kDeg), {5, 5});
  EXPECT_EQ(diagonal.x, 5 + 70);
  EXPECT_EQ(diagonal.y, 5 - 70);
}

// The two control points of a vertex lie on the tangent through it: the
// incoming one towards the previous vertex, the outgoing one towards the
// next, each 0.39 of its edge away.
TEST(CgmCurveFit, ControlPointsLieOnTheTangent) {
  struct Case {
    const char* name;
    CgmPoint p, q, r, a, b;
  } cases[] = {
      {"straight along x", {0, 0}, {100, 0}, {200, 0}, {61, 0}, {139, 0}},
      {"straight, backwards", {200, 0}, {100, 0}, {0, 0}, {139, 0}, {61, 0}},
      {"straight down", {0, 0}, {0, 100}, {0, 200}, {0, 61}, {0, 139}},
      {"right then down", {0, 0}, {100, 0}, {100, 100}, {73, -27}, {127, 27}},
      {"left then up", {100, 100}, {0, 100}, {0, 0}, {27, 127}, {-27, 73}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CgmPoint a, b;
    ComputeControlPoints(c.p, c.q, c.r, &a, &b);
    EXPECT_EQ(a.x, c.a.x);
    EXPECT_EQ(a.y, c.a.y);
    EXPECT_EQ(b.x, c.b.x);
    EXPECT_EQ(b.y, c.b.y);
  }
}

// A fit through points on a line is that line; a fit through a square's
// corners is a rounded square with the square's symmetry.
TEST(CgmCurveFit, FitsKeepTheShapeOfTheirPoints) {
  const std::vector<CgmPoint> line = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
  PointList straight;
  ASSERT_EQ(FitCurveThroughPoints(line.data(), 4, false, &straight), 0);
  ASSERT_GE(straight.count(), 2);
  for (int32_t i = 0; i < straight.count(); ++i) EXPECT_EQ(straight[i].y, 0) << i;

  const std::vector<CgmPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  PointList round;
  ASSERT_EQ(FitCurveThroughPoints(square.data(), 4, true, &round), 0);
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (int32_t i = 0; i < round.count(); ++i) {
    minX = std::min(minX, round[i].x);
    maxX = std::max(maxX, round[i].x);
    minY = std::min(minY, round[i].y);
    maxY = std::max(maxY, round[i].y);
  }
  // It bulges past every side by the same few units, never caves in.
  EXPECT_NEAR(-minX, maxX - 100, 2);
  EXPECT_NEAR(-minY, maxY - 100, 2);
  EXPECT_NEAR(-minX, -minY, 2);
  EXPECT_GE(-minX, 0);
  EXPECT_LT(-minX, 20);
  for (int32_t i = 0; i < round.count(); ++i) {
    // No point of the outline comes inside the square's inscribed circle.
    const double dx = round[i].x - 50, dy = round[i].y - 50;
    EXPECT_GE(dx * dx + dy * dy, 49.0 * 49.0) << round[i].x << "," << round[i].y;
  }
}

TEST(CgmCurveFit, PassesThroughEveryVertex) {
  const std::vector<CgmPoint> vertices = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    PointList out;
    ASSERT_EQ(FitCurveThroughPoints(vertices.data(), 4, closed, &out), 0);
    for (const CgmPoint& v : vertices) {
      bool found = false;
      for (int32_t i = 0; i < out.count(); ++i) found = found || (out[i].x == v.x && out[i].y == v.y);
      EXPECT_TRUE(found) << v.x << "," << v.y;
    }
    EXPECT_GT(out.count(), 8);
    // A repeated vertex (P equal to Q) is handled without trouble.
    const std::vector<CgmPoint> repeated = {{0, 0}, {0, 0}, {50, 50}};
    PointList again;
    EXPECT_EQ(FitCurveThroughPoints(repeated.data(), 3, closed, &again), 0);
  }
  PointList none;
  EXPECT_EQ(FitCurveThroughPoints(vertices.data(), 2, false, &none), 0);
  EXPECT_EQ(none.count(), 0);
}

TEST_F(CgmPolyShapes, OpenAndClosedShapesAndTheirFill) {
  const std::vector<Point> triangle = {{0, 0}, {100, 0}, {50, 80}};
  struct Case {
    const char* name;
    bool closed, filled;
    std::vector<std::pair<int, int>> tail;  // the elements after the shape attributes
  } cases[] = {
      {"closed", true, false, Sequence({kPolygon})},
      {"closed and filled", true, true, Sequence({kPolygon})},
      {"open and hollow", false, false, Sequence({kPolyline})},
      // The fill without the edge along its open side, then the outline.
      {"open and filled", false, true, Sequence({kEdgeVisibility, kPolygon, kPolyline})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject shape = Poly(OBJ_FREEHAND, 0, PlainPolyData(c.closed, false, triangle));
    if (c.filled) AddAttribute(&shape, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 200, 0), kSolid));
    const auto body = Run({shape});
    const auto codes = Codes(body);
    ASSERT_GE(codes.size(), c.tail.size());
    const std::vector<std::pair<int, int>> tail(codes.end() - c.tail.size(), codes.end());
    EXPECT_EQ(tail, c.tail);
    EXPECT_EQ(Ints(body.back()), std::vector<int>({10, 190, 110, 190, 60, 110}));
    if (!c.closed && c.filled) {
      EXPECT_EQ(Ints(body[body.size() - 3]), std::vector<int>({0}));
    }
  }
}

// Without a pen an open shape has no outline to draw: a POLYLINE would take
// whatever line colour and width an earlier object left behind.
TEST_F(CgmPolyShapes, OpenShapesWithoutAPenDrawNoOutline) {
  const std::vector<Point> triangle = {{0, 0}, {100, 0}, {50, 80}};
  struct Case {
    const char* name;
    bool closed, filled;
    size_t polygons;
  } cases[] = {
      {"open and hollow", false, false, 0},
      {"open and filled", false, true, 1},
      {"closed and hollow", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject earlier = Poly(OBJ_FREEHAND, 0, PlainPolyData(false, false, triangle));
    AddAttribute(&earlier, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(255, 0, 0)));
    DrawingObject shape = Poly(OBJ_FREEHAND, 0, PlainPolyData(c.closed, false, triangle));
    AddAttribute(&shape, ATTR_PEN_PATTERN, PenRecord(0, Rgb8(0, 0, 0)));
    if (c.filled) AddAttribute(&shape, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 200, 0), kSolid));
    const auto body = Run({earlier, shape});
    EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0, 0}));
    EXPECT_EQ(All(body, kPolyline).size(), 1u);  // the earlier shape's only
    EXPECT_EQ(All(body, kPolygon).size(), c.polygons);
    // Nothing is drawn after the shape's own fill.
    if (c.polygons != 0) {
      EXPECT_TRUE(Is(body.back(), kPolygon));
    }
  }
}

TEST_F(CgmPolyShapes, VertexFormsByClassAndVariant) {
  const std::vector<Point> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<Vertex> flagged = {{false, {}, {0, 0}, {}}, {false, {}, {100, 0}, {}}, {false, {}, {100, 100}, {}}};
  struct Case {
    const char* name;
    DrawingObject object;
    size_t minPoints, maxPoints;
  } cases[] = {
      {"polygon, plain form", Poly(OBJ_POLYGON, 0, PlainPolyData(true, false, square)), 4, 4},
      {"freehand variant 1 reads flagged vertices", Poly(OBJ_FREEHAND, 1, FlaggedPolyData(false, 0, flagged)), 3, 3},
      {"bezigon of one-point vertices is a polygon through them, no closing piece",
       Poly(OBJ_BEZIGON, 0, FlaggedPolyData(true, 1, flagged)), 3, 3},
      {"freehand variant 2 with curve fitting", Poly(OBJ_FREEHAND, 2, PlainPolyData(true, true, square)), 9, 400},
      {"midpoint smoothing", Poly(OBJ_FREEHAND, 0, PlainPolyData(true, true, square)), 5, 400},
      {"smoothing two points draws them as they are", Poly(OBJ_FREEHAND, 0, PlainPolyData(false, true, {{0, 0}, {9, 9}})),
       2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({c.object});
    ASSERT_FALSE(body.empty());
    const size_t count = Points(body.back()).size();
    EXPECT_GE(count, c.minPoints);
    EXPECT_LE(count, c.maxPoints);
  }
}

TEST_F(CgmPolyShapes, MidpointSmoothingOfAClosedTriangleRunsEdgeMidpointToEdgeMidpoint) {
  const std::vector<Point> triangle = {{0, 0}, {80, 0}, {40, 80}};
  const auto body = Run({Poly(OBJ_POLYGON, 0, PlainPolyData(true, true, triangle))});
  const auto points = Points(body.back());
  // Every piece starts and ends at an edge midpoint; no vertex itself is on the curve.
  const CgmPoint midpoints[3] = {{10 + 40, 190}, {10 + 60, 150}, {10 + 20, 150}};
  for (const CgmPoint& m : midpoints) {
    bool found = false;
    for (const CgmPoint& p : points) found = found || (p.x == m.x && p.y == m.y);
    EXPECT_TRUE(found) << m.x << "," << m.y;
  }
  for (const CgmPoint& p : points) EXPECT_FALSE(p.x == 10 && p.y == 190);
}

TEST_F(CgmPolyShapes, BezigonPieces) {
  // A one-point vertex and a three-point vertex: with curve fitting the
  // piece between them is a quadratic of three control points.
  const std::vector<Vertex> mixed = {{false, {}, {0, 0}, {}}, {true, {100, 0}, {100, 100}, {100, 100}}};
  const auto curved = Run({Poly(OBJ_BEZIGON, 0, FlaggedPolyData(false, 1, mixed))});
  const auto quadratic = Evaluate({{10, 190}, {110, 190}, {110, 90}}, PieceSteps({10, 190}, {110, 90}));
  EXPECT_TRUE(Same(Points(curved.back()), quadratic));
  const auto straight = Run({Poly(OBJ_BEZIGON, 0, FlaggedPolyData(false, 0, mixed))});
  EXPECT_EQ(Ints(straight.back()), std::vector<int>({10, 190, 110, 90}));

  // Closed with curved first and last vertices: a closing piece joins them
  // whatever curveFit says.
  const std::vector<Vertex> curvedEnds = {{true, {-20, 50}, {0, 0}, {20, -20}}, {false, {}, {100, 0}, {}},
                                          {true, {120, 50}, {100, 100}, {80, 120}}};
  const auto closed = Run({Poly(OBJ_BEZIGON, 0, FlaggedPolyData(true, 0, curvedEnds))});
  const auto open = Run({Poly(OBJ_BEZIGON, 0, FlaggedPolyData(false, 0, curvedEnds))});
  EXPECT_GT(Points(closed.back()).size(), Points(open.back()).size() + 3);
}

TEST_F(CgmPolyShapes, NoPointsOrNegativeCountsWriteNothing) {
  Bytes negative = PlainPolyData(true, false, {{0, 0}, {5, 5}, {9, 0}});
  negative[2] = 0xFE;
  negative[3] = 0xFF;
  Bytes tooMany = PlainPolyData(true, false, {{0, 0}, {5, 5}, {9, 0}});
  tooMany[2] = 0xFF;  // 32767 vertices, three present
  tooMany[3] = 0x7F;
  const auto body = Run({Poly(OBJ_POLYGON, 0, PlainPolyData(true, false, {})), Poly(OBJ_POLYGON, 0, negative),
                         Poly(OBJ_BEZIGON, 0, negative), Poly(OBJ_POLYGON, 0, tooMany)});
  EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0, 0, 0, 0}));
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(Points(*polygons[0]).size(), 3u);
}

// A POLYLINE needs two points: an open shape of one vertex, or of one
// point given twice, draws no outline, and the file stays valid.
TEST_F(CgmPolyShapes, AnOpenShapeOfOnePointWritesNoPolyline) {
  const std::vector<Vertex> oneVertex = {{false, {}, {5, 5}, {}}};
  struct Case {
    const char* name;
    DrawingObject object;
  } cases[] = {
      {"freehand of one point", Poly(OBJ_FREEHAND, 0, PlainPolyData(false, false, {{5, 5}}))},
      {"polygon of one vertex", Poly(OBJ_POLYGON, 1, FlaggedPolyData(false, 0, oneVertex))},
      {"bezigon of one vertex", Poly(OBJ_BEZIGON, 0, FlaggedPolyData(false, 1, oneVertex))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject shape = c.object;
    AddAttribute(&shape, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(255, 0, 0)));
    const auto body = Run({shape});
    EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0}));
    EXPECT_TRUE(All(body, kPolyline).empty());
  }
}

TEST_F(CgmPolyShapes, ALargePolygonIsWrittenInPartitions) {
  std::vector<Point> many;
  for (int i = 0; i < 10000; ++i) many.push_back({static_cast<double>(i % 100), static_cast<double>(i / 100)});
  const auto body = Run({Poly(OBJ_POLYGON, 0, PlainPolyData(true, false, many))});
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0]->partitions, 2);
  EXPECT_EQ(Points(*polygons[0]).size(), 10000u);
}

// LibreOffice draws a partitioned point list wrongly and drops what follows
// it: an open line of more points than one partition holds is written as
// consecutive POLYLINEs sharing their end points; a closed shape whose
// smoothing would pass it is smoothed with fewer points.
TEST_F(CgmPolyShapes, LongOutlinesFitOnePartitionEach) {
  // Round and round a square's corners: every smoothed piece is a curve.
  std::vector<Point> zigzag;
  for (int i = 0; i < 8000; ++i) zigzag.push_back({i % 2 ? 100.0 : 0.0, i / 2 % 2 ? 100.0 : 0.0});
  const auto body = Run({Poly(OBJ_FREEHAND, 0, PlainPolyData(false, true, zigzag)),
                         Poly(OBJ_POLYGON, 0, PlainPolyData(true, true, zigzag)),
                         Poly(OBJ_POLYGON, 2, PlainPolyData(true, true, zigzag))});
  const auto lines = All(body, kPolyline);
  ASSERT_GE(lines.size(), 2u);
  size_t total = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k]->partitions, 1);
    const auto points = Points(*lines[k]);
    EXPECT_LE(points.size(), 8191u);
    total += points.size();
    if (k > 0) {
      const auto previous = Points(*lines[k - 1]);
      EXPECT_EQ(points.front().x, previous.back().x);
      EXPECT_EQ(points.front().y, previous.back().y);
    }
  }
  // Smoothing made far more points than one element holds.
  EXPECT_GT(total, 16000u);
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 2u);
  for (const CgmElement* polygon : polygons) {
    EXPECT_EQ(polygon->partitions, 1);
    EXPECT_LE(Points(*polygon).size(), 8191u);
    EXPECT_GE(Points(*polygon).size(), 8000u);
  }
}

// A zig-zag across a large picture: every smoothed piece is long, so at
// full resolution each would take thousands of points.
std::vector<Point> WideZigzag(int count) {
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) points.push_back({i * 31.0 / 8, i % 2 ? 0.0 : 30000.0});
  return points;
}

std::vector<Vertex> WideCurvedVertices(int count) {
  std::vector<Vertex> vertices;
  // Control points far to the side: every piece an S across the picture.
  for (const Point& p : WideZigzag(count)) vertices.push_back({true, {p.x + 9000, p.y}, p, {p.x + 9000, 30000 - p.y}});
  return vertices;
}

// The steps of every curved piece are chosen before any point is made: a
// shape of thousands of long pieces evaluates no more points than its
// outline may hold, and never runs out of memory.
TEST(CgmPolyOutline, StepsChosenFirst) {
  struct Case {
    const char* name;
    Bytes data;
    bool flagged;
    int32_t variant;
    int64_t most;
  } cases[] = {
      {"curve fit", PlainPolyData(true, true, WideZigzag(8000)), false, 2, kMostPolylinePoints},
      {"midpoint smoothing", PlainPolyData(true, true, WideZigzag(8000)), false, 0, kMostPolylinePoints},
      {"curved bezigon", FlaggedPolyData(true, 1, WideCurvedVertices(8000)), true, 0, kMostPolylinePoints},
      {"a few long pieces", PlainPolyData(true, true, WideZigzag(40)), false, 2, kMostPolylinePoints},
      {"open line", PlainPolyData(false, true, WideZigzag(8000)), false, 2, kMostOpenOutlinePoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointList outline;
    int64_t evaluated = -1;
    ASSERT_EQ(BuildPolyOutline(RecordView{c.data.data(), c.data.size()}, c.flagged, c.variant, {0, 0, 0, 0}, c.most,
                               &outline, &evaluated),
              CGM_OK);
    EXPECT_LE(outline.count(), c.most);
    // Pieces share their ends: at most one point more a piece is evaluated.
    EXPECT_LE(evaluated, c.most + 8001);
    // Smoothed, not cut short: far more points than were given where the
    // bound allows, and at least a point a piece.
    EXPECT_GE(outline.count(), c.most > 20000 || c.data.size() < 1000 ? c.most / 2 : 7000);
  }
}

TEST(CgmPointList, GrowsNoFurtherThanItsLimit) {
  PointList list;
  ASSERT_EQ(list.Reserve(kMaxPoints / 2 + 1), CGM_OK);
  ASSERT_EQ(list.Reserve(kMaxPoints / 2 + 2), CGM_OK);
  EXPECT_LE(list.capacity(), kMaxPoints);
  EXPECT_EQ(list.Reserve(kMaxPoints + 1), CGM_NO_MEMORY);
}

// A drawing whose smoothed shape has thousands of long pieces is written
// whole: every object, the shape as one element of one partition.
TEST(CgmPolyShapeExport, LongSmoothedShapes) {
  testsupport::TempDir dir;
  DrawingObject fitted = MakeObject(OBJ_POLYGON, 0, 0, 31000, 31000, PlainPolyData(true, true, WideZigzag(8000)));
  fitted.variant = 2;
  DrawingObject openFilled = MakeObject(OBJ_POLYGON, 0, 0, 31000, 31000, PlainPolyData(false, true, WideZigzag(3000)));
  openFilled.variant = 2;
  AddAttribute(&openFilled, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 200, 0), kSolid));
  DrawingObject freehand = MakeObject(OBJ_FREEHAND, 0, 0, 31000, 31000, PlainPolyData(false, true, WideZigzag(8000)));
  freehand.variant = 2;
  const DrawingObject bezigon =
      MakeObject(OBJ_BEZIGON, 0, 0, 31000, 31000, FlaggedPolyData(true, 1, WideCurvedVertices(3000)));
  const ExportResult result = ExportDrawing(
      MakeDrawing(32000, 32000,
                  {MakeObject(OBJ_RECTANGLE, 10, 10, 500, 500), fitted, openFilled, freehand, bezigon,
                   MakeObject(OBJ_OVAL, 100, 100, 900, 900)}),
      dir.File("long.cgm"));
  ASSERT_TRUE(result.walk.ok) << result.walk.error;
  EXPECT_EQ(result.run.objectStatuses, std::vector<int16_t>({0, 0, 0, 0, 0, 0}));
  const auto body = BodyElements(result.walk);
  EXPECT_EQ(All(body, kRectangle).size(), 1u);
  EXPECT_EQ(All(body, kEllipse).size(), 1u);
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 3u);
  for (const CgmElement* polygon : polygons) {
    EXPECT_EQ(polygon->partitions, 1);
    EXPECT_LE(Points(*polygon).size(), 8191u);
  }
  size_t linePoints = 0;
  for (const CgmElement* line : All(body, kPolyline)) linePoints += Points(*line).size();
  EXPECT_LE(linePoints, static_cast<size_t>(2 * kMostOpenOutlinePoints));
  EXPECT_GT(linePoints, 16000u);
}

}  // namespace
