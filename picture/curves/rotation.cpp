// Rotations of symbol geometry about a pivot, the off-axis test and the
// polygon route of a box.
#include <math.h>

#include "picture/curves/geometry_int.h"
#include "picture/model/group_stack.h"
#include "picture/curves/transform.h"

// Turns symbol geometry counter-clockwise on the y-down page by angles in tenths of a degree,
// tests for off-axis rotation and makes a box a polygon. A rotation becomes one sine and cosine
// pair, applied to each point in doubles before the result is truncated and stored. Rectangles and
// arc frames hold only upright boxes, so they turn at multiples of 900 alone, as the bounds of
// their four turned corners. The off-axis test also reads gPath and gComp, so its answer depends
// on the groups stacked at the call.
RotationAngle AngleOfRotation(int16_t rotation) {
  // Single-precision angle, sine and cosine from 3.14159: a right angle
  // keeps a cosine of about 1.3e-6, which the truncations below rely on.
  float angle = static_cast<float>(rotation / 1800.0 * 3.14159);
  RotationAngle result;
  result.s = static_cast<float>(sin(static_cast<double>(angle)));
  result.c = static_cast<float>(cos(static_cast<double>(angle)));
  return result;
}

// One coordinate pair rotated about (px, py); differences in 64 bits so no
// 16-bit difference wraps.
static void RotateXY(int64_t x, int64_t y, int64_t px, int64_t py, RotationAngle a,
                     int64_t* outX, int64_t* outY) {
  double dx = static_cast<double>(x - px);
  double dy = static_cast<double>(y - py);
  double s = a.s;
  double c = a.c;
  *outX = TruncToInt64(dy * s + dx * c + static_cast<double>(px));
  *outY = TruncToInt64(dy * c - dx * s + static_cast<double>(py));
}

void RotateAbout(SymbolPoint* p, int32_t px, int32_t py, RotationAngle angle) {
  int64_t x, y;
  RotateXY(p->x, p->y, px, py, angle, &x, &y);
  p->x = Keep16(x);
  p->y = Keep16(y);
}

void RotatePoint(SymbolPoint* p, const Symbol* r) {
  RotateAbout(p, r->pivotX, r->pivotY, AngleOfRotation(r->rotation));
}

// Only the angle comes from r; the line turns about its own pivot in t, unlike RotatePoint, which
// takes both from r.
void RotateLinePoints(Symbol* t, const Symbol* r) {
  RotationAngle angle = AngleOfRotation(r->rotation);
  SymbolPoint start = {t->line.startX, t->line.startY};
  SymbolPoint end = {t->line.endX, t->line.endY};
  RotateAbout(&start, t->pivotX, t->pivotY, angle);
  RotateAbout(&end, t->pivotX, t->pivotY, angle);
  t->line.startX = start.x;
  t->line.startY = start.y;
  t->line.endX = end.x;
  t->line.endY = end.y;
}

// Zero and negative multiples pass too: -900 % 900 is 0.
static bool IsRightAngle(int16_t rotation) { return rotation % 900 == 0; }

// Grows a bounding box by one point.
struct Bounds {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  // Lets the first point set all four sides; otherwise the initial zeros would stretch a box of 10
  // to 20 back to 0.
  bool empty = true;
  void Add(int64_t x, int64_t y) {
    if (empty) {
      left = right = x;
      top = bottom = y;
      empty = false;
      return;
    }
    if (x < left) left = x;
    if (x > right) right = x;
    if (y < top) top = y;
    if (y > bottom) bottom = y;
  }
  void StoreIn(SymbolRect* rect) const {
    rect->left = Keep32(left);
    rect->top = Keep32(top);
    rect->right = Keep32(right);
    rect->bottom = Keep32(bottom);
  }
};

void RotateArcPoints(Symbol* t, const Symbol* r) {
  // At other angles the ends stay unturned as well, so they keep matching the frame.
  if (!IsRightAngle(r->rotation)) return;
  RotationAngle angle = AngleOfRotation(r->rotation);
  RotateAbout(&t->fill.arc.arcStart, t->pivotX, t->pivotY, angle);
  RotateAbout(&t->fill.arc.arcEnd, t->pivotX, t->pivotY, angle);

  // The frame's corners, each product truncated on its own.
  const SymbolRect& f = t->fill.arc.arcFrame;
  const int64_t px = t->pivotX;
  const int64_t py = t->pivotY;
  const double s = angle.s;
  const double c = angle.c;
  const int64_t xs[2] = {f.left, f.right};
  const int64_t ys[2] = {f.top, f.bottom};
  Bounds bounds;
  for (int64_t cornerX : xs) {
    for (int64_t cornerY : ys) {
      double x = static_cast<double>(cornerX - px);
      double y = static_cast<double>(cornerY - py);
      // With pivot (100, 100) at 900, corner (100, 90) gets y = 0 - 0 + 100 = 100, because -10
      // times the tiny cosine truncates to 0 by itself. Summed with the pivot first, it would be
      // 99.99999 and truncate to 99.
      bounds.Add(TruncToInt64(x * c) + TruncToInt64(y * s) + px,
                 TruncToInt64(y * c) - TruncToInt64(x * s) + py);
    }
  }
  bounds.StoreIn(&t->fill.arc.arcFrame);
}

void RotateRectPoints(SymbolRect* rect, const Symbol* r) {
  if (!IsRightAngle(r->rotation)) return;
  RotationAngle angle = AngleOfRotation(r->rotation);
  const int64_t xs[2] = {rect->left, rect->right};
  const int64_t ys[2] = {rect->top, rect->bottom};
  Bounds bounds;
  for (int64_t cornerX : xs) {
    for (int64_t cornerY : ys) {
      int64_t x, y;
      RotateXY(cornerX, cornerY, r->pivotX, r->pivotY, angle, &x, &y);
      bounds.Add(x, y);
    }
  }
  bounds.StoreIn(rect);
}

void RotatePointArray(SymbolPoint* points, int32_t count, const Symbol* r) {
  if (points == nullptr) return;
  RotationAngle angle = AngleOfRotation(r->rotation);
  for (int32_t i = 0; i < count; ++i) RotateAbout(&points[i], r->pivotX, r->pivotY, angle);
}

static bool StackRotatedOffAxis(const GroupStack& stack) {
  // The loop includes top itself, so a negative top means no groups; a top past the array is cut
  // to the last slot.
  int top = stack.top < GROUP_STACK_SIZE ? stack.top : GROUP_STACK_SIZE - 1;
  for (int i = 0; i <= top; ++i) {
    const Symbol* group = stack.entries[i].symbol;
    if (group != nullptr && !IsRightAngle(group->rotation)) return true;
  }
  return false;
}

// Each rotation is tested alone, not summed: 450 on the symbol inside a group at 450 still gives
// 1.
int16_t IsRotatedOffAxis(const Symbol* s) {
  if (!IsRightAngle(s->rotation)) return 1;
  if (StackRotatedOffAxis(gPath) || StackRotatedOffAxis(gComp)) return 1;
  return 0;
}

// The caller must pass a symbol with the box layout, as the type is not checked. On false the
// symbol is unchanged.
bool BoxToClosedPolygon(Symbol* s) {
  SymbolPoint* points = AllocPoints(5);
  if (points == nullptr) return false;
  // Copied out before fill.poly is written, since the point array takes the place of the box
  // geometry.
  const SymbolRect r = s->fill.box.shapeRect;
  const int16_t l = static_cast<int16_t>(r.left), t = static_cast<int16_t>(r.top);
  const int16_t rt = static_cast<int16_t>(r.right), b = static_cast<int16_t>(r.bottom);
  points[0] = {l, t};
  points[1] = {rt, t};
  points[2] = {rt, b};
  points[3] = {l, b};
  points[4] = {l, t};
  s->type = SYM_POLYGON_CLOSED;
  s->fill.poly.points = points;
  s->fill.poly.pointCount = 5;
  return true;
}
