// Rectangles and ovals.
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/point_list.h"

int16_t ConvertRectangle(const HostObject& object, ExportContext& c) {
  if (WriteShapeAttributes(object, c) != CGM_OK) return CGM_WRITE_FAILED;
  const IntBounds b = ObjectBounds(object.block);
  const Rotation rotation = FindRotation(object);
  int16_t status;
  if (rotation.active) {
    CgmPoint corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    RotateAndFlip(rotation, c, corners, 4);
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
  // The box with its corners in order: LibreOffice refuses a whole file
  // whose ELLIPSE has its conjugate points on the other side.
  const IntBounds b = OrderedBox(ObjectBounds(object.block));
  const Rotation rotation = FindRotation(object);
  if (rotation.active && rotation.angle != 0) {
    // A rotated ELLIPSE makes LibreOffice refuse the file: the outline as
    // points, as shapes turned off the axes are drawn.
    PointList outline;
    if (EllipseArcPoints((b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0, (b.right - b.left) / 2.0,
                         (b.bottom - b.top) / 2.0, 0, 360, &outline) != CGM_OK)
      return CGM_NO_MEMORY;
    RotateAndFlip(rotation, c, outline.points(), outline.count());
    if (outline.count() < 3) return CGM_OK;  // a box of no size: nothing to draw
    return WritePolygon(c, outline.points(), outline.count()) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
  }
  CgmPoint centre = {(b.right - b.left) / 2 + b.left, (b.bottom - b.top) / 2 + b.top};
  // The first conjugate point right of the centre on the horizontal axis,
  // the second at the top: readers such as LibreOffice refuse an ELLIPSE
  // whose first point lies anywhere else, though the standard allows it.
  CgmPoint first = {b.right, centre.y};
  CgmPoint second = {centre.x, b.top};
  FlipY(c, &centre.y);
  FlipY(c, &first.y);
  FlipY(c, &second.y);
  return WriteEllipse(c, centre, first, second) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}

int16_t ConvertNothing(const HostObject&, ExportContext&) { return CGM_OK; }
