#include <math.h>
#include <stdlib.h>

#include "cgm/converters/coordinates.h"
#include "cgm/converters/curves.h"

int32_t PieceSteps(CgmPoint a, CgmPoint b, int32_t most) {
  const int64_t length = (llabs(static_cast<int64_t>(b.x) - a.x) + llabs(static_cast<int64_t>(b.y) - a.y)) / 8;
  const int32_t steps = length > 7 ? static_cast<int32_t>(length < kMostPieceSteps ? length : kMostPieceSteps) : 7;
  return steps < most ? steps : most;
}

float SegmentSlope(CgmPoint a, CgmPoint b) {
  // Vertical and horizontal segments get codes of their own that no
  // computed slope shares, so a corner between a horizontal segment and
  // one of slope -1 is kept.
  if (b.x == a.x) return INFINITY;
  if (b.y == a.y) return 0.0f;
  return static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
}

int16_t EvaluateBezier(const CgmPoint* controls, int32_t n, int32_t count, PointList* out) {
  if (count < 2 || n < 1) return CGM_NO_MEMORY;
  const int32_t m = n - 1;
  double binomial[4];
  if (m > 3) return CGM_NO_MEMORY;
  binomial[0] = 1;
  for (int32_t k = 1; k <= m; ++k) binomial[k] = binomial[k - 1] * (m - k + 1) / k;
  PointList piece;
  if (int16_t status = piece.Reserve(count)) return status;
  for (int32_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / (count - 1);
    double x, y, s;
    if (t <= 0.5) {
      const double u = 1 - t;
      s = pow(u, m);
      x = controls[m].x;
      y = controls[m].y;
      for (int32_t k = m - 1; k >= 0; --k) {
        x = controls[k].x * binomial[k] + x * t / u;
        y = controls[k].y * binomial[k] + y * t / u;
      }
    } else {
      s = pow(t, m);
      x = controls[0].x;
      y = controls[0].y;
      for (int32_t k = 1; k <= m; ++k) {
        x = controls[k].x * binomial[k] + x * (1 - t) / t;
        y = controls[k].y * binomial[k] + y * (1 - t) / t;
      }
    }
    const CgmPoint point = {ClampVdc(Trunc32(s * x + 0.500001)), ClampVdc(Trunc32(s * y + 0.500001))};
    const int32_t have = piece.count();
    if (have > 0 && piece[have - 1].x == point.x && piece[have - 1].y == point.y) continue;
    if (have >= 2 && SegmentSlope(piece[have - 2], piece[have - 1]) == SegmentSlope(piece[have - 1], point)) {
      piece[have - 1] = point;
    } else if (int16_t status = piece.AppendAll(&point, 1)) {
      return status;
    }
  }
  return out->Append(piece.points(), piece.count());
}

namespace {

// Counts a piece of `count` points from a to b. A piece of the same kind
// starting where the last one ended shares that point (curves round their
// ends, so a curve and a straight piece may not).
void CountPiece(CgmPoint a, CgmPoint b, int32_t count, bool curved, CurveSink* sink) {
  const bool joins = sink->started && sink->endCurved == curved && sink->end.x == a.x && sink->end.y == a.y;
  sink->points += joins ? count - 1 : count;
  sink->started = true;
  sink->endCurved = curved;
  sink->end = b;
}

}  // namespace

int16_t AddCurvedPiece(const CgmPoint* controls, int32_t n, CurveSink* sink) {
  const int32_t steps = PieceSteps(controls[0], controls[n - 1], sink->most);
  CountPiece(controls[0], controls[n - 1], steps, true, sink);
  if (sink->out == nullptr) return CGM_OK;
  sink->evaluated += steps;
  return EvaluateBezier(controls, n, steps, sink->out);
}

int16_t AddStraightPiece(CgmPoint a, CgmPoint b, CurveSink* sink) {
  CountPiece(a, b, 2, false, sink);
  if (sink->out == nullptr) return CGM_OK;
  const CgmPoint straight[2] = {a, b};
  return sink->out->Append(straight, 2);
}
