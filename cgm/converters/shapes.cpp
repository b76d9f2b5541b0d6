// Rectangles and ovals.
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"

int16_t ConvertRectangle(const HostObject& object, ExportContext& c) {
  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;
  const IntBounds b = ObjectBounds(object.block);
  const Rotation rotation = FindRotation(object);
  int16_t status;
  if (rotation.active) {
    CgmPoint corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    for (CgmPoint& corner : corners) {
      ApplyRotation(rotation, &corner);
      FlipY(c, &corner.y);
    }
    status = WritePolygon(c, corners, 4);
  } else {
    int32_t bottom = b.bottom, top = b.top;
    FlipY(c, &bottom);
    FlipY(c, &top);
    status = WriteRectangle(c, b.left, bottom, b.right, top);
  }
  return status == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}

int16_t ConvertOval(const HostObject& object, ExportContext& c) {
  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;
  const IntBounds b = ObjectBounds(object.block);
  CgmPoint centre = {(b.right - b.left) / 2 + b.left, (b.bottom - b.top) / 2 + b.top};
  // The first conjugate point right of the centre on the horizontal axis,
  // the second at the top: readers such as LibreOffice refuse an ELLIPSE
  // whose first point lies anywhere else, though the standard allows it.
  CgmPoint first = {b.right, centre.y};
  CgmPoint second = {centre.x, b.top};
  const Rotation rotation = FindRotation(object);
  ApplyRotation(rotation, &first);
  ApplyRotation(rotation, &second);
  FlipY(c, &centre.y);
  FlipY(c, &first.y);
  FlipY(c, &second.y);
  return WriteEllipse(c, centre, first, second) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}

int16_t ConvertNothing(const HostObject&, ExportContext&) { return CGM_OK; }
