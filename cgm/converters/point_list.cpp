/*
 * Keeps a growable array of points and fills it with circular and elliptical arcs. Both arc
 * functions step through the angle and add one point at a time with Append, so neighbouring steps
 * that land on the same integer point leave only one. All growth goes through Reserve, and a
 * failed status is passed straight back, with the points added so far still in the list.
 */
#include "cgm/converters/point_list.h"

#include <math.h>
#include <string.h>

#include <utility>

#include "cgm/converters/coordinates.h"
#include "kernel/kernel.h"

PointList::~PointList() { RtFree(points_); }

int16_t PointList::Reserve(int32_t n) {
  if (n <= capacity_) return CGM_OK;
  if (n < 0 || n > kMaxPoints) return CGM_NO_MEMORY;
  // Doubling keeps repeated single appends from reallocating each time: a capacity of 100 asked
  // for 101 becomes 200. The cap comes last, so a list can still fill up to kMaxPoints exactly.
  int64_t grown = static_cast<int64_t>(capacity_) * 2;
  if (grown < n) grown = n;
  if (grown > kMaxPoints) grown = kMaxPoints;
  void* block = RtRealloc(points_, static_cast<size_t>(grown) * sizeof(CgmPoint));
  if (block == nullptr) return CGM_NO_MEMORY;
  points_ = static_cast<CgmPoint*>(block);
  capacity_ = static_cast<int32_t>(grown);
  return CGM_OK;
}

void PointList::Swap(PointList& other) {
  std::swap(points_, other.points_);
  std::swap(count_, other.count_);
  std::swap(capacity_, other.capacity_);
}

int16_t PointList::AppendAll(const CgmPoint* more, int32_t n) {
  if (n <= 0) return CGM_OK;
  if (n > INT32_MAX - count_) return CGM_NO_MEMORY;
  // Reserve may move the block, so more must not point into this same list.
  if (int16_t status = Reserve(count_ + n)) return status;
  memcpy(points_ + count_, more, static_cast<size_t>(n) * sizeof(CgmPoint));
  count_ += n;
  return CGM_OK;
}

int16_t PointList::Append(const CgmPoint* more, int32_t n) {
  // Only the first new point is compared. A list ending in (5, 5) that is given (5, 5), (5, 5),
  // (6, 6) gains the last two.
  if (n > 0 && count_ > 0 && more[0].x == points_[count_ - 1].x && more[0].y == points_[count_ - 1].y) {
    ++more;
    --n;
  }
  return AppendAll(more, n);
}

CgmPoint PointAtAngle(CgmPoint origin, int32_t radius, double degrees) {
  double theta = fmod(degrees * 0.017453292, 2 * M_PI);
  if (theta < 0) theta += 2 * M_PI;
  return {origin.x + Trunc32(radius * cos(theta)), origin.y + Trunc32(radius * sin(theta))};
}

int16_t CircularArcPoints(int32_t cx, int32_t cy, int32_t radius, double start, double end, int32_t steps,
                          PointList* list) {
  if (steps == 0) steps = radius > 3 ? radius - 2 : 1;
  if (steps < 1) steps = 1;
  constexpr double kTolerance = 1e-7;
  const double twoPi = 2 * M_PI;
  const double a = start * M_PI / 180.0, b = end * M_PI / 180.0;
  // An end before the start runs on through 360: from 270 to 90 the sweep is 180 degrees. Equal
  // angles give a sweep of 0, so a full circle has to be passed as 0 to 360.
  const double sweep = b >= a - kTolerance * (1 + fabs(a)) ? b - a : b + twoPi - a;
  auto near = [&](double x, double y) { return fabs(x - y) <= kTolerance * (1 + fabs(y)); };
  for (int32_t i = 0; i <= steps; ++i) {
    double theta = a + i * sweep / steps;
    if (theta > twoPi + kTolerance) theta -= twoPi;
    CgmPoint point;
    // The axis points are set exactly because PointAtAngle truncates: radius 100 at 90 degrees
    // would come out as 99.
    if (near(theta, 0) || near(theta, twoPi)) {
      point = {cx + radius, cy};
    } else if (near(theta, M_PI / 2)) {
      point = {cx, cy + radius};
    } else if (near(theta, M_PI)) {
      point = {cx - radius, cy};
    } else if (near(theta, 3 * M_PI / 2)) {
      point = {cx, cy - radius};
    } else {
      point = PointAtAngle({cx, cy}, radius, theta * 180.0 / M_PI);
    }
    if (int16_t status = list->Append(point)) return status;
  }
  return CGM_OK;
}

int16_t EllipseArcPoints(double cx, double cy, double rx, double ry, double start, double sweep, PointList* list) {
  rx = fabs(rx);
  ry = fabs(ry);
  double perTurn = M_PI * (rx + ry) / 2;
  perTurn = perTurn < 16 ? 16 : perTurn > 720 ? 720 : perTurn;
  // With rx and ry both 100 a whole turn takes about 314 steps, so a quarter turn takes 79 steps
  // and 80 points.
  int32_t steps = static_cast<int32_t>(ceil(fabs(sweep) / 360 * perTurn));
  if (steps < 1) steps = 1;
  if (int16_t status = list->Reserve(list->count() + steps + 1)) return status;
  for (int32_t i = 0; i <= steps; ++i) {
    const double theta = (start + sweep * i / steps) * M_PI / 180;
    const double dx = sin(theta), dy = -cos(theta);
    // Along the ray (dx, dy) to the ellipse; a flat ellipse is its axis.
    const double across = (rx > 0 ? dx * dx / (rx * rx) : (dx != 0 ? INFINITY : 0)) +
                          (ry > 0 ? dy * dy / (ry * ry) : (dy != 0 ? INFINITY : 0));
    // t is the distance along the ray at which the ellipse equation equals 1. When rx is 0, a ray
    // with any sideways part meets the ellipse at its centre, so t is 0.
    const double t = across > 0 && isfinite(across) ? 1 / sqrt(across) : 0;
    // Adding 0.5 before floor rounds to the nearest unit in the same way on both sides of zero,
    // which truncation alone would not.
    const CgmPoint point = {Trunc32(floor(cx + t * dx + 0.5)), Trunc32(floor(cy + t * dy + 0.5))};
    if (int16_t status = list->Append(point)) return status;
  }
  return CGM_OK;
}
