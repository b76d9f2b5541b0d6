// Arcs flattened into polylines: a walk over the quadrants of the ellipse,
// stepping in y from the start point to the end point.
#include <math.h>
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/curves/curves_internal.h"
#include "picture/curves/geometry_int.h"

namespace {

// A quadrant membership test: sx x (x - cx) and sy x (y - cy) compared with
// 0, strictly or not. Boundary points belong to the quadrant a walk leaves
// them through when they start an arc, and to the one it reaches them
// through when they end it.
struct QuadrantTest {
  int8_t sx;
  bool xStrict;
  int8_t sy;
  bool yStrict;
  bool Holds(int64_t dx, int64_t dy) const {
    int64_t vx = sx * dx;
    int64_t vy = sy * dy;
    return (xStrict ? vx > 0 : vx >= 0) && (yStrict ? vy > 0 : vy >= 0);
  }
};

// Where a quadrant's walk ends: (R, cy), (cx, T), (L, cy) or (cx, B).
enum class Limit : uint8_t { Right, Top, Left, Bottom };

struct QuadrantRow {
  QuadrantTest start;
  QuadrantTest end;
  int8_t yStep;  // direction of the y steps
  int8_t xSide;  // x = cx + xSide x half-chord
  int8_t xWay;   // direction x moves along the walk (orders points of equal y)
  Limit limit;
  int8_t next;   // the quadrant the walk goes on into
};

// Rows in the order lower right, upper right, upper left, lower left.
constexpr QuadrantRow kCounterClockwise[4] = {
    {{+1, false, +1, true}, {+1, true, +1, false}, -1, +1, +1, Limit::Right, 1},
    {{+1, true, -1, false}, {+1, false, -1, true}, -1, +1, -1, Limit::Top, 2},
    {{-1, false, -1, true}, {-1, true, -1, false}, +1, -1, -1, Limit::Left, 3},
    {{-1, true, +1, false}, {-1, false, +1, true}, +1, -1, +1, Limit::Bottom, 0},
};

constexpr QuadrantRow kClockwise[4] = {
    {{+1, true, +1, false}, {+1, false, +1, true}, +1, +1, -1, Limit::Bottom, 3},
    {{+1, false, -1, true}, {+1, true, -1, false}, +1, +1, +1, Limit::Right, 0},
    {{-1, true, -1, false}, {-1, false, -1, true}, -1, -1, +1, Limit::Top, 1},
    {{-1, false, +1, true}, {-1, true, +1, false}, -1, -1, -1, Limit::Left, 2},
};

struct Pt {
  int64_t x;
  int64_t y;
  bool operator==(const Pt&) const = default;
};

Pt LimitPoint(const EllipseFrame& e, Limit limit) {
  switch (limit) {
    case Limit::Right: return {e.right, e.cy};
    case Limit::Top: return {e.cx, e.top};
    case Limit::Left: return {e.left, e.cy};
    case Limit::Bottom: break;
  }
  return {e.cx, e.bottom};
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; }

// Windows takes an arc's start and end as radial points: the arc begins
// where the ray from the centre through the point meets the ellipse. A point
// within a unit and a half of the ellipse is taken as it stands (points
// computed on the curve and rounded keep their exact position); one further
// off is moved along its ray onto the ellipse, so that the walk stays inside
// the frame and its point count stays bounded.
Pt OntoEllipse(const EllipseFrame& e, Pt p) {
  const int64_t dx = p.x - e.cx;
  const int64_t dy = p.y - e.cy;
  if (e.a == 0 || e.b == 0) {
    // A frame of zero width or height: the ellipse is a segment.
    return {Clamp(p.x, e.cx - e.a, e.cx + e.a), Clamp(p.y, e.cy - e.b, e.cy + e.b)};
  }
  const double fx = static_cast<double>(dx);
  const double fy = static_cast<double>(dy);
  const double a = static_cast<double>(e.a);
  const double b = static_cast<double>(e.b);
  const double u = fx / a;
  const double v = fy / b;
  const double r2 = u * u + v * v;
  // Distance to the ellipse to first order: |F| / |grad F| for
  // F = (x/a)^2 + (y/b)^2 - 1.
  const double gx = fx / (a * a);
  const double gy = fy / (b * b);
  const double gradient = 2.0 * sqrt(gx * gx + gy * gy);
  if (fabs(r2 - 1.0) <= 1.5 * gradient) return p;
  const double r = sqrt(r2);
  Pt moved = {e.cx + TruncToInt64(fx / r), e.cy + TruncToInt64(fy / r)};
  // A tiny ellipse can round the ray's meeting point onto the centre.
  if (moved.x == e.cx && moved.y == e.cy) return p;
  return moved;
}

// Whether the end lies ahead of the start along the start quadrant's walk.
bool IsAhead(const QuadrantRow& row, Pt from, Pt end) {
  if (end.y != from.y) return row.yStep < 0 ? end.y < from.y : end.y > from.y;
  return row.xWay * (end.x - from.x) > 0;
}

// Walks from start to end, writing the points to `out` when it is set.
// Returns the number of points, or -1 when they would pass `capacity`.
// Counting and generating are the same walk, so the count always equals
// the points made.
int32_t WalkArc(const QuadrantRow rows[4], const EllipseFrame& e, int startQuadrant, Pt start,
                Pt end, SymbolPoint* out, int32_t capacity) {
  int32_t n = 0;
  auto emit = [&](int64_t x, int64_t y) {
    if (n >= capacity) return false;
    if (out != nullptr) out[n] = {Keep16(x), Keep16(y)};
    ++n;
    return true;
  };

  if (!emit(start.x, start.y)) return -1;
  Pt current = start;
  int q = startQuadrant;
  // Four quadrants, and the start quadrant once more when the end lies
  // behind the start in it.
  for (int visit = 0; visit < 5; ++visit) {
    const QuadrantRow& row = rows[q];
    const bool holdsEnd =
        row.end.Holds(end.x - e.cx, end.y - e.cy) && (visit > 0 || IsAhead(row, current, end));
    const Pt limit = LimitPoint(e, row.limit);
    const int64_t target = holdsEnd ? end.y : limit.y;
    const int64_t step = row.yStep * e.step;
    for (int64_t y = current.y + step; row.yStep < 0 ? y > target : y < target; y += step) {
      if (!emit(e.cx + row.xSide * EllipseHalfChord(y, e.a, e.b, e.cy), y)) return -1;
    }
    if (holdsEnd) return emit(end.x, end.y) ? n : -1;
    if (!emit(limit.x, limit.y)) return -1;
    current = limit;
    q = row.next;
  }
  return -1;  // not reached: the end lies in one of the quadrants
}

int16_t FlattenArc(Symbol* s, const QuadrantRow rows[4], bool clockwise) {
  if (SymbolLayoutOf(s->type) != LAYOUT_ARC) return ERR_BAD_FORMAT;
  const ArcGeometry& arc = s->fill.arc;
  const EllipseFrame e = EllipseFrameOf(arc.arcFrame);
  const Pt centre = {e.cx, e.cy};
  const Pt rawStart = {arc.arcStart.x, arc.arcStart.y};
  const Pt rawEnd = {arc.arcEnd.x, arc.arcEnd.y};
  if (rawStart == centre || rawEnd == centre) return ERR_BAD_FORMAT;

  Pt start = OntoEllipse(e, rawStart);
  Pt end = OntoEllipse(e, rawEnd);
  if (start == centre || end == centre) return ERR_BAD_FORMAT;

  // Start and end on one ray (equal points too): the whole ellipse, from
  // the start round to it again.
  const bool whole = ArcEndsOnOneRay(arc.arcFrame, arc.arcStart, arc.arcEnd);
  if (whole) end = start;

  int startQuadrant = -1;
  for (int q = 0; q < 4; ++q) {
    if (rows[q].start.Holds(start.x - e.cx, start.y - e.cy)) startQuadrant = q;
  }
  if (startQuadrant < 0) return ERR_BAD_FORMAT;

  // Ends on two rays so close that their points on the ellipse meet, or
  // change places in the rounding, are a sweep too short to show, which the
  // walk would take the long way round. Their rays tell which way they lie.
  if (!whole && llabs(end.x - start.x) <= 2 && llabs(end.y - start.y) <= 2) {
    const int64_t turn = ArcRayTurn(arc.arcFrame, arc.arcStart, arc.arcEnd);
    if (clockwise ? turn > 0 : turn < 0) {
      SymbolPoint* points = AllocPoints(2);
      if (points == nullptr) return ReportError(ERR_NO_MEMORY);
      points[0] = {Keep16(start.x), Keep16(start.y)};
      points[1] = {Keep16(end.x), Keep16(end.y)};
      s->type = SYM_POLYGON_OPEN;
      s->fill.poly.points = points;
      s->fill.poly.pointCount = 2;
      return ERR_OK;
    }
  }

  const int32_t n = WalkArc(rows, e, startQuadrant, start, end, nullptr, kMaxCurvePoints);
  if (n < 0) return ERR_ARC_POINTS;
  SymbolPoint* points = AllocPoints(n);
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  if (WalkArc(rows, e, startQuadrant, start, end, points, n) != n) {
    FreeBlock(points);
    return ERR_ARC_POINTS;
  }
  s->type = SYM_POLYGON_OPEN;
  s->fill.poly.points = points;
  s->fill.poly.pointCount = static_cast<int16_t>(n);
  return ERR_OK;
}

}  // namespace

SymbolPoint RadialPointOnEllipse(const SymbolRect& frame, SymbolPoint p) {
  const EllipseFrame e = EllipseFrameOf(frame);
  if (p.x == e.cx && p.y == e.cy) return p;
  const Pt on = OntoEllipse(e, {p.x, p.y});
  return {Keep16(on.x), Keep16(on.y)};
}

int16_t ArcToPoints(Symbol* s) { return FlattenArc(s, kCounterClockwise, false); }

int16_t ClockwiseArcToPoints(Symbol* s) { return FlattenArc(s, kClockwise, true); }
