// Growable lists of points on the run-time heap, and the arc and angle
// helpers that build outlines from them.
#pragma once

#include <stdint.h>

#include "cgm/encoder/element_writers.h"

// The most points a list holds (32 MiB): far more than any outline of a
// 16-bit picture needs; a list that would grow past it is out of memory.
inline constexpr int32_t kMaxPoints = 4 * 1024 * 1024;

// Owns its points; freed when it goes.
class PointList {
 public:
  PointList() = default;
  ~PointList();
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  CgmPoint* points() { return points_; }
  const CgmPoint* points() const { return points_; }
  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  CgmPoint& operator[](int32_t i) { return points_[i]; }
  // Appends the points; a first new point equal to the list's last point is
  // dropped. 0, or CGM_NO_MEMORY with the list unchanged.
  int16_t Append(const CgmPoint* more, int32_t n);
  int16_t Append(CgmPoint point) { return Append(&point, 1); }
  // Appends the points as they are, without dropping a repeat.
  int16_t AppendAll(const CgmPoint* more, int32_t n);
  // Room for `n` points in all, for lists filled one point at a time.
  int16_t Reserve(int32_t n);
  void Swap(PointList& other);

 private:
  CgmPoint* points_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

// origin + (r cos, r sin) of an angle in degrees (0 along +x, 90 along +y),
// each component truncated toward zero.
CgmPoint PointAtAngle(CgmPoint origin, int32_t radius, double degrees);
// The points of a circular arc from `start` to `end` degrees (sweeping
// towards larger angles), appended to `list`. `steps` 0 chooses the count
// from the radius.
int16_t CircularArcPoints(int32_t cx, int32_t cy, int32_t radius, double start, double end, int32_t steps,
                          PointList* list);

// The points of the ellipse inscribed in a box of centre (cx, cy) and
// half-sizes rx, ry (host coordinates, y downwards) from `start` sweeping
// `sweep` degrees clockwise on the screen (0 at twelve o'clock): each where
// the ray from the centre in that direction meets the ellipse, as the
// vectors of an ELLIPTICAL ARC are read. About one point for every four
// units along the outline, at most 720 for a whole turn.
int16_t EllipseArcPoints(double cx, double cy, double rx, double ry, double start, double sweep, PointList* list);
