// Round rectangles: an outline of two or four arcs written as one polygon.
#include <stdlib.h>

#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/point_list.h"

namespace {

// Angles are in degrees, in object coordinates where y grows downwards: 0 points right, 90 to the
// bottom, 180 left, 270 to the top. An end below the start runs on through 0, so 270 to 90 is the
// right half of a circle.
struct Arc {
  int32_t cx, cy, radius;
  double start, end;
};

// Appends the arcs in the order given, with no points added between them: the straight sides are
// the polygon's edges from one arc's end to the next one's start. On failure the outline keeps the
// arcs already added.
int16_t AppendArcs(const Arc* arcs, int count, int32_t steps, PointList* outline) {
  for (int i = 0; i < count; ++i) {
    PointList arc;
    if (int16_t status = CircularArcPoints(arcs[i].cx, arcs[i].cy, arcs[i].radius, arcs[i].start, arcs[i].end,
                                           steps, &arc))
      return status;
    if (int16_t status = outline->Append(arc.points(), arc.count())) return status;
  }
  return CGM_OK;
}

// The two points where the half-circles meet take the larger of their two
// coordinates, so the straight side between them is exactly straight.
void JoinAt(PointList* outline, int32_t index, bool alongY) {
  if (index < 0 || index + 1 >= outline->count()) return;
  CgmPoint& a = (*outline)[index];
  CgmPoint& b = (*outline)[index + 1];
  if (alongY) {
    a.y = b.y = a.y > b.y ? a.y : b.y;
  } else {
    a.x = b.x = a.x > b.x ? a.x : b.x;
  }
}

// Works in the unrotated box, because JoinAt can only straighten a side that lies along an axis.
int16_t BuildOutline(const RecordView& data, const IntBounds& b, PointList* outline) {
  const int32_t left = b.left, top = b.top, right = b.right, bottom = b.bottom;
  if (data.U8(drawrec::kRoundEnds) != 0) {
    const int32_t w = right - left > 0 ? right - left : 0;
    const int32_t h = bottom - top > 0 ? bottom - top : 0;
    // The step count grows with the shorter side: a 100 by 40 box gets 40 / 5 + 5 = 13 steps an
    // arc.
    const int32_t steps = (w < h ? w : h) / 5 + 5;
    if (h < w) {
      const int32_t r = (h + 1) / 2;
      const Arc arcs[2] = {{right - r, top + r, r, 270, 90}, {left + r, top + r, r, 90, 270}};
      if (int16_t status = AppendArcs(arcs, 2, steps, outline)) return status;
      // The index must be the first arc's last point, so it has to follow the step count passed to
      // AppendArcs.
      JoinAt(outline, steps, true);
    } else {
      const int32_t r = (w + 1) / 2;
      const Arc arcs[2] = {{left + r, bottom - r, r, 0, 180}, {left + r, top + r, r, 180, 0}};
      if (int16_t status = AppendArcs(arcs, 2, steps, outline)) return status;
      JoinAt(outline, steps, false);
    }
    return CGM_OK;
  }
  const int32_t diameter = FixedToInt(data.I32(drawrec::kCurveDiameter));
  // Rounds an odd diameter up to even for the comparisons below: 21 becomes 22, so a box 22 high
  // gets half-circles of radius 11 instead of four corners of radius 10.
  const int32_t d = (diameter + 1) / 2 * 2;
  const int32_t height = abs(bottom - top), width = abs(right - left);
  if (d < height && d < width) {
    const int32_t r = diameter / 2;
    const Arc arcs[4] = {{right - r, bottom - r, r, 0, 90},
                         {left + r, bottom - r, r, 90, 180},
                         {left + r, top + r, r, 180, 270},
                         {right - r, top + r, r, 270, 0}};
    return AppendArcs(arcs, 4, 5, outline);
  }
  // The corners use up the width but not the height: half-circles at top and bottom.
  if (d < height) {
    const int32_t r = (right - left) / 2;
    const Arc arcs[2] = {{left + r, top + r, r, 180, 0}, {left + r, bottom - r, r, 0, 180}};
    if (int16_t status = AppendArcs(arcs, 2, 5, outline)) return status;
    JoinAt(outline, 5, false);
    return CGM_OK;
  }
  const int32_t r = (bottom - top) / 2;
  const Arc arcs[2] = {{right - r, top + r, r, 270, 90}, {left + r, top + r, r, 90, 270}};
  if (int16_t status = AppendArcs(arcs, 2, 5, outline)) return status;
  JoinAt(outline, 5, true);
  return CGM_OK;
}

}  // namespace

int16_t ConvertRoundRectangle(const HostObject& object, ExportContext& c) {
  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;
  const RecordView data = object.data();
  if (!data.Has(0, drawrec::kRoundRectSize)) return CGM_OK;
  PointList outline;
  if (BuildOutline(data, ObjectBounds(object.block), &outline) != CGM_OK) return CGM_NO_MEMORY;
  const Rotation rotation = FindRotation(object);
  // Rotation comes last, once the joined sides are straight.
  RotateAndFlip(rotation, c, outline.points(), outline.count());
  return WritePolygon(c, outline.points(), outline.count()) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}
