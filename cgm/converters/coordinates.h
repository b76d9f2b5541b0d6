// The host's 16.16 coordinates (y downwards) into CGM integer coordinates
// (y upwards), and the rotation of points about an object's box centre.
#pragma once

#include <stdint.h>

#include "cgm/converters/host_object.h"
#include "cgm/encoder/element_writers.h"
#include "cgm/encoder/export_context.h"

// A real value truncated toward zero into 32 bits; values past the range
// are held at its ends (and NaN gives 0) rather than left undefined.
int32_t Trunc32(double value);

// value / 65535 rounded half away from zero, held to 16 bits.
int16_t FixedToInt(int32_t fixed);
// The same, not held: for sizes, which may pass the 16-bit range.
int32_t FixedToWide(int32_t fixed);
// base + offset, an offset from an object's top-left taken modulo 65,536
// units: the point it reaches lies in the 16-bit range, so an offset
// beyond 32,767 units, which no 16.16 field holds, is given less 65,536.
int32_t OffsetFrom(int32_t base, int32_t fixedOffset);
// y := pictureTop + pictureBottom - y, held to 16 bits: the picture's
// top maps to its bottom, so VDC EXTENT (left, top, right, bottom) holds it
// whatever its top.
void FlipY(const ExportContext& context, int32_t* y);

// The object's bounds by FixedToInt.
struct IntBounds {
  int32_t left, top, right, bottom;
};
IntBounds ObjectBounds(const DrawingExportBlock& block);
// The same box with left <= right and top <= bottom.
IntBounds OrderedBox(IntBounds box);

// A rotation to apply to an object's points, from its ATTR_ROTATION record
// when the record is there and not already applied.
struct Rotation {
  bool active = false;
  int32_t angle = 0;  // 16.16; divided by 65535 it is taken as radians
  CgmPoint centre = {0, 0};
};
Rotation FindRotation(const HostObject& object);
void RotateAboutBoxCentre(CgmPoint centre, CgmPoint* point, int32_t angle);
inline void ApplyRotation(const Rotation& rotation, CgmPoint* point) {
  if (rotation.active) RotateAboutBoxCentre(rotation.centre, point, rotation.angle);
}
// Each of the points rotated by ApplyRotation, then its y flipped by FlipY.
void RotateAndFlip(const Rotation& rotation, const ExportContext& context, CgmPoint* points, int32_t count);
