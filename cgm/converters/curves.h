// Bezier evaluation and the curve fit that turn curved pieces of poly
// shapes into point lists.
#pragma once

#include <stdint.h>

#include "cgm/converters/point_list.h"

// The most points a curved piece is evaluated with.
inline constexpr int32_t kMostPieceSteps = 65536;
// The count of points a curved piece from a to b is evaluated with, at
// most `most` (a shape whose outline would pass what one element holds is
// smoothed with fewer).
int32_t PieceSteps(CgmPoint a, CgmPoint b, int32_t most = INT32_MAX);

// The slope code of a segment, used to merge collinear points.
float SegmentSlope(CgmPoint a, CgmPoint b);

// `count` points along the Bezier curve of n control points (degree n - 1),
// with repeats dropped and collinear runs merged, appended to *out.
// CGM_NO_MEMORY when count is below 2 or memory runs out.
int16_t EvaluateBezier(const CgmPoint* controls, int32_t n, int32_t count, PointList* out);

// Where the pieces of a shape's outline go: evaluated into `out`, or, when
// `out` is null, only counted, so that the steps can be chosen before any
// point is made.
struct CurveSink {
  PointList* out = nullptr;
  int32_t most = INT32_MAX;  // points a curved piece is evaluated with at most
  int64_t points = 0;        // the most points the pieces make, joins counted once
  int64_t evaluated = 0;     // points evaluated along the curves
  bool started = false, endCurved = false;
  CgmPoint end = {0, 0};  // where the last piece ended
};
// A curved piece of n control points, evaluated with PieceSteps of its ends.
int16_t AddCurvedPiece(const CgmPoint* controls, int32_t n, CurveSink* sink);
// A straight piece from a to b.
int16_t AddStraightPiece(CgmPoint a, CgmPoint b, CurveSink* sink);

// Cubic pieces through the points, with two control points per vertex;
// nothing for fewer than 3 points.
int16_t FitCurveThroughPoints(const CgmPoint* points, int32_t n, bool closed, CurveSink* sink);
inline int16_t FitCurveThroughPoints(const CgmPoint* points, int32_t n, bool closed, PointList* out) {
  CurveSink sink;
  sink.out = out;
  return FitCurveThroughPoints(points, n, closed, &sink);
}

// Angles of the curve fit: 16.16 degrees. Sines and cosines: 2.30.
int32_t AngleOfVector(int32_t dx, int32_t dy);
int32_t NormaliseAngle(int32_t angle);
int32_t AngleSine(int32_t angle);
int32_t AngleCosine(int32_t angle);
CgmPoint RotateVector(CgmPoint vector, int32_t sine, int32_t cosine, CgmPoint origin);
void ComputeControlPoints(CgmPoint p, CgmPoint q, CgmPoint r, CgmPoint* a, CgmPoint* b);
