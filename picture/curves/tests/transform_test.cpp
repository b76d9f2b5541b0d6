/*
 * Checks the integer geometry of the curve transforms: turning, stretching and moving points,
 * rectangles, arcs, lines and labels, mirroring them, and collecting points into one path. A test
 * sets the global switches, pushes any groups onto gPath and gComp, runs a transform in place and
 * compares the exact whole numbers. Those numbers fix the order of steps: own changes, path
 * groups, composite groups, then the mirror. The path tests follow who owns a heap array after
 * each outcome. The fixture brackets every test with a count of the heap in use.
 */
#include "picture/curves/transform.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <utility>
#include <vector>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "picture/model/group_stack.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Every test starts from the switches as a fresh conversion would leave
// them, with empty group stacks and no path, and must leave no heap block.
class TransformTest : public ::testing::Test {
 protected:
  // The baseline is read last, once both stacks are empty. A mirror mode of -1 turns mirroring
  // off, while 0 would be a real code that is compared with gOrientation.
  void SetUp() override {
    gGroupScaling = 0;
    gOrientation = 0;
    gMirrorMode = -1;
    gMirrorFrame = {0, 0, 0, 0};
    ResetGroupStack(&gComp);
    ResetGroupStack(&gPath);
    pathSymbol = nullptr;
    pathPending = 0;
    StandInSetMemoryLimit(SIZE_MAX);
    inUse_ = StandInMemoryInUse();
  }
  // Runs after the locals of the test body are destroyed, so symbols held by a SymbolListOwner are
  // already released when the heap is counted. pathSymbol may still point at one of them and is
  // cleared.
  void TearDown() override {
    ResetGroupStack(&gComp);
    ResetGroupStack(&gPath);
    pathSymbol = nullptr;
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(StandInMemoryInUse(), inUse_) << "heap blocks left behind";
  }

 private:
  // Heap in use at the start of the test. TearDown compares against this and not against zero, so
  // blocks that existed earlier do not count as leaks.
  size_t inUse_ = 0;
};

// The caller owns the symbol and lends it out with get(). Tests set only the fields they need and
// rely on the others of a new symbol having no effect.
SymbolListOwner Make(uint8_t type) { return SymbolListOwner(AllocSymbol(type)); }

// Rotation is in tenths of a degree, so 900 is a right angle. The group starts as a composite;
// tests that push it onto gPath change its type first.
SymbolListOwner Group(int16_t rotation, int16_t pivotX, int16_t pivotY) {
  SymbolListOwner g = Make(SYM_COMPOSITE);
  g->rotation = rotation;
  g->pivotX = pivotX;
  g->pivotY = pivotY;
  return g;
}

std::pair<int, int> P(SymbolPoint p) { return {p.x, p.y}; }

bool SameRect(const SymbolRect& a, const SymbolRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const SymbolRect& r, SymbolRect want) {
  if (SameRect(r, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right
                                       << ", " << r.bottom << ") instead of (" << want.left
                                       << ", " << want.top << ", " << want.right << ", "
                                       << want.bottom << ")";
}

// ---- rotations ----------------------------------------------------------------

TEST_F(TransformTest, AnglesAreSinglePrecisionFromTheShortPi) {
  RotationAngle right = AngleOfRotation(900);
  // The sine of 1.570795 misses 1 by less than 1e-12, far below the spacing of floats near 1, so
  // the exact comparison holds.
  EXPECT_EQ(right.s, 1.0f);
  EXPECT_GT(right.c, 1.0e-6f);  // cos(1.570795) is about 1.3e-6, not 0
  EXPECT_LT(right.c, 1.5e-6f);
  RotationAngle none = AngleOfRotation(0);
  EXPECT_EQ(none.s, 0.0f);
  EXPECT_EQ(none.c, 1.0f);
  RotationAngle half = AngleOfRotation(1800);
  EXPECT_EQ(half.c, -1.0f);
  // The half turn uses 3.14159, whose sine is about 2.65e-6. These small remainders are what pull
  // some truncated results one unit towards zero.
  EXPECT_GT(half.s, 2.0e-6f);
}

TEST_F(TransformTest, RotatePointTruncatesEachCoordinate) {
  // Relative to the pivot, x' = x c + y s and y' = y c - x s. For {10, 5} about (5, 5) the offset
  // (5, 0) becomes (0, -5), giving (5, 0). RotatePoint itself obeys a negative angle; it is
  // TransformRect and TransformPolygon that skip one.
  struct Case {
    int16_t rotation, pivotX, pivotY;
    SymbolPoint in;
    std::pair<int, int> out;
  } cases[] = {
      {900, 0, 0, {10, 0}, {0, -10}},  // x' = trunc(10 x 1.3e-6) = 0
      {900, 5, 5, {10, 5}, {5, 0}},
      {900, 0, 0, {-10, 0}, {0, 10}},
      {1800, 0, 0, {10, 0}, {-10, 0}},
      {2700, 0, 0, {10, 0}, {0, 10}},
      {450, 0, 0, {10, 0}, {7, -7}},
      {-900, 0, 0, {10, 0}, {0, 10}},
      {3600, 0, 0, {0, 10}, {0, 10}},
      {0, 3, 4, {10, 20}, {10, 20}},
      // y' = trunc(10 x c - 20) = trunc(-19.99998) = -19
      {900, 0, 0, {20, 10}, {10, -19}},
  };
  for (const Case& c : cases) {
    SymbolListOwner r = Group(c.rotation, c.pivotX, c.pivotY);
    SymbolPoint p = c.in;
    RotatePoint(&p, r.get());
    EXPECT_EQ(P(p), c.out) << "rotation " << c.rotation << " of " << c.in.x << "," << c.in.y;
  }
}

TEST_F(TransformTest, RectanglesTurnOnlyByRightAngles) {
  SymbolListOwner r = Group(900, 0, 0);
  SymbolRect rect = {0, 0, 20, 10};
  RotateRectPoints(&rect, r.get());
  // The corner (20, 10) lands exactly on (10, -20), without the -19 that RotatePoint gives. The
  // edges are then put back in order, so that left stays below right and top below bottom.
  EXPECT_TRUE(RectIs(rect, {0, -20, 10, 0}));

  // An upright rectangle cannot express a turn of 45 degrees, so the call must leave it untouched.
  r->rotation = 450;
  rect = {0, 0, 20, 10};
  RotateRectPoints(&rect, r.get());
  EXPECT_TRUE(RectIs(rect, {0, 0, 20, 10}));

  // Corners beyond 16 bits keep their 32-bit values.
  r->rotation = 1800;
  // The rectangle is symmetric about the pivot, so a half turn must return it unchanged. Cut to 16
  // bits, -40000 would become 25536.
  rect = {-40000, -10, 40000, 10};
  RotateRectPoints(&rect, r.get());
  EXPECT_TRUE(RectIs(rect, {-40000, -10, 40000, 10}));
}

TEST_F(TransformTest, ArcFramesTurnWithProductsTruncatedOneByOne) {
  SymbolListOwner arc = Make(SYM_ARC);
  arc->fill.arc.arcStart = {20, 10};
  arc->fill.arc.arcEnd = {10, 20};
  arc->fill.arc.arcFrame = {10, 10, 20, 20};
  SymbolListOwner source = Group(900, 77, 77);  // its pivot is not used
  RotateArcPoints(arc.get(), source.get());
  // Start and end truncate the sum of the products: trunc(10 c - 20) = -19 and trunc(20 c - 10) =
  // -9. The frame truncates each product by itself, so the two can differ by one unit.
  EXPECT_EQ(P(arc->fill.arc.arcStart), std::make_pair(10, -19));
  EXPECT_EQ(P(arc->fill.arc.arcEnd), std::make_pair(20, -9));
  // The corners exactly: trunc(10 c) - trunc(20 s) = -20, not -19.
  EXPECT_TRUE(RectIs(arc->fill.arc.arcFrame, {10, -20, 20, -10}));

  // 30 degrees is not a right angle, so the arc keeps the values of the first turn.
  source->rotation = 300;
  RotateArcPoints(arc.get(), source.get());
  EXPECT_EQ(P(arc->fill.arc.arcStart), std::make_pair(10, -19));
}

TEST_F(TransformTest, LinesTurnAboutTheirOwnPivot) {
  SymbolListOwner line = Make(SYM_LINE);
  line->line.startX = 60;
  line->line.startY = 50;
  line->line.endX = 50;
  line->line.endY = 50;
  line->pivotX = 50;
  line->pivotY = 50;
  SymbolListOwner source = Group(900, 0, 0);
  // The start lies (10, 0) from the line's pivot and turns to (0, -10), giving (50, 40). The pivot
  // of source would give (50, -59). The end sits on the pivot and stays.
  RotateLinePoints(line.get(), source.get());
  EXPECT_EQ(line->line.startX, 50);
  EXPECT_EQ(line->line.startY, 40);
  EXPECT_EQ(line->line.endX, 50);
  EXPECT_EQ(line->line.endY, 50);
}

TEST_F(TransformTest, OffAxisTestCoversTheSymbolAndBothStacks) {
  // Off axis means not a multiple of 900, whatever the sign: -900 passes, -450 does not, and a
  // single tenth of a degree is enough. One such angle anywhere makes the answer 1.
  struct Case {
    int16_t own, path, comp;
    int16_t want;
  } cases[] = {
      {0, 0, 0, 0},     {900, 0, 0, 0},    {-900, 0, 0, 0}, {3600, 0, 0, 0},
      {450, 0, 0, 1},   {-450, 0, 0, 1},   {1, 0, 0, 1},    {0, 450, 0, 1},
      {0, 0, 1350, 1},  {0, 1800, 2700, 0}, {900, -10, 0, 1},
  };
  for (const Case& c : cases) {
    SymbolListOwner s = Make(SYM_ELLIPSE);
    s->rotation = c.own;
    SymbolListOwner path = Group(c.path, 0, 0);
    path->type = SYM_CLOSED_PATH;
    // An unrotated group goes on top of the rotated one, so a check that looks only at the top of
    // the stack would fail the 1350 case.
    SymbolListOwner outer = Group(0, 0, 0);
    SymbolListOwner comp = Group(c.comp, 0, 0);
    ASSERT_EQ(PushGroup(&gPath, path.get()), ERR_OK);
    ASSERT_EQ(PushGroup(&gComp, comp.get()), ERR_OK);  // rotated one at the bottom
    ASSERT_EQ(PushGroup(&gComp, outer.get()), ERR_OK);
    EXPECT_EQ(IsRotatedOffAxis(s.get()), c.want) << c.own << " " << c.path << " " << c.comp;
    // Empty the stacks before the owners go out of scope; otherwise the next case would push on
    // top of pointers to released symbols.
    ResetGroupStack(&gPath);
    ResetGroupStack(&gComp);
  }
}

// ---- own stretch, groups and their order ------------------------------------

TEST_F(TransformTest, NegativeOwnRotationIsNotApplied) {
  SymbolListOwner s = Make(SYM_RECTANGLE);
  s->rotation = -900;
  SymbolRect rect = {0, 0, 20, 10};
  TransformRect(&rect, s.get());
  EXPECT_TRUE(RectIs(rect, {0, 0, 20, 10}));
  s->rotation = 900;
  // The first call changed nothing, so this one starts from the same rectangle. Group scaling is
  // off here, so the turn does not depend on it.
  TransformRect(&rect, s.get());
  EXPECT_TRUE(RectIs(rect, {0, -20, 10, 0}));
}

TEST_F(TransformTest, OwnStretchAndOriginApplyOnlyWithGroupScaling) {
  SymbolListOwner s = Make(SYM_POLYGON_CLOSED);
  // The scale is the frame's size divided by the size plus the stretch, here 100 / (100 - 20).
  // With no stretch in y that axis keeps its scale of 1.
  s->frame = {0, 0, 100, 50};
  s->stretchX = -20;  // x scale 100 / 80 = 1.25
  s->originX = 7;
  s->originY = -3;
  SymbolPoint points[2] = {{10, 10}, {-9, 3}};
  TransformPolygon(points, 2, s.get());
  EXPECT_EQ(P(points[0]), std::make_pair(10, 10));

  gGroupScaling = 1;
  TransformPolygon(points, 2, s.get());
  EXPECT_EQ(P(points[0]), std::make_pair(12 + 7, 10 - 3));  // trunc(12.5)
  // Truncation goes towards zero, not down to -12. The origin is added after scaling: adding it
  // first would give trunc(-2 x 1.25) = -2 instead of -4.
  EXPECT_EQ(P(points[1]), std::make_pair(-11 + 7, 3 - 3));  // trunc(-11.25)

  SymbolRect rect = {0, 0, 100, 50};
  TransformRect(&rect, s.get());
  // The right edge is 100 x 1.25 + 7 = 132 and the bottom edge is 50 - 3 = 47.
  EXPECT_TRUE(RectIs(rect, {7, -3, 132, 47}));
}

TEST_F(TransformTest, GroupsApplyPathsThenCompositesEachFromTheTop) {
  gGroupScaling = 1;
  SymbolListOwner s = Make(SYM_POLYGON_OPEN);
  // Path stack: bottom A scales x by 2 and adds 1; top B adds 10.
  SymbolListOwner a = Group(0, 0, 0);
  a->type = SYM_OPEN_PATH;
  a->frame = {0, 0, 100, 100};
  a->stretchX = -50;
  a->originX = 1;
  SymbolListOwner b = Group(0, 0, 0);
  b->type = SYM_CLOSED_PATH;
  b->originX = 10;
  SymbolListOwner c = Group(0, 0, 0);
  c->originX = 100;
  c->originY = 200;
  ASSERT_EQ(PushGroup(&gPath, a.get()), ERR_OK);
  ASSERT_EQ(PushGroup(&gPath, b.get()), ERR_OK);
  ASSERT_EQ(PushGroup(&gComp, c.get()), ERR_OK);
  SymbolPoint point = {3, 4};
  // A different order would show in x: A before B gives 3 x 2 + 1 + 10 = 17 and finally 117, and C
  // before both gives 227.
  TransformPolygon(&point, 1, s.get());
  // B: 13; A: 27; then C: 127.
  EXPECT_EQ(P(point), std::make_pair(127, 204));

  // Without group scaling only the rotations would apply: none here.
  gGroupScaling = 0;
  point = {3, 4};
  // The groups are still on the stacks, yet their stretches and origins are ignored.
  TransformPolygon(&point, 1, s.get());
  EXPECT_EQ(P(point), std::make_pair(3, 4));
}

TEST_F(TransformTest, GroupRotationUsesEachKindsPivot) {
  // A group turned by 900 about (0, 0); members pivot at (50, 50).
  SymbolListOwner group = Group(900, 0, 0);
  ASSERT_EQ(PushGroup(&gComp, group.get()), ERR_OK);

  // Point arrays and rectangles turn about the group's pivot.
  SymbolListOwner poly = Make(SYM_POLYGON_OPEN);
  poly->pivotX = 50;
  poly->pivotY = 50;
  SymbolPoint point = {60, 50};
  TransformPolygon(&point, 1, poly.get());
  // About (0, 0), y' = trunc(50 c - 60) = -59. The polygon's own pivot would have given (50, 40),
  // the result the line and the label reach below.
  EXPECT_EQ(P(point), std::make_pair(50, -59));
  SymbolRect rect = {0, 0, 20, 10};
  TransformRect(&rect, poly.get());
  EXPECT_TRUE(RectIs(rect, {0, -20, 10, 0}));

  // Lines, arcs and Labels turn about their own.
  SymbolListOwner line = Make(SYM_LINE);
  line->pivotX = 50;
  line->pivotY = 50;
  line->line.startX = 60;
  line->line.startY = 50;
  TransformLine(line.get());
  EXPECT_EQ(line->line.startX, 50);
  EXPECT_EQ(line->line.startY, 40);

  SymbolListOwner label = Make(SYM_LABEL);
  label->pivotX = 50;
  label->pivotY = 50;
  SymbolPoint text = {60, 50};
  TransformLabel(&text, label.get());
  EXPECT_EQ(P(text), std::make_pair(50, 40));

  // A group turned by a negative angle does not turn its members.
  group->rotation = -900;
  point = {60, 50};
  TransformPolygon(&point, 1, poly.get());
  EXPECT_EQ(P(point), std::make_pair(60, 50));
}

TEST_F(TransformTest, LabelPointMovesToTheLabelsOrigin) {
  // The origin is added only with group scaling on. Adding it before the quarter turn would carry
  // the point to (30, -39) instead.
  gGroupScaling = 1;
  SymbolListOwner label = Make(SYM_LABEL);
  label->originX = 40;
  label->originY = 30;
  label->rotation = 900;  // the escapement: (0, 0) turns about (0, 0)
  SymbolPoint text = {0, 0};
  TransformLabel(&text, label.get());
  EXPECT_EQ(P(text), std::make_pair(40, 30));
}

// ---- mirroring ----------------------------------------------------------------

// The values the transforms give for each kind of geometry with mirroring
// about the frame (0, 0, 100, 50) on the given axes.
void ExpectMirrored(bool mx, bool my) {
  auto x = [&](int v) { return mx ? 100 - v : v; };
  auto y = [&](int v) { return my ? 50 - v : v; };

  SymbolListOwner poly = Make(SYM_POLYGON_CLOSED);
  SymbolPoint point = {10, 10};
  TransformPolygon(&point, 1, poly.get());
  EXPECT_EQ(P(point), std::make_pair(x(10), y(10)));

  SymbolRect rect = {10, 5, 30, 20};
  TransformRect(&rect, poly.get());
  // Flipping also exchanges the opposite edges to keep them in order: 10 and 30 become 90 and 70,
  // so left is 70 and right is 90.
  EXPECT_TRUE(RectIs(rect, {mx ? 70 : 10, my ? 30 : 5, mx ? 90 : 30, my ? 45 : 20}));

  SymbolListOwner line = Make(SYM_LINE);
  line->line.startX = 1;
  line->line.startY = 2;
  line->line.endX = 3;
  line->line.endY = 4;
  TransformLine(line.get());
  EXPECT_EQ(std::make_pair(int{line->line.startX}, int{line->line.startY}),
            std::make_pair(x(1), y(2)));
  EXPECT_EQ(std::make_pair(int{line->line.endX}, int{line->line.endY}),
            std::make_pair(x(3), y(4)));

  // Start and end are mirrored where they are, not exchanged.
  SymbolListOwner arc = Make(SYM_PIE);
  arc->fill.arc.arcStart = {20, 10};
  arc->fill.arc.arcEnd = {0, 0};
  arc->fill.arc.arcFrame = {0, 0, 20, 10};
  TransformArc(arc.get());
  EXPECT_EQ(P(arc->fill.arc.arcStart), std::make_pair(x(20), y(10)));
  EXPECT_EQ(P(arc->fill.arc.arcEnd), std::make_pair(x(0), y(0)));
  EXPECT_TRUE(
      RectIs(arc->fill.arc.arcFrame, {mx ? 80 : 0, my ? 40 : 0, mx ? 100 : 20, my ? 50 : 10}));

  SymbolListOwner label = Make(SYM_LABEL);
  SymbolPoint text = {5, 6};
  TransformLabel(&text, label.get());
  EXPECT_EQ(P(text), std::make_pair(x(5), y(6)));
}

TEST_F(TransformTest, MirroringFlipsTheAxesOnWhichOrientationAndModeDiffer) {
  gMirrorFrame = {0, 0, 100, 50};
  // Flipped axes of each code: 0 none, 1 y, 2 x and y, 3 x.
  const bool flipX[4] = {false, false, true, true};
  const bool flipY[4] = {false, true, true, false};
  for (int16_t orientation = 0; orientation < 4; ++orientation) {
    for (int16_t mode = -1; mode < 4; ++mode) {
      gOrientation = orientation;
      gMirrorMode = mode;
      // Failures inside ExpectMirrored point at the shared helper, so the trace is needed to tell
      // which combination failed.
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << " mode " << mode);
      // Mode -1 means no mirroring for any orientation, and it must not be used as an index into
      // the tables.
      if (mode == -1) {
        ExpectMirrored(false, false);
      } else {
        ExpectMirrored(flipX[orientation] != flipX[mode], flipY[orientation] != flipY[mode]);
      }
    }
  }
}

TEST_F(TransformTest, MirrorComesAfterTheGroups) {
  gGroupScaling = 1;
  // Orientation 1 with mode 0 flips y only. Mirroring before the group's offset would give 50 - 10
  // + 5 = 45 instead of 35.
  gOrientation = 1;
  gMirrorMode = 0;
  gMirrorFrame = {0, 0, 100, 50};
  SymbolListOwner group = Group(0, 0, 0);
  group->originY = 5;
  ASSERT_EQ(PushGroup(&gComp, group.get()), ERR_OK);
  SymbolListOwner poly = Make(SYM_POLYGON_OPEN);
  SymbolPoint point = {10, 10};
  TransformPolygon(&point, 1, poly.get());
  EXPECT_EQ(P(point), std::make_pair(10, 35));  // 50 - (10 + 5)
}

// ---- the path polygon ---------------------------------------------------------

SymbolPoint* HeapPoints(const Points& values) {
  SymbolPoint* points = AllocPoints(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
    points[i] = {static_cast<int16_t>(values[i].first), static_cast<int16_t>(values[i].second)};
  return points;
}

// Needs pathSymbol to be set. The points are copied out, so the result stays valid when a later
// append replaces the array.
Points PathPoints() {
  Points out;
  for (int i = 0; i < pathSymbol->fill.poly.pointCount; ++i)
    out.push_back(P(pathSymbol->fill.poly.points[i]));
  return out;
}

TEST_F(TransformTest, PathAdoptsTheFirstArrayAndJoinsTheNext) {
  SymbolListOwner path = Make(SYM_CLOSED_PATH);
  pathSymbol = path.get();
  SymbolPoint* first = HeapPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  ASSERT_EQ(AppendPathPoints(first, 5), ERR_OK);
  EXPECT_EQ(path->fill.poly.points, first);  // adopted as it is
  // Measured before the second array exists, so the final difference shows only how far the path's
  // array grew, from 5 points to 8.
  const size_t withFirst = StandInMemoryInUse();

  SymbolPoint* second = HeapPoints({{10, 10}, {11, 11}, {12, 12}});
  ASSERT_EQ(AppendPathPoints(second, 3), ERR_OK);
  EXPECT_EQ(PathPoints(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 10}, {11, 11},
                                  {12, 12}}));
  // Both given arrays are gone; one array of 8 points is left.
  EXPECT_EQ(StandInMemoryInUse(), withFirst + 3 * sizeof(SymbolPoint));
}

TEST_F(TransformTest, PathRefusesMoreThan32767Points) {
  SymbolListOwner path = Make(SYM_CLOSED_PATH);
  pathSymbol = path.get();
  // These points are never filled in; only the count and the points appended later are checked.
  ASSERT_EQ(AppendPathPoints(AllocPoints(32760), 32760), ERR_OK);

  SymbolPoint* eight = HeapPoints({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}});
  // 32760 + 8 = 32768 is one more than a signed 16-bit count can hold, while seven more points
  // reach 32767 exactly.
  EXPECT_EQ(AppendPathPoints(eight, 8), ERR_ARC_POINTS);
  EXPECT_EQ(path->fill.poly.pointCount, 32760);
  FreeBlock(eight);  // refused: still the caller's

  SymbolPoint* seven = HeapPoints({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
  ASSERT_EQ(AppendPathPoints(seven, 7), ERR_OK);
  EXPECT_EQ(path->fill.poly.pointCount, 32767);
  EXPECT_EQ(P(path->fill.poly.points[32766]), std::make_pair(7, 7));
}

TEST_F(TransformTest, PathWithoutMemoryChangesNothing) {
  SymbolListOwner path = Make(SYM_CLOSED_PATH);
  pathSymbol = path.get();
  ASSERT_EQ(AppendPathPoints(HeapPoints({{0, 0}, {1, 1}}), 2), ERR_OK);
  SymbolPoint* old = path->fill.poly.points;
  SymbolPoint* more = HeapPoints({{5, 5}});
  // With the limit set to what is already in use, the joined array cannot be allocated. Both input
  // arrays must exist before this point.
  StandInSetMemoryLimit(StandInMemoryInUse());
  EXPECT_EQ(AppendPathPoints(more, 1), ERR_NO_MEMORY);
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(path->fill.poly.points, old);
  EXPECT_EQ(path->fill.poly.pointCount, 2);
  // The refused array is still intact and still belongs to the test, which has to free it to pass
  // the heap check.
  EXPECT_EQ(more[0].x, 5);
  FreeBlock(more);
}

TEST_F(TransformTest, PathNeedsAnOpenPathSymbol) {
  SymbolPoint* points = HeapPoints({{1, 2}});
  // SetUp left pathSymbol null. The two refusals leave the array with the test, so the same one
  // can be offered again.
  EXPECT_EQ(AppendPathPoints(points, 1), ERR_BAD_FORMAT);
  SymbolListOwner path = Make(SYM_CLOSED_PATH);
  pathSymbol = path.get();
  EXPECT_EQ(AppendPathPoints(points, -1), ERR_BAD_FORMAT);
  // An empty array is taken and released.
  ASSERT_EQ(AppendPathPoints(points, 0), ERR_OK);
  // The path stays without an array instead of adopting one of no points. The test frees nothing
  // itself, so the heap check in TearDown shows that the call released it.
  EXPECT_EQ(path->fill.poly.points, nullptr);
  EXPECT_EQ(path->fill.poly.pointCount, 0);
}

}  // namespace
