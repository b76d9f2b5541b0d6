// Elliptical arcs. The host measures degrees clockwise on the screen from
// twelve o'clock; CGM sweeps counter-clockwise from its start vector, so
// the host's sweep from start to end is written from end to start.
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
CgmPoint Plus(CgmPoint a, CgmPoint b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

int16_t ConvertArc(const HostObject& object, ExportContext& c) {
  const RecordView data = object.data();
  if (!data.Has(0, drawrec::kArcSize)) return CGM_OK;
  const IntBounds b = ObjectBounds(object.block);
  const int32_t aL = FixedToInt(data.I32(drawrec::kArcLeft)) + b.left;
  const int32_t aR = FixedToInt(data.I32(drawrec::kArcRight)) + b.left;
  const int32_t aT = b.top + FixedToInt(data.I32(drawrec::kArcTop));
  const int32_t aB = b.top + FixedToInt(data.I32(drawrec::kArcBottom));
  CgmPoint centre = {(aR - aL) / 2 + aL, (aB - aT) / 2 + aT};
  CgmPoint p1 = {aR, centre.y};
  CgmPoint p2 = {centre.x, aT};

  const int32_t s = IntoTurn(FixedToInt(data.I32(drawrec::kArcBegin)) - 90);
  const int32_t e = IntoTurn(s + FixedToInt(data.I32(drawrec::kArcSegment)));
  const int32_t radius = aR - centre.x + 1;
  CgmPoint startVector = Minus(PointAtAngle(centre, radius, s), centre);
  CgmPoint endVector = Minus(PointAtAngle(centre, radius, e), centre);

  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;

  const Rotation rotation = FindRotation(object);
  if (rotation.active) {
    p1 = Minus(p1, centre);
    p2 = Minus(p2, centre);
    ApplyRotation(rotation, &centre);
    for (CgmPoint* vector : {&p1, &p2, &startVector, &endVector}) RotateAboutBoxCentre({0, 0}, vector, rotation.angle);
    p1 = Plus(p1, centre);
    p2 = Plus(p2, centre);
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
