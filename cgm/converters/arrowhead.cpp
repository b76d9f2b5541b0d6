/*
 * Finds the four corners of an arrowhead by stepping back along the line from its tip.
 * BuildArrowhead places the base and the inner point first, then uses VectorAngle to get the
 * perpendicular and sets one side point at the given width on each side of the base. It works in a
 * local frame with y upwards and converts back at the end.
 */
#include "cgm/converters/arrowhead.h"

#include <math.h>
#include <stdlib.h>

#include "cgm/converters/coordinates.h"

double VectorAngle(double a1, double b1, double a2, double b2) {
  const double n1 = a1 * a1 + b1 * b1, n2 = a2 * a2 + b2 * b2;
  if (n1 <= 1e-7 || n2 <= 1e-7) return 0;
  const double dot = fabs((a1 * a2 + b1 * b2) / (sqrt(n1) * sqrt(n2)));
  if (dot <= 1e-7) return 1.5707964;
  // Rounding can push the cosine just past 1, where acos would give NaN.
  return acos(dot > 1 ? 1 : dot);
}

namespace {

int32_t Step(int32_t from, int32_t to, int32_t by) { return to > from ? by : to < from ? -by : 0; }

// Moves `from` by (dx, dy) towards `to` in each axis (not at all along an
// axis where they agree).
CgmPoint Towards(CgmPoint from, CgmPoint to, int32_t dx, int32_t dy) {
  return {from.x + Step(from.x, to.x, dx), from.y + Step(from.y, to.y, dy)};
}

}  // namespace

bool BuildArrowhead(CgmPoint* tip, CgmPoint other, CgmPoint head[4], int32_t kind, int32_t length, int32_t width) {
  int32_t inner = kind == 1 ? 2 * length / 3 : length;
  inner = abs(inner);
  length = abs(length);
  width = abs(width);
  // A local frame with y upwards.
  const int32_t c = tip->y > other.y ? tip->y : other.y;
  CgmPoint t = {tip->x, c - tip->y};
  CgmPoint o = {other.x, c - other.y};
  const double dx = t.x - o.x, dy = t.y - o.y;
  const int32_t d = Trunc32(sqrt(dx * dx + dy * dy));
  if (d < 1) return false;
  const double scale = static_cast<double>(length) / d;
  // For tip (100, 50), other (0, 50), kind 1, length 12 and width 5, u is 12 and v is 0: the base
  // lies at x = 88, the inner point at x = 92, and the sides at (88, 45) and (88, 55).
  const int32_t u = Trunc32((fabs(dx) + 1) * scale);
  const int32_t v = Trunc32((fabs(dy) + 1) * scale);
  const CgmPoint base = Towards(t, o, u, v);
  head[0] = t;
  if (inner != length) {
    head[2] = Towards(t, o, Trunc32((fabs(dx) + 1) * inner / d), Trunc32((fabs(dy) + 1) * inner / d));
  } else if (kind == 6) {
    head[2] = Towards(base, o, u, v);
  } else {
    head[2] = base;
  }
  t = head[2];
  double angle;
  if (t.y == o.y) {
    angle = M_PI / 2;
  } else if (t.x == o.x) {
    angle = 0;
  } else {
    const float slope = static_cast<float>(t.x - o.x) / static_cast<float>(o.y - t.y);
    // The direction of the perpendicular: the call gives the arctangent of the slope's size, so
    // slope 1 gives 45 degrees, and the next line mirrors slope -1 to 135.
    angle = VectorAngle(0, 1, slope, -1);
    if (slope < -1e-7) angle = M_PI - angle;
  }
  head[1] = {base.x + Trunc32(width * cos(angle)), base.y + Trunc32(width * sin(angle))};
  head[3] = {base.x + Trunc32(width * cos(angle + M_PI)), base.y + Trunc32(width * sin(angle + M_PI))};
  for (int i = 0; i < 4; ++i) head[i].y = c - head[i].y;
  *tip = {t.x, c - t.y};
  return true;
}
