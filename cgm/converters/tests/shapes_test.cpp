// Rectangles, ovals, round rectangles, arcs and the shared shape
// attributes, read back from the written file.
#include <math.h>

#include <algorithm>

#include "cgm/converters/tests/converter_fixture.h"
#include "host/drawing/drawing_description.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

const uint8_t kAllSet[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

using CgmShapes = ConverterTest;

TEST_F(CgmShapes, RectangleWithDefaultAttributes) {
  const auto body = Run({MakeObject(OBJ_RECTANGLE, 10, 20, 110, 70, {}, false)});
  EXPECT_EQ(Codes(body), Sequence({kEdgeVisibility, kEdgeWidth, kLineWidth, kEdgeColour, kLineColour, kLineType,
                                   kEdgeType, kTransparency, kInteriorStyle, kRectangle}));
  EXPECT_EQ(Ints(body[0]), std::vector<int>({1}));
  EXPECT_EQ(Ints(body[1]), std::vector<int>({1}));
  EXPECT_EQ(Ints(body[7]), std::vector<int>({1}));  // hollow: transparent
  EXPECT_EQ(Ints(body[8]), std::vector<int>({4}));  // empty: no boundary in a fill colour
  // The first corner is the bottom-left in CGM's upward y.
  EXPECT_EQ(Ints(body.back()), std::vector<int>({10, 130, 110, 180}));
}

TEST_F(CgmShapes, RotatedRectangleIsAPolygonAboutTheBoxCentre) {
  DrawingObject rotated = MakeObject(OBJ_RECTANGLE, 10, 20, 110, 70, {}, false);
  const int32_t quarterTurn = static_cast<int32_t>(lround(M_PI / 2 * 65535));
  AddAttribute(&rotated, ATTR_ROTATION, RotationRecord(quarterTurn, false, 0, 0, 50, 100));
  DrawingObject preRotated = MakeObject(OBJ_RECTANGLE, 10, 20, 110, 70, {}, false);
  AddAttribute(&preRotated, ATTR_ROTATION, RotationRecord(quarterTurn, true, 0, 0, 50, 100));
  const auto body = Run({rotated, preRotated});
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  // About (60, 45): (x, y) goes to (105 - y, x - 15), then y is flipped.
  // Rotated values are rounded by adding a half and truncating toward
  // zero, so -4.5 becomes -4.
  EXPECT_EQ(Ints(*polygons[0]), std::vector<int>({85, 204, 85, 105, 35, 105, 35, 204}));
  ASSERT_EQ(All(body, kRectangle).size(), 1u);
}

TEST_F(CgmShapes, OvalCentreAndConjugatePoints) {
  const auto body = Run({MakeObject(OBJ_OVAL, 0, 0, 100, 50, {}, false)});
  const auto ellipses = All(body, kEllipse);
  ASSERT_EQ(ellipses.size(), 1u);
  // Centre, then the right end of the horizontal axis, then the top.
  EXPECT_EQ(Ints(*ellipses[0]), std::vector<int>({50, 175, 100, 175, 50, 200}));
}

TEST_F(CgmShapes, PenAttributes) {
  struct Case {
    const char* name;
    std::vector<DrawingAttribute> attributes;
    std::vector<std::pair<int, int>> sequence;
    int width;
    int lineType;
  } cases[] = {
      {"pen 0 by 3",
       {{ATTR_PEN_WIDTH, PenWidthRecord(0, 3)}},
       Sequence({kEdgeVisibility, kEdgeWidth, kLineWidth, kEdgeColour, kLineColour, kLineType, kEdgeType,
                 kTransparency, kInteriorStyle, kRectangle}),
       2, 1},
      {"no pen",
       {{ATTR_PEN_WIDTH, PenWidthRecord(5, 5)}, {ATTR_PEN_PATTERN, PenRecord(0, Rgb8(255, 0, 0))}},
       Sequence({kTransparency, kInteriorStyle, kRectangle}), 0, 0},
      {"dash 4 4", {{ATTR_DASHING, DashRecord(4, 4, 0)}}, {}, 1, 2},
      {"dot 2 0", {{ATTR_DASHING, DashRecord(2, 0, 0)}}, {}, 1, 3},
      {"dash-dot", {{ATTR_DASHING, DashRecord(4, 1.5, 0)}}, {}, 1, 4},
      {"dash-dot-dot", {{ATTR_DASHING, DashRecord(4, 1.5, 7)}}, {}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject rect = MakeObject(OBJ_RECTANGLE, 0, 0, 10, 10, {}, false);
    rect.attributes = c.attributes;
    const auto body = Run({rect});
    if (!c.sequence.empty()) {
      EXPECT_EQ(Codes(body), c.sequence);
    }
    if (c.width == 0) {
      EXPECT_EQ(InForce(body.size() - 1, kEdgeVisibility), std::vector<int>({0}));
      continue;
    }
    EXPECT_EQ(Ints(*All(body, kEdgeWidth)[0]), std::vector<int>({c.width}));
    EXPECT_EQ(Ints(*All(body, kLineType)[0]), std::vector<int>({c.lineType}));
    EXPECT_EQ(Ints(*All(body, kEdgeType)[0]), std::vector<int>({c.lineType}));
  }
}

TEST_F(CgmShapes, FillAttributes) {
  const uint8_t substitute[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    Bytes fill;
    int transparency, interior;
    std::vector<int> fillColour, auxiliary;
  } cases[] = {
      {"solid", FillRecord(1, Rgb8(10, 20, 30), kAllSet), 0, 1, {10, 20, 30}, {255, 255, 255}},
      {"substitute pattern", FillRecord(1, Rgb8(10, 20, 30), kAllSet, substitute), 0, 2, {10, 20, 30},
       {255, 255, 255}},
      {"pattern", FillRecord(1, Rgb8(0, 128, 0), kChecker), 0, 2, {0, 128, 0}, {255, 255, 255}},
      {"gradient", GradientFillRecord(Rgb8(200, 0, 0), Rgb8(0, 0, 200), kChecker), 0, 2, {200, 0, 0}, {0, 0, 200}},
      {"grey", FillRecord(3, {}, nullptr), 0, 1, {127, 127, 127}, {255, 255, 255}},
      {"hollow kind: empty interior", FillRecord(7, Rgb8(1, 2, 3), kChecker), 1, 4, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject rect = MakeObject(OBJ_RECTANGLE, 0, 0, 10, 10, {}, false);
    AddAttribute(&rect, ATTR_FILL_PATTERN, c.fill);
    const auto body = Run({rect});
    const size_t last = body.size() - 1;
    ASSERT_TRUE(Is(body[last], kRectangle));
    EXPECT_EQ(InForce(last, kTransparency), std::vector<int>({c.transparency}));
    EXPECT_EQ(InForce(last, kInteriorStyle), std::vector<int>({c.interior}));
    EXPECT_EQ(All(body, kPatternTable).size(), c.interior == 2 ? 1u : 0u);
    if (c.fillColour.empty()) {
      EXPECT_TRUE(All(body, kFillColour).empty());
      continue;
    }
    EXPECT_EQ(InForce(last, kFillColour), c.fillColour);
    EXPECT_EQ(InForce(last, kAuxiliaryColour), c.auxiliary);
  }
}

// Shapes with the same pattern in the same colours share its table entry.
TEST_F(CgmShapes, PatternsAreNumberedFromThirteen) {
  DrawingObject first = MakeObject(OBJ_RECTANGLE, 0, 0, 10, 10, {}, false);
  AddAttribute(&first, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 0), kChecker));
  DrawingObject other = MakeObject(OBJ_RECTANGLE, 0, 0, 10, 10, {}, false);
  AddAttribute(&other, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 255), kChecker));
  const auto body = Run({first, first, other, first});
  const auto tables = All(body, kPatternTable);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->Int(0), 13);
  EXPECT_EQ(tables[1]->Int(0), 14);
  std::vector<int> drawnWith;
  for (size_t i = 0; i < body.size(); ++i) {
    if (Is(body[i], kRectangle)) drawnWith.push_back(InForce(i, kPatternIndex).at(0));
  }
  EXPECT_EQ(drawnWith, std::vector<int>({13, 13, 14, 13}));
}

TEST_F(CgmShapes, AttributeOffsetsOutsideTheirBlockCountAsAbsent) {
  DrawingObject rect = MakeObject(OBJ_RECTANGLE, 0, 0, 10, 10, {}, false);
  AddAttribute(&rect, ATTR_FILL_PATTERN, GradientFillRecord(Rgb8(1, 1, 1), Rgb8(2, 2, 2), kChecker));
  // The gradient's offsets point far outside the attribute block.
  rect.attributes[0].record[8] = 0xFF;
  rect.attributes[0].record[11] = 0x7F;
  // The pen width record is the last and runs past the end of the block.
  AddAttribute(&rect, ATTR_PEN_WIDTH, Bytes(3, 0x44));
  const auto body = Run({rect});
  EXPECT_EQ(Ints(*All(body, kEdgeWidth)[0]), std::vector<int>({1}));
  EXPECT_EQ(Ints(*All(body, kInteriorStyle)[0]), std::vector<int>({4}));
}

struct Extent {
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
};
Extent ExtentOf(const std::vector<CgmPoint>& points) {
  Extent e;
  for (const CgmPoint& p : points) {
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

TEST_F(CgmShapes, RoundRectangleOutlines) {
  struct Case {
    const char* name;
    double left, top, right, bottom;
    Bytes data;
    size_t points;
  } cases[] = {
      {"round ends, wide: 13 steps, radius 20", 0, 0, 100, 40, RoundRectData(true, 0), 28},
      {"round ends, tall", 0, 0, 40, 100, RoundRectData(true, 0), 28},
      {"round ends, square (the arcs meet once)", 0, 0, 50, 50, RoundRectData(true, 0), 31},
      {"four corners", 0, 0, 100, 60, RoundRectData(false, 20), 24},
      {"diameter at least the height", 0, 0, 100, 30, RoundRectData(false, 40), 12},
      {"diameter at least the width only", 0, 0, 30, 100, RoundRectData(false, 40), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({MakeObject(OBJ_ROUND_RECTANGLE, c.left + 20, c.top + 20, c.right + 20, c.bottom + 20,
                                      c.data)});
    const auto polygons = All(body, kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto points = Points(*polygons[0]);
    EXPECT_EQ(points.size(), c.points);
    // The outline reaches every side of the bounds (to within the unit
    // that truncating an arc's points may cost) and stays inside them.
    const Extent e = ExtentOf(points);
    EXPECT_NEAR(e.minX, c.left + 20, 1);
    EXPECT_NEAR(e.maxX, c.right + 20, 1);
    EXPECT_NEAR(e.minY, 200 - (c.bottom + 20), 1);
    EXPECT_NEAR(e.maxY, 200 - (c.top + 20), 1);
    EXPECT_GE(e.minX, c.left + 20);
    EXPECT_LE(e.maxX, c.right + 20);
  }
}

TEST_F(CgmShapes, RoundRectangleWithoutDataWritesOnlyItsAttributes) {
  const auto body = Run({MakeObject(OBJ_ROUND_RECTANGLE, 0, 0, 10, 10, {}, false)});
  EXPECT_TRUE(All(body, kPolygon).empty());
  EXPECT_FALSE(All(body, kInteriorStyle).empty());
}

TEST_F(CgmShapes, ArcsAreWrittenFromTheirEndVector) {
  struct Case {
    const char* name;
    double begin, segment;
    bool filled;
    Code element;
    int startDx, startDy, endDx, endDy;  // signs of the CGM start and end vectors
  } cases[] = {
      {"quarter from twelve, hollow", 0, 90, false, kEllipticalArc, 1, 0, 0, 1},
      {"quarter from twelve, filled", 0, 90, true, kEllipticalArcClose, 1, 0, 0, 1},
      {"crossing 360", 300, 120, false, kEllipticalArc, 1, 1, -1, 1},
      {"bottom half from three", 90, 180, false, kEllipticalArc, -1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject arc = MakeObject(OBJ_ARC, 50, 50, 150, 150, ArcData(c.begin, c.segment, 0, 0, 100, 100));
    if (c.filled) AddAttribute(&arc, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(255, 0, 0), kAllSet));
    const auto body = Run({arc});
    const auto arcs = All(body, c.element);
    ASSERT_EQ(arcs.size(), 1u);
    const std::vector<int> v = Ints(*arcs[0]);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 6), std::vector<int>({100, 100, 150, 100, 100, 150}));
    auto sign = [](int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; };
    EXPECT_EQ(sign(v[6]), c.startDx);
    EXPECT_EQ(sign(v[7]), c.startDy);
    EXPECT_EQ(sign(v[8]), c.endDx);
    EXPECT_EQ(sign(v[9]), c.endDy);
    if (c.filled) {
      EXPECT_EQ(v[10], 0);  // pie
    }
  }
}

// The CGM start and end vectors of an arc, and whether they point the
// same way (which readers draw as the whole ellipse).
struct ArcVectors {
  int startDx, startDy, endDx, endDy;
  bool sameDirection() const {
    return int64_t{startDx} * endDy == int64_t{startDy} * endDx && startDx * endDx + startDy * endDy > 0;
  }
  // The angle from the start vector anticlockwise to the end vector, in
  // degrees: the arc CGM draws.
  double sweep() const {
    double a = atan2(endDy, endDx) - atan2(startDy, startDx);
    while (a <= 0) a += 2 * M_PI;
    return a * 180 / M_PI;
  }
};

class CgmArcs : public ConverterTest {
 protected:
  // The arc's CGM vectors: those of its ELLIPTICAL ARC, or, for an arc
  // drawn as points, its last and first points from the centre (the
  // host's clockwise sweep runs anticlockwise from its end in CGM's
  // upward y). *asPoints tells which.
  ArcVectors Written(double begin, double segment, double size, bool* asPoints = nullptr) {
    const auto body =
        Run({MakeObject(OBJ_ARC, 50, 50, 50 + size, 50 + size, ArcData(begin, segment, 0, 0, size, size))});
    const auto arcs = All(body, kEllipticalArc);
    const auto lines = All(body, kPolyline);
    if (asPoints != nullptr) *asPoints = arcs.empty();
    if (arcs.size() == 1 && lines.empty()) {
      const std::vector<int> v = Ints(*arcs[0]);
      return {v[6], v[7], v[8], v[9]};
    }
    if (arcs.empty() && lines.size() == 1) {
      const auto points = Points(*lines[0]);
      const double centre = 50 + size / 2, flippedCentre = 200 - centre;
      auto from = [&](const CgmPoint& p) {
        return std::pair<int, int>(static_cast<int>(lround((p.x - centre) * 100)),
                                   static_cast<int>(lround((p.y - flippedCentre) * 100)));
      };
      const auto start = from(points.back()), end = from(points.front());
      return {start.first, start.second, end.first, end.second};
    }
    // Points that all round to one: nothing is drawn, and surely not the
    // whole ellipse.
    if (arcs.empty() && lines.empty()) return {};
    ADD_FAILURE() << "more than one arc";
    return {};
  }
};

// Only a whole turn is the whole ellipse: a sweep that rounds to no degree
// (or to a whole turn) is drawn as 1 (or 359) degrees. A sweep of a degree
// or less is drawn as points: LibreOffice fills the whole ellipse for some
// starts of such a short ELLIPTICAL ARC.
TEST_F(CgmArcs, OnlyAWholeTurnIsTheWholeEllipse) {
  struct Case {
    const char* name;
    double segment, size;
    double sweep;  // degrees drawn; 0 for the whole ellipse, -1 for too few units to tell
    bool asPoints;
  } cases[] = {
      {"0.3 degrees", 0.3, 100, 1, true},
      {"-0.3 degrees", -0.3, 100, 1, true},
      {"no sweep", 0, 100, 1, true},
      {"1 degree on a small box", 1, 20, -1, true},
      {"-1 degree", -1, 100, 1, true},
      {"1.5 degrees round to 2", 1.5, 100, 2, false},
      {"2 degrees", 2, 100, 2, false},
      {"359.7 degrees", 359.7, 100, 359, false},
      {"a whole turn", 360, 100, 0, false},
      {"a whole turn backwards", -360, 100, 0, false},
      {"90 degrees", 90, 100, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asPoints = false;
    const ArcVectors arc = Written(30, c.segment, c.size, &asPoints);
    EXPECT_EQ(asPoints, c.asPoints);
    if (c.sweep == 0) {
      EXPECT_TRUE(arc.sameDirection());
    } else if (c.sweep > 0) {
      EXPECT_FALSE(arc.sameDirection());
      // Whole-unit vectors of radius 51 hold a direction to about a degree.
      EXPECT_NEAR(arc.sweep(), c.sweep, 1.2);
    }
  }
}

// A negative sweep runs anticlockwise from its start: the same arc as the
// positive sweep that ends at that start.
TEST_F(CgmArcs, ANegativeSweepRunsTheOtherWay) {
  struct Case {
    double begin, segment, sameBegin, sameSegment;
  } cases[] = {{90, -90, 0, 90}, {30, -120, 270, 120}, {0, -45, 315, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + " " + std::to_string(c.segment));
    const ArcVectors negative = Written(c.begin, c.segment, 100);
    const ArcVectors positive = Written(c.sameBegin, c.sameSegment, 100);
    EXPECT_EQ(std::vector<int>({negative.startDx, negative.startDy, negative.endDx, negative.endDy}),
              std::vector<int>({positive.startDx, positive.startDy, positive.endDx, positive.endDy}));
    EXPECT_NEAR(negative.sweep(), c.sameSegment, 1);
  }
}

// Objects without a pen draw no outline: the line attributes an earlier
// object left (here a thick red line) would draw it.
TEST_F(CgmShapes, ObjectsWithoutAPenDrawNoOutline) {
  DrawingObject red = MakeObject(OBJ_LINE, 0, 0, 100, 100, LineData(false, false));
  AddAttribute(&red, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(255, 0, 0)));
  AddAttribute(&red, ATTR_PEN_WIDTH, PenWidthRecord(8, 8));
  DrawingObject hollowArc = MakeObject(OBJ_ARC, 20, 20, 120, 120, ArcData(0, 90, 0, 0, 100, 100));
  AddAttribute(&hollowArc, ATTR_PEN_PATTERN, PenRecord(0, {}));
  AddAttribute(&hollowArc, ATTR_FILL_PATTERN, FillRecord(0, {}, nullptr));
  DrawingObject pie = MakeObject(OBJ_ARC, 20, 20, 120, 120, ArcData(0, 90, 0, 0, 100, 100));
  AddAttribute(&pie, ATTR_PEN_PATTERN, PenRecord(0, {}));
  AddAttribute(&pie, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 255), kAllSet));
  DrawingObject line = MakeObject(OBJ_LINE, 10, 10, 90, 90, LineData(false, false));
  AddAttribute(&line, ATTR_PEN_PATTERN, PenRecord(0, {}));
  AddAttribute(&line, ATTR_PEN_WIDTH, PenWidthRecord(5, 5));
  AddAttribute(&line, ATTR_ARROW, ArrowRecord(true, true, 0, 10, 4));
  AddAttribute(&line, ATTR_RULER, RulerRecord(2, 3, "label", TextStyle{}));

  const auto alone = Run({red});
  const auto body = Run({red, hollowArc, pie, line});
  const std::vector<CgmElement> after(body.begin() + static_cast<long>(alone.size()), body.end());
  // The hollow arc writes nothing; the pie its fill without an edge; the
  // line neither itself nor its heads, but its label.
  EXPECT_TRUE(All(after, kEllipticalArc).empty());
  EXPECT_TRUE(All(after, kPolyline).empty());
  EXPECT_TRUE(All(after, kPolygon).empty());
  EXPECT_TRUE(All(after, kLineWidth).empty());
  ASSERT_EQ(All(after, kEllipticalArcClose).size(), 1u);
  const size_t drawn = static_cast<size_t>(std::find_if(body.begin(), body.end(), [](const CgmElement& e) {
                                             return Is(e, kEllipticalArcClose);
                                           }) - body.begin());
  EXPECT_EQ(InForce(drawn, kEdgeVisibility), std::vector<int>({0}));
  ASSERT_EQ(All(after, kText).size(), 1u);
  EXPECT_EQ(All(after, kText)[0]->StringAt(6), "label");
}

// An oval or an arc whose box is given right to left or bottom to top is
// the same shape as the box in order (LibreOffice refuses a whole file
// holding an ELLIPSE with its conjugate points the other way).
TEST_F(CgmShapes, SwappedBoxesDrawTheSameOvalsAndArcs) {
  const auto ordered = Run({MakeObject(OBJ_OVAL, 20, 30, 120, 80, {}, false),
                            MakeObject(OBJ_ARC, 20, 30, 120, 80, ArcData(30, 120, 0, 0, 50, 100))});
  const auto swapped = Run({MakeObject(OBJ_OVAL, 120, 80, 20, 30, {}, false),
                            MakeObject(OBJ_ARC, 120, 80, 20, 30, ArcData(30, 120, 0, 0, -50, -100))});
  for (Code code : {kEllipse, kEllipticalArc}) {
    ASSERT_EQ(All(ordered, code).size(), 1u);
    ASSERT_EQ(All(swapped, code).size(), 1u);
    EXPECT_EQ(Ints(*All(swapped, code)[0]), Ints(*All(ordered, code)[0]));
  }
}

// LibreOffice refuses a file holding a rotated ELLIPSE or ELLIPTICAL ARC:
// rotated ovals and arcs are drawn as points on the turned ellipse.
TEST_F(CgmShapes, RotatedOvalsAndArcsAreDrawnAsPoints) {
  const int32_t quarterTurn = static_cast<int32_t>(lround(M_PI / 2 * 65535));
  DrawingObject oval = MakeObject(OBJ_OVAL, 50, 75, 150, 125, {}, false);
  AddAttribute(&oval, ATTR_ROTATION, RotationRecord(quarterTurn, false, 0, 0, 50, 100));
  DrawingObject pie = MakeObject(OBJ_ARC, 50, 75, 150, 125, ArcData(0, 90, 0, 0, 50, 100));
  AddAttribute(&pie, ATTR_ROTATION, RotationRecord(quarterTurn, false, 0, 0, 50, 100));
  AddAttribute(&pie, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 255), kAllSet));
  DrawingObject arc = MakeObject(OBJ_ARC, 50, 75, 150, 125, ArcData(0, 90, 0, 0, 50, 100));
  AddAttribute(&arc, ATTR_ROTATION, RotationRecord(quarterTurn, false, 0, 0, 50, 100));
  const auto body = Run({oval, pie, arc});
  EXPECT_TRUE(All(body, kEllipse).empty());
  EXPECT_TRUE(All(body, kEllipticalArc).empty());
  EXPECT_TRUE(All(body, kEllipticalArcClose).empty());
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 2u);
  ASSERT_EQ(All(body, kPolyline).size(), 1u);
  // The 100 by 50 oval about (100, 100), turned upright: every point on the
  // ellipse of half-sizes 25 across and 50 down, reaching both.
  int most[2] = {0, 0};
  for (const CgmPoint& p : Points(*polygons[0])) {
    const double dx = (p.x - 100) / 25.0, dy = (p.y - 100) / 50.0;
    EXPECT_NEAR(dx * dx + dy * dy, 1, 0.1) << p.x << "," << p.y;
    most[0] = std::max(most[0], abs(p.x - 100));
    most[1] = std::max(most[1], abs(p.y - 100));
  }
  EXPECT_EQ(most[0], 25);
  EXPECT_EQ(most[1], 50);
  // The pie starts at its centre; the hollow arc is a quarter of the outline.
  EXPECT_EQ(Points(*polygons[1]).front().x, 100);
  EXPECT_EQ(Points(*polygons[1]).front().y, 100);
  for (const CgmPoint& p : Points(*All(body, kPolyline)[0])) {
    const double dx = (p.x - 100) / 25.0, dy = (p.y - 100) / 50.0;
    EXPECT_NEAR(dx * dx + dy * dy, 1, 0.1) << p.x << "," << p.y;
  }
  // Of no size they have no area: no polygon of a point or two.
  DrawingObject dot = MakeObject(OBJ_OVAL, 50, 50, 50, 50, {}, false);
  AddAttribute(&dot, ATTR_ROTATION, RotationRecord(quarterTurn, false, 0, 0, 0, 0));
  DrawingObject dotPie = MakeObject(OBJ_ARC, 50, 50, 50, 50, ArcData(0, 1, 0, 0, 0, 0));
  AddAttribute(&dotPie, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 255), kAllSet));
  EXPECT_TRUE(All(Run({dot, dotPie}), kPolygon).empty());
}

// The picture's top maps to its bottom whatever its top: a picture from
// y 100 to 370 (VDC EXTENT left 0, top 100, right 480, bottom 370) takes a
// rectangle from 150 to 250 to 320 down to 220.
TEST(CgmPicture, AFlipKeepsThePictureWhereItsExtentIs) {
  testsupport::TempDir dir;
  Drawing drawing = MakeDrawing(480, 370, {MakeObject(OBJ_RECTANGLE, 40, 150, 140, 250, {}, false)});
  drawing.top = Fixed(100);
  drawing.left = Fixed(30);
  const ExportResult result = ExportDrawing(drawing, dir.File("top.cgm"));
  ASSERT_TRUE(result.walk.ok) << result.walk.error;
  ASSERT_EQ(result.walk.Count(2, 6), 1u);
  EXPECT_EQ(Ints(*result.walk.Find(2, 6)[0]), std::vector<int>({30, 100, 480, 370}));
  ASSERT_EQ(result.walk.Count(4, 11), 1u);
  EXPECT_EQ(Ints(*result.walk.Find(4, 11)[0]), std::vector<int>({40, 220, 140, 320}));
}

// A point the export derives past the 16-bit coordinates is held at their
// end, not wrapped across the picture.
TEST_F(CgmShapes, DerivedPointsPastSixteenBitsAreHeldAtTheEdge) {
  DrawingObject turned = MakeObject(OBJ_RECTANGLE, 0, 0, 32000, 32000, {}, false);
  const int32_t eighthTurn = static_cast<int32_t>(lround(M_PI / 4 * 65535));
  AddAttribute(&turned, ATTR_ROTATION, RotationRecord(eighthTurn, false, 0, 0, 32000, 32000));
  const auto body = Run({turned}, 32000);
  const auto polygons = All(body, kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  // About (16000, 16000) the corners reach 16000 +- 22627.
  const std::vector<int> values = Ints(*polygons[0]);
  EXPECT_EQ(*std::max_element(values.begin(), values.end()), 32767);
  // Wrapped, 38627 would have become -26909.
  EXPECT_GT(*std::min_element(values.begin(), values.end()), -6700);
}

// The middle of the box the element's points span.
CgmPoint SpanMiddle(const CgmElement& e) {
  const auto points = Points(e);
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const CgmPoint& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {(minX + maxX) / 2, (minY + maxY) / 2};
}

// Corners anywhere in the 16-bit range are legal, so an object may be wider
// than 32,767 units: its size, centre and radius must not be cut to that.
TEST(CgmLargeObjects, KeepTheirCentreAndRadius) {
  const std::string text =
      "picture -32000 -32000 32000 32000\n"
      "rect -17000 -5000 17000 5000 rotate=30\n"
      "arc -17000 -5000 17000 5000\n"
      "arc 17000 5000 -17000 -5000 start=0 sweep=360 fill=#00ff00\n"
      "oval -17000 -5000 17000 5000 rotate=30\n"
      "roundrect -17000 -5000 17000 5000 diameter=2000 rotate=30\n"
      "line -17000 -5000 17000 5000 rotate=30\n"
      "arc -17000 -5000 17000 5000 start=0 sweep=360 rotate=30\n";
  Drawing drawing;
  std::string error;
  ASSERT_TRUE(ParseDrawingDescription(text, ".", &drawing, &error)) << error;
  testsupport::TempDir dir;
  const ExportResult result = ExportDrawing(drawing, dir.File("wide.cgm"));
  ASSERT_TRUE(result.walk.ok) << result.walk.error;
  const auto body = BodyElements(result.walk);
  // The unrotated arcs: centre (0, 0), conjugate points 17,000 across and
  // 5,000 up.
  std::vector<const CgmElement*> arcs = All(body, kEllipticalArc);
  for (const CgmElement* e : All(body, kEllipticalArcClose)) arcs.push_back(e);
  ASSERT_EQ(arcs.size(), 2u);
  for (const CgmElement* arc : arcs) {
    const std::vector<int> values = Ints(*arc);
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 6), std::vector<int>({0, 0, 17000, 0, 0, 5000}));
  }
  // The rotated shapes, written as points, about the picture's centre.
  std::vector<const CgmElement*> turned = All(body, kPolygon);
  for (const CgmElement* e : All(body, kPolyline)) turned.push_back(e);
  ASSERT_EQ(turned.size(), 5u);
  for (const CgmElement* shape : turned) {
    const CgmPoint middle = SpanMiddle(*shape);
    EXPECT_LE(abs(middle.x), 2) << Points(*shape).size() << " points";
    EXPECT_LE(abs(middle.y), 2) << Points(*shape).size() << " points";
  }
}

}  // namespace
