// Elliptical arcs. The host measures degrees clockwise on the screen from
// twelve o'clock; CGM sweeps anticlockwise from its start vector, so the
// host's sweep from start to end is written from end to start.
#include <math.h>

#include <initializer_list>

#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/point_list.h"

namespace {

int32_t IntoTurn(int32_t degrees) {
  while (degrees < 0) degrees += 360;
  while (degrees > 360) degrees -= 360;
  return degrees;
}

CgmPoint Minus(CgmPoint a, CgmPoint b) { return {a.x - b.x, a.y - b.y}; }

// The sweep in whole degrees, never negative: a negative sweep runs
// anticlockwise from the start, which is the clockwise sweep of the same
// size ending there, so the start moves back by it. Rounding must not
// turn an arc into the whole ellipse, which readers draw for equal start
// and end vectors: only a sweep of a whole turn or more is one, and any
// shorter sweep is kept between 1 and 359 degrees.
int32_t WholeSweep(int32_t fixedSweep, int32_t* begin) {
  constexpr int64_t kTurn = int64_t{360} << 16;
  int32_t sweep = FixedToInt(fixedSweep);
  if ((fixedSweep < 0 ? -int64_t{fixedSweep} : int64_t{fixedSweep}) < kTurn) {
    const int32_t sign = fixedSweep < 0 ? -1 : 1;
    const int32_t size = sweep * sign;
    sweep = sign * (size < 1 ? 1 : size > 359 ? 359 : size);
  }
  if (sweep < 0) {
    *begin += sweep;
    sweep = -sweep;
  }
  return sweep;
}

// Start and end vectors that round to one direction (or to nothing) would
// also make the whole ellipse of a short arc on a small box; such vectors
// are taken longer (CGM reads only their directions).
bool UsableVectors(CgmPoint a, CgmPoint b, bool wholeTurn) {
  if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0)) return false;
  return wholeTurn || int64_t{a.x} * b.y != int64_t{a.y} * b.x || int64_t{a.x} * b.x + int64_t{a.y} * b.y < 0;
}
constexpr int32_t kLongVector = 16384;

// An arc as points: a hollow arc as a POLYLINE, a pie as a POLYGON from
// the centre. Used where LibreOffice draws the element wrongly: rotated
// arcs (it refuses the file) and sweeps of a degree (it may fill the whole
// ellipse).
int16_t WriteArcAsPoints(const Rotation& rotation, ExportContext& c, const IntBounds& box, int32_t begin,
                         int32_t sweep) {
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  PointList points;
  if (!c.hollowFill && points.Append({Trunc32(floor(cx)), Trunc32(floor(cy))}) != CGM_OK) return CGM_NO_MEMORY;
  if (EllipseArcPoints(cx, cy, (box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0, begin, sweep,
                       &points) != CGM_OK)
    return CGM_NO_MEMORY;
  RotateAndFlip(rotation, c, points.points(), points.count());
  // An arc whose points all round to one or two has no area to fill.
  if (!c.hollowFill && points.count() < 3) return CGM_OK;
  const int16_t status = c.hollowFill ? WritePolyline(c, points.points(), points.count())
                                      : WritePolygon(c, points.points(), points.count());
  return status == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}

}  // namespace

int16_t ConvertArc(const HostObject& object, ExportContext& c) {
  const RecordView data = object.data();
  if (!data.Has(0, drawrec::kArcSize)) return CGM_OK;
  const IntBounds b = ObjectBounds(object.block);
  // The arc's box with its corners in order, however they were given.
  // Its size and centre may pass the 16-bit range that holds its corners.
  const IntBounds box =
      OrderedBox({OffsetFrom(b.left, data.I32(drawrec::kArcLeft)), OffsetFrom(b.top, data.I32(drawrec::kArcTop)),
                  OffsetFrom(b.left, data.I32(drawrec::kArcRight)), OffsetFrom(b.top, data.I32(drawrec::kArcBottom))});
  const int32_t aL = box.left, aR = box.right, aT = box.top, aB = box.bottom;
  CgmPoint centre = {(aR - aL) / 2 + aL, (aB - aT) / 2 + aT};
  CgmPoint p1 = {aR, centre.y};
  CgmPoint p2 = {centre.x, aT};

  int32_t begin = FixedToInt(data.I32(drawrec::kArcBegin));
  const int32_t sweep = WholeSweep(data.I32(drawrec::kArcSegment), &begin);
  const int32_t s = IntoTurn(begin - 90);
  const int32_t e = IntoTurn(s + sweep);

  // Without a pen a hollow arc has nothing to draw: its outline would take
  // the line attributes an earlier object left.
  if (GetFill(object).hollow && !HasPen(object)) return CGM_OK;
  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;

  const Rotation rotation = FindRotation(object);
  if ((rotation.active && rotation.angle != 0) || sweep <= 1) return WriteArcAsPoints(rotation, c, box, begin, sweep);
  CgmPoint startVector, endVector;
  for (int32_t radius : {aR - centre.x + 1, kLongVector}) {
    startVector = Minus(PointAtAngle(centre, radius, s), centre);
    endVector = Minus(PointAtAngle(centre, radius, e), centre);
    if (UsableVectors(startVector, endVector, sweep % 360 == 0)) break;
  }
  FlipY(c, &centre.y);
  FlipY(c, &p1.y);
  FlipY(c, &p2.y);
  startVector.y = -startVector.y;
  endVector.y = -endVector.y;

  const int16_t status = c.hollowFill ? WriteEllipticalArc(c, centre, p1, p2, endVector, startVector)
                                      : WriteEllipticalArcClose(c, centre, p1, p2, endVector, startVector, 0);
  return status == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}
