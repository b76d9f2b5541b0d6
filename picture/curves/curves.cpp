// Ellipses: the inscribed ellipse of a frame, its half-chords, and the
// ellipse flattened into a closed polygon.
#include "picture/curves/curves.h"

#include <math.h>
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/curves/curves_internal.h"
#include "picture/curves/geometry_int.h"

EllipseFrame EllipseFrameOf(const SymbolRect& frame) {
  EllipseFrame e;
  e.left = frame.left;
  e.top = frame.top;
  e.right = frame.right;
  e.bottom = frame.bottom;
  e.a = (llabs(e.right - e.left) + 1) / 2;
  e.b = (llabs(e.bottom - e.top) + 1) / 2;
  e.cx = (e.left + e.right + 1) / 2;
  e.cy = (e.top + e.bottom + 1) / 2;
  e.step = e.b / 10 > 2 ? e.b / 10 : 2;
  return e;
}

namespace {

// Twice a point's offset from the centre of the frame, so that the centre
// of a frame of odd size stays exact.
struct DoubledOffset {
  int64_t x, y;
};
DoubledOffset OffsetFromCentre(const SymbolRect& frame, int32_t x, int32_t y) {
  return {2 * static_cast<int64_t>(x) - frame.left - frame.right,
          2 * static_cast<int64_t>(y) - frame.top - frame.bottom};
}

DoubledOffset OffsetFromCentre(const SymbolRect& frame, SymbolPoint p) { return OffsetFromCentre(frame, p.x, p.y); }

}  // namespace

bool ArcEndsOnOneRay(const SymbolRect& frame, int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
  const DoubledOffset s = OffsetFromCentre(frame, startX, startY);
  const DoubledOffset e = OffsetFromCentre(frame, endX, endY);
  return s.x * e.y == s.y * e.x && s.x * e.x + s.y * e.y >= 0;
}

bool ArcEndsOnOneRay(const SymbolRect& frame, SymbolPoint start, SymbolPoint end) {
  return ArcEndsOnOneRay(frame, start.x, start.y, end.x, end.y);
}

int64_t ArcRayTurn(const SymbolRect& frame, SymbolPoint start, SymbolPoint end) {
  const DoubledOffset s = OffsetFromCentre(frame, start);
  const DoubledOffset e = OffsetFromCentre(frame, end);
  return s.x * e.y - s.y * e.x;
}

int64_t EllipseHalfChord(int64_t v, int64_t a, int64_t b, int64_t c) {
  // A flat ellipse is its horizontal diameter; no division by its zero height.
  if (b == 0) return v == c ? a : 0;
  double d = static_cast<double>(v - c);
  double bd = static_cast<double>(b);
  double ad = static_cast<double>(a);
  double q = (1.0 - d * d / (bd * bd)) * ad * ad;
  if (q > 0) return TruncToInt64(sqrt(q));
  if (q < 0) return -TruncToInt64(sqrt(-q));
  return 0;
}

int16_t EllipseOrdinate(int32_t v, int32_t a, int32_t b, int32_t c) {
  return Keep16(EllipseHalfChord(v, a, b, c));
}

int16_t EllipseToPolygon(Symbol* s) {
  if (SymbolLayoutOf(s->type) != LAYOUT_BOX) return ERR_BAD_FORMAT;
  const EllipseFrame e = EllipseFrameOf(s->fill.box.shapeRect);

  // Steps from top to bottom: at most 29 whatever the frame, since the
  // step grows with the height.
  const int64_t m = (2 * e.b + e.step - 1) / e.step;
  const int32_t n = static_cast<int32_t>(2 * m + 1);
  SymbolPoint* points = AllocPoints(n);
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);

  const int16_t cx = Keep16(e.cx);
  points[0] = {cx, Keep16(e.top)};
  points[n - 1] = points[0];
  for (int64_t i = 1; i < m; ++i) {
    int64_t y = e.top + e.step * i;
    int64_t d = EllipseHalfChord(y, e.a, e.b, e.cy);
    points[i] = {Keep16(e.cx + d), Keep16(y)};
    points[n - 1 - i] = {Keep16(e.cx - d), Keep16(y)};
  }
  points[m] = {cx, Keep16(e.bottom)};

  s->type = SYM_POLYGON_CLOSED;
  s->fill.poly.points = points;
  s->fill.poly.pointCount = static_cast<int16_t>(n);
  return ERR_OK;
}
