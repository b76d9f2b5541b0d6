/*
 * Turns a list of vertices into cubic Bezier pieces and hands them to a CurveSink.
 * FitCurveThroughPoints walks the vertices and, at each join, asks ComputeControlPoints for one
 * control point on the incoming side and one on the outgoing side; the outgoing one is carried
 * over to the next piece. The angle functions share one convention: AngleOfVector gives 360
 * degrees minus the usual angle, and AngleSine and AngleCosine undo that, so they have to be
 * changed together.
 */
#include <math.h>
#include <stdlib.h>

#include "cgm/converters/coordinates.h"
#include "cgm/converters/curves.h"

namespace {

constexpr int32_t kDegree = 1 << 16;
constexpr int32_t k360 = 360 * kDegree;
constexpr int32_t kOne = 0x40000000;  // 1.0 in 2.30
constexpr int32_t kMinusOne = static_cast<int32_t>(0xC0000000);

double Radians(int32_t angle) { return (360.0 - angle / 65536.0) * M_PI / 180.0; }

int32_t ZeroToFull(int32_t angle) { return angle == 0 ? k360 : angle; }

// a x b of a 2.30 factor, formed from the magnitudes as a 64-bit product.
int32_t Scale(int32_t value, int32_t factor) {
  const bool negative = (value < 0) != (factor < 0);
  // Shifting the magnitude rounds towards zero for both signs: -3 times 0.5 gives -1, where
  // shifting the signed product would give -2.
  const uint64_t product = static_cast<uint64_t>(llabs(value)) * static_cast<uint64_t>(llabs(factor)) >> 30;
  const int64_t signedProduct = negative ? -static_cast<int64_t>(product) : static_cast<int64_t>(product);
  return static_cast<int32_t>(signedProduct);
}

CgmPoint Reflect(CgmPoint about, CgmPoint point) { return {2 * about.x - point.x, 2 * about.y - point.y}; }

}  // namespace

// The vector (1, 1) has the usual angle 45 and yields 315; (0, 5) yields 270. The result is at
// least 0 and below 360 degrees.
int32_t AngleOfVector(int32_t dx, int32_t dy) {
  // The direction, not the line: the vector towards the previous vertex and
  // the one towards the next must differ by half a turn on a straight run,
  // or the control points turn across the tangent (a straight run wiggles,
  // a square fits as a crescent).
  double degrees;
  if (dx == 0) {
    degrees = dy < 0 ? -90 : 90;
  } else {
    degrees = atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI;
  }
  int32_t theta = Trunc32(degrees * kDegree);
  if (theta < 0) theta += k360;
  return (k360 - theta % k360) % k360;
}

int32_t NormaliseAngle(int32_t angle) {
  while (angle < 0) angle += k360;
  while (angle > 0x167FFFF) angle -= k360;
  return angle;
}

int32_t AngleSine(int32_t angle) {
  // RotateVector compares against exactly these quarter-turn values to pick its branches without
  // multiplication.
  if (angle == 90 * kDegree) return kMinusOne;
  if (angle == 180 * kDegree || angle == k360) return 0;
  if (angle == 270 * kDegree) return kOne;
  return Trunc32(sin(Radians(angle)) * kOne);
}

int32_t AngleCosine(int32_t angle) {
  if (angle == 90 * kDegree || angle == 270 * kDegree) return 0;
  if (angle == 180 * kDegree) return kMinusOne;
  if (angle == k360) return kOne;
  return Trunc32(cos(Radians(angle)) * kOne);
}

CgmPoint RotateVector(CgmPoint v, int32_t s, int32_t c, CgmPoint origin) {
  CgmPoint r;
  // A sine of 0 leaves only no turn or a half turn, so the cosine decides between them.
  if (s == 0) {
    r = c == kOne ? v : CgmPoint{-v.x, -v.y};
  } else if (s == kOne) {
    r = {-v.y, v.x};
  } else if (s == kMinusOne) {
    r = {v.y, -v.x};
  } else {
    r = {Scale(v.x, c) - Scale(v.y, s), Scale(v.x, s) + Scale(v.y, c)};
  }
  return {r.x + origin.x, r.y + origin.y};
}

void ComputeControlPoints(CgmPoint p, CgmPoint q, CgmPoint r, CgmPoint* a, CgmPoint* b) {
  int32_t a1 = ZeroToFull(AngleOfVector(p.x - q.x, p.y - q.y));
  int32_t a2 = ZeroToFull(AngleOfVector(r.x - q.x, r.y - q.y));
  // A neighbour that coincides with q has no direction of its own, so it is taken to lie opposite
  // the other one, as on a straight run.
  if (p.x == q.x && p.y == q.y) a1 = ZeroToFull(NormaliseAngle(a2 + 180 * kDegree));
  if (q.x == r.x && q.y == r.y) a2 = ZeroToFull(NormaliseAngle(a1 + 180 * kDegree));
  // The mean may be the bisector or its opposite; either way the two angles 90 degrees from it lie
  // along the tangent at q.
  const int32_t mid = NormaliseAngle((a1 + a2) >> 1);
  int32_t c1 = ZeroToFull(NormaliseAngle(mid - 90 * kDegree));
  int32_t c2 = ZeroToFull(NormaliseAngle(mid + 90 * kDegree));
  int32_t e1 = abs(c1 - a1), e2 = abs(c2 - a1);
  // The distance is taken the short way round: 350 against 10 differs by 340, which becomes 20.
  if (e1 > 180 * kDegree) e1 = k360 - e1;
  if (e2 > 180 * kDegree) e2 = k360 - e2;
  if (e2 < e1) {
    const int32_t t = c1;
    c1 = c2;
    c2 = t;
  }
  c1 = NormaliseAngle(c1);
  c2 = NormaliseAngle(c2);
  const double pq = hypot(static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y);
  const double qr = hypot(static_cast<double>(r.x) - q.x, static_cast<double>(r.y) - q.y);
  // With p (-100, 0), q (0, 0) and r (100, 0), a1 is 180, a2 is 360 and mid is 270, so c1 is 180
  // and c2 is 360. Both lengths come to 39, which puts a at (-39, 0) and b at (39, 0).
  const int32_t la = Trunc32(0.39 * pq + 0.5), lb = Trunc32(0.39 * qr + 0.5);
  *a = RotateVector({la, 0}, AngleSine(c1), AngleCosine(c1), q);
  *b = RotateVector({lb, 0}, AngleSine(c2), AngleCosine(c2), q);
  if (AngleOfVector(r.x - q.x, r.y - q.y) == AngleOfVector(p.x - q.x, p.y - q.y)) {
    const CgmPoint t = *a;
    *a = *b;
    *b = t;
  }
}

int16_t FitCurveThroughPoints(const CgmPoint* points, int32_t n, bool closed, CurveSink* sink) {
  if (n < 3) return CGM_OK;
  // Counting needs only the ends of each piece, not its control points.
  const bool counting = sink->out == nullptr;
  CgmPoint a = {0, 0}, b = {0, 0};
  // Only b is kept from this call, as the first piece's outgoing control point. An open outline
  // has no vertex before points[0], so points[1] is mirrored through it and the curve leaves
  // straight towards points[1].
  if (!counting)
    ComputeControlPoints(closed ? points[n - 1] : Reflect(points[0], points[1]), points[0], points[1], &a, &b);
  CgmPoint start = points[0], startOut = b;
  const int32_t pieces = closed ? n : n - 1;
  for (int32_t k = 0; k < pieces; ++k) {
    const CgmPoint p = points[k];
    const CgmPoint q = points[(k + 1) % n];
    const CgmPoint r = closed || k < n - 2 ? points[(k + 2) % n] : Reflect(points[n - 1], points[k]);
    if (!counting) ComputeControlPoints(p, q, r, &a, &b);
    // While counting, startOut and a are still (0, 0); only start and q are real.
    const CgmPoint controls[4] = {start, startOut, a, q};
    if (int16_t status = AddCurvedPiece(controls, 4, sink)) return status;
    start = q;
    startOut = b;
  }
  return CGM_OK;
}
