// Cubic Bezier curves flattened into polylines.
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/curves/curves_internal.h"
#include "picture/curves/geometry_int.h"

namespace {

constexpr int32_t kMaxControls = 32;

// One coordinate of B(t) by the Horner scheme on the binomial
// coefficients, from whichever end keeps the ratio r at most 1.
double Evaluate(const double* q, const double* coef, int degree, double t) {
  double acc, r, scale;
  if (t <= 0.5) {
    const double u = 1.0 - t;
    r = t / u;
    acc = q[degree] * coef[degree];
    for (int j = degree - 1; j >= 0; --j) acc = q[j] * coef[j] + acc * r;
    scale = u;
  } else {
    r = (1.0 - t) / t;
    acc = q[0] * coef[0];
    for (int j = 1; j <= degree; ++j) acc = q[j] * coef[j] + acc * r;
    scale = t;
  }
  double power = 1.0;
  for (int j = 0; j < degree; ++j) power *= scale;
  return acc * power;
}

}  // namespace

int16_t BezierSegmentPoints(const SymbolPoint* control, SymbolPoint* out, int32_t controlCount,
                            int32_t n) {
  if (controlCount < 1 || controlCount > kMaxControls || n < 1) return ERR_BAD_FORMAT;
  const int degree = controlCount - 1;
  // C(degree, j) by the running product; exact in double.
  double coef[kMaxControls];
  coef[0] = 1.0;
  for (int j = 1; j <= degree; ++j) coef[j] = coef[j - 1] * (degree - j + 1) / j;
  double qx[kMaxControls], qy[kMaxControls];
  for (int j = 0; j <= degree; ++j) {
    qx[j] = control[j].x;
    qy[j] = control[j].y;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    out[i] = {TruncTo16(Evaluate(qx, coef, degree, t)), TruncTo16(Evaluate(qy, coef, degree, t))};
  }
  return ERR_OK;
}

int32_t BezierSegmentPointCount(const SymbolPoint control[4]) {
  // Summed in 32 bits: in 16 the sums of a large curve wrap negative and
  // would leave it with the fewest points.
  int32_t sx = 0, sy = 0;
  for (int i = 1; i < 4; ++i) {
    sx += abs(control[i].x - control[i - 1].x);
    sy += abs(control[i].y - control[i - 1].y);
  }
  int32_t m = (sx < sy ? sx : sy) / 10;
  if (m < 4) m = 4;
  if (m > 20) m = 20;
  return m;
}

int16_t BezierToPolyline(Symbol* s) {
  if (SymbolLayoutOf(s->type) != LAYOUT_POINTS) return ERR_BAD_FORMAT;
  SymbolPoint* control = s->fill.poly.points;
  const int32_t count = s->fill.poly.pointCount;
  if (control == nullptr || count < 4) return ERR_OK;

  // Whole segments only; control points past the last one are not drawn.
  const int32_t segments = (count - 1) / 3;
  int32_t total = 1;
  for (int32_t j = 0; j < segments; ++j) total += BezierSegmentPointCount(&control[3 * j]) - 1;
  if (total > kMaxCurvePoints) return ERR_ARC_POINTS;  // too many points, not too little memory

  SymbolPoint* points = AllocPoints(total);
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  // Each segment's first point overwrites the last of the one before: they
  // are the same control point.
  int32_t position = 0;
  for (int32_t j = 0; j < segments; ++j) {
    const int32_t m = BezierSegmentPointCount(&control[3 * j]);
    BezierSegmentPoints(&control[3 * j], points + position, 4, m);
    position += m - 1;
  }
  FreeBlock(control);
  s->fill.poly.points = points;
  s->fill.poly.pointCount = static_cast<int16_t>(total);
  return ERR_OK;
}
