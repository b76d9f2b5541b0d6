// Lines with arrowheads and labels, point-list pairs and point markers.
#include "cgm/converters/tests/converter_fixture.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

using CgmLines = ConverterTest;

// Builds a line across the given box. The two flags pick the corner it starts from, and it ends at
// the opposite one: with atRight true and atBottom false it runs from (right, top) to (left,
// bottom). Coordinates here count down from the top, while the expected values in the tests count
// up from the bottom of the 200-unit picture.
DrawingObject Line(double left, double top, double right, double bottom, bool atRight = false,
                   bool atBottom = false) {
  return MakeObject(OBJ_LINE, left, top, right, bottom, LineData(atRight, atBottom));
}

TEST_F(CgmLines, PlainLineAttributesAndEnds) {
  DrawingObject line = Line(10, 20, 110, 70, true, false);
  AddAttribute(&line, ATTR_PEN_WIDTH, PenWidthRecord(2, 4));
  AddAttribute(&line, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(255, 0, 0)));
  const auto body = Run({line});
  EXPECT_EQ(Codes(body), Sequence({kLineType, kLineWidth, kLineColour, kPolyline}));
  // The record's two pen sizes, 2 and 4, come out as a single line width of 3.
  EXPECT_EQ(Ints(body[1]), std::vector<int>({3}));
  EXPECT_EQ(Ints(body[2]), std::vector<int>({255, 0, 0}));
  // From the top right to the bottom left, y flipped.
  EXPECT_EQ(Ints(body[3]), std::vector<int>({110, 180, 10, 130}));
}

TEST_F(CgmLines, ArrowheadsEndTheLineInsideTheHead) {
  struct Case {
    const char* name;
    int16_t kind;
    int lineEndX;  // where the line stops before the tip at x 100
  } cases[] = {
      {"plain head: at its base", 0, 70},
      {"barbed head: two thirds of the length", 1, 80},
      {"long head: twice the length", 6, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingObject line = Line(10, 50, 100, 50);
    // A head at the end only, of length 30 and half-width 8. The line ends short of the tip by a
    // length that depends on the kind: 100 - 30 = 70, 100 - 20 = 80 and 100 - 60 = 40.
    AddAttribute(&line, ATTR_ARROW, ArrowRecord(false, true, c.kind, 30, 8));
    const auto body = Run({line});
    // The head is filled in the pen's colour and has no edge of its own: it
    // would otherwise take the edge an earlier shape left.
    const size_t last = body.size() - 1;
    ASSERT_TRUE(Is(body[last], kPolygon));
    ASSERT_EQ(All(body, kPolyline).size(), 1u);
    // The state is looked up with InForce rather than at fixed positions in the body, because a
    // value already in force from the picture header or the line is not written again.
    EXPECT_EQ(InForce(last, kInteriorStyle), std::vector<int>({1}));
    EXPECT_EQ(InForce(last, kFillColour), InForce(last, kLineColour));
    EXPECT_EQ(InForce(last, kTransparency), std::vector<int>({0}));
    EXPECT_EQ(InForce(last, kEdgeVisibility), std::vector<int>({0}));
    EXPECT_EQ(Ints(*All(body, kPolyline)[0]), std::vector<int>({10, 150, c.lineEndX, 150}));
    // The head's points run tip, one side, the point on the axis where the line stops, other side.
    // The sides are therefore 2 * 8 = 16 apart.
    const auto head = Points(body.back());
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(head[0].x, 100);  // the tip
    EXPECT_EQ(head[2].x, c.lineEndX);
    // A horizontal line's head has its sides straight above and below its base.
    EXPECT_EQ(head[1].x, head[3].x);
    EXPECT_EQ(head[1].y - head[3].y, 16);
  }
}

TEST_F(CgmLines, VerticalLineHeadsAtBothEnds) {
  DrawingObject line = Line(50, 10, 50, 110);
  AddAttribute(&line, ATTR_ARROW, ArrowRecord(true, true, 0, 20, 5));
  const auto body = Run({line});
  const auto heads = All(body, kPolygon);
  ASSERT_EQ(heads.size(), 2u);
  for (const CgmElement* h : heads) {
    const auto head = Points(*h);
    EXPECT_EQ(head[1].y, head[3].y);
    // The difference is signed, so both heads must list their sides in the same left-right order
    // although they point opposite ways. The width is twice the half-width of 5.
    EXPECT_EQ(head[1].x - head[3].x, 10);
  }
  // Flipped, the line runs from y 190 to y 90. Each end is pulled in by the head length of 20,
  // giving 170 and 110.
  EXPECT_EQ(Ints(*All(body, kPolyline)[0]), std::vector<int>({50, 170, 50, 110}));
}

// A head reaching past the coordinates' ends is held at them: -32,767
// and 32,767, the same distance either way.
TEST_F(CgmLines, HeadsPastTheEdgeAreHeldAtIt) {
  DrawingObject left = Line(-32767, 10, -32767, 110);
  // The half-width of 50 would put one side of each head at -32817, outside the 16-bit range.
  AddAttribute(&left, ATTR_ARROW, ArrowRecord(true, true, 0, 20, 50));
  DrawingObject right = Line(32767, 10, 32767, 110);
  AddAttribute(&right, ATTR_ARROW, ArrowRecord(true, true, 0, 20, 50));
  const auto body = Run({left, right});
  const auto heads = All(body, kPolygon);
  ASSERT_EQ(heads.size(), 4u);
  for (size_t h = 0; h < heads.size(); ++h) {
    const auto head = Points(*heads[h]);
    // Objects are written in order, so the first two heads belong to the left line and the last
    // two to the right one.
    const int edge = h < 2 ? -32767 : 32767;
    EXPECT_EQ(head[0].x, edge);
    // Only the outer side is held at the edge, so the test picks the smaller x on the left and the
    // larger on the right.
    EXPECT_EQ(h < 2 ? std::min(head[1].x, head[3].x) : std::max(head[1].x, head[3].x), edge);
  }
}

TEST_F(CgmLines, ALineTooShortForAHeadIsDrawnWithout) {
  // Both ends coincide, so the line has no direction to point a head in. The object still succeeds
  // and its polyline is still written, but no polygon is.
  DrawingObject line = Line(30, 30, 30, 30);
  AddAttribute(&line, ATTR_ARROW, ArrowRecord(true, true, 1, 10, 4));
  const auto body = Run({line});
  EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0}));
  EXPECT_EQ(Codes(body), Sequence({kLineType, kLineWidth, kLineColour, kPolyline}));
}

TEST_F(CgmLines, RulerLabelIsClampedToItsRecord) {
  DrawingObject line = Line(0, 0, 100, 0);
  TextStyle style;
  style.size = 10;
  Bytes ruler = RulerRecord(5, 7, std::string(25, 'R'), style);
  ruler[16] = 200;  // a length past the 25 characters the record holds
  AddAttribute(&line, ATTR_RULER, ruler);
  const auto body = Run({line});
  const auto texts = All(body, kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Int(0), 5);
  // The label's y of 7 is flipped like any other coordinate: 200 - 7 = 193.
  EXPECT_EQ(texts[0]->Int(1), 193);
  // The string follows the text position and the final flag, three 16-bit words, hence byte 6.
  EXPECT_EQ(texts[0]->StringAt(6), std::string(25, 'R'));
  EXPECT_EQ(Ints(*All(body, kCharacterHeight)[0]), std::vector<int>({7}));  // capitals of size 10
}

TEST_F(CgmLines, PointListPairs) {
  // Points are taken two at a time as separate segments, not as a connected line: four points give
  // two segments and two points give one, so 3 in all. Each closing adds one more.
  const std::vector<Point> four = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const std::vector<Point> two = {{0, 10}, {30, 10}};
  struct Case {
    const char* name;
    Bytes data;
    size_t segments;
  } cases[] = {
      {"no closing", PointListPairData(false, false, four, two), 3},
      {"both closings", PointListPairData(true, true, four, two), 5},
      {"odd first list: its last point has no partner", PointListPairData(false, false, {{0, 0}, {1, 1}, {2, 2}}, two),
       2},
      {"a list without a segment closes nothing", PointListPairData(true, true, {{0, 0}}, two), 1},
      {"empty", PointListPairData(true, true, {}, {}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({MakeObject(OBJ_POINT_LIST_PAIR, 20, 20, 60, 40, c.data)});
    EXPECT_EQ(body.size(), c.segments);
    for (const CgmElement& e : body) {
      EXPECT_TRUE(Is(e, kPolyline));
      EXPECT_EQ(e.Words(), 4);
    }
  }
  // The closings join the first list's first point to the second's last,
  // and the first list's last to the second's first.
  const auto body = Run({MakeObject(OBJ_POINT_LIST_PAIR, 20, 20, 60, 40, PointListPairData(true, true, four, two))});
  // The first three elements are the lists' own segments, so the closings are at 3 and 4. Points
  // are offsets from the box's top left: (30, 10) becomes (50, 30), which flips to (50, 170).
  EXPECT_EQ(Ints(body[3]), std::vector<int>({20, 180, 50, 170}));
  EXPECT_EQ(Ints(body[4]), std::vector<int>({50, 180, 20, 170}));
}

TEST_F(CgmLines, PointCountsPastTheRecordAreBounded) {
  Bytes data = PointListPairData(true, true, {{0, 0}, {5, 5}}, {{1, 1}, {2, 2}});
  // Counts are stored low byte first, so FF 7F reads as 32767 and FE FF as -2.
  data[10] = 0xFF;  // count2 of 32767 with two points present
  data[11] = 0x7F;
  Bytes negative = PointListPairData(true, true, {{0, 0}, {5, 5}}, {});
  negative[8] = 0xFE;  // count1 of -2
  negative[9] = 0xFF;
  const auto body = Run({MakeObject(OBJ_POINT_LIST_PAIR, 0, 0, 10, 10, data),
                         MakeObject(OBJ_POINT_LIST_PAIR, 0, 0, 10, 10, negative)});
  // A bad count does not fail the object: one too large is cut to the points present, and a
  // negative one gives no segments.
  EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0, 0}));
  EXPECT_EQ(body.size(), 4u);  // two segments and both closings
}

// Point types without a marker of their own, here 0 and 9, fall back to marker 5.
TEST_F(CgmLines, PointMarkers) {
  struct Case {
    int32_t pointType;
    int marker;
  } cases[] = {{1, 1}, {2, 3}, {3, 2}, {0, 5}, {9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointType);
    DrawingObject point = MakeObject(OBJ_POINT, 10, 20, 30, 60, PointData(c.pointType));
    AddAttribute(&point, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(0, 0, 255)));
    const auto body = Run({point});
    // The size and colour are the same in each case yet expected every time, because each Run
    // exports a new file with no attributes carried over.
    EXPECT_EQ(Codes(body), Sequence({kMarkerType, kMarkerSize, kMarkerColour, kPolymarker}));
    EXPECT_EQ(Ints(body[0]), std::vector<int>({c.marker}));
    // The marker size is the box's height, 60 - 20 = 40, not its width of 20.
    EXPECT_EQ(Ints(body[1]), std::vector<int>({40}));
    EXPECT_EQ(Ints(body[2]), std::vector<int>({0, 0, 255}));
    // The marker sits at the box's centre, (20, 40) before the flip, and the element holds that
    // point twice.
    EXPECT_EQ(Ints(body[3]), std::vector<int>({20, 160, 20, 160}));
  }
  // With no data for the point nothing is written, not even the marker attributes.
  EXPECT_TRUE(Run({MakeObject(OBJ_POINT, 10, 20, 30, 60, {}, false)}).empty());
}

}  // namespace
