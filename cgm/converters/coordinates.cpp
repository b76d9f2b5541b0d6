/*
 * Converts the host's fixed-point, y-down coordinates into the integers that the CGM writers take.
 * Points are rounded and held to 16 bits, while sizes use the wide form, since a difference of two
 * coordinates may not fit. Rotation happens in host orientation, and the y flip comes last.
 */
#include "cgm/converters/coordinates.h"

#include <math.h>

#include <utility>

#include "common/rounding.h"

int32_t Trunc32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The clamp must come before the cast: the largest fixed value rounds to 32768, which the cast
// alone would turn into -32768.
int16_t FixedToInt(int32_t fixed) { return static_cast<int16_t>(ClampVdc(FixedToWide(fixed))); }

int32_t FixedToWide(int32_t fixed) { return RoundHalfAway(static_cast<double>(fixed) / 65535.0); }

int32_t OffsetFrom(int32_t base, int32_t fixedOffset) {
  int64_t at = int64_t{base} + FixedToWide(fixedOffset);
  // Base 30000 with an offset of 5000 units reaches 35000 and becomes -30536. One correction is
  // enough for a 16-bit base, as the offset is at most 32768 units either way.
  if (at > INT16_MAX) {
    at -= 65536;
  } else if (at < INT16_MIN) {
    at += 65536;
  }
  return static_cast<int32_t>(at);
}

void FlipY(const ExportContext& context, int32_t* y) {
  *y = ClampVdc(int64_t{context.pictureTop} + context.pictureBottom - *y);
}

IntBounds ObjectBounds(const DrawingExportBlock& block) {
  return {FixedToInt(block.boundsLeft), FixedToInt(block.boundsTop), FixedToInt(block.boundsRight),
          FixedToInt(block.boundsBottom)};
}

IntBounds OrderedBox(IntBounds box) {
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  return box;
}

// The order matters: the rotation centre is in host coordinates, so flipping first would turn the
// points about the wrong place.
void RotateAndFlip(const Rotation& rotation, const ExportContext& context, CgmPoint* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    ApplyRotation(rotation, &points[i]);
    FlipY(context, &points[i].y);
  }
}

Rotation FindRotation(const HostObject& object) {
  Rotation rotation;
  const RecordView record = object.FindAttribute(ATTR_ROTATION);
  if (!record.Has(0, drawrec::kRotSize) || record.U8(drawrec::kRotPreRotated) != 0) return rotation;
  rotation.active = true;
  rotation.angle = record.I32(drawrec::kRotAngle);
  // The centre of a box of the unrotated size at the object's top-left;
  // its size may pass the 16-bit range.
  const DrawingExportBlock& block = object.block;
  const int32_t width = FixedToWide(record.I32(drawrec::kRotRight)) - FixedToWide(record.I32(drawrec::kRotLeft));
  const int32_t height = FixedToWide(record.I32(drawrec::kRotBottom)) - FixedToWide(record.I32(drawrec::kRotTop));
  rotation.centre.x = width / 2 + FixedToInt(block.boundsLeft);
  rotation.centre.y = height / 2 + FixedToInt(block.boundsTop);
  return rotation;
}

// A positive angle turns clockwise on the screen: with centre (10, 10), a quarter turn takes (20,
// 10) to (10, 20).
void RotateAboutBoxCentre(CgmPoint centre, CgmPoint* point, int32_t angle) {
  const double theta = angle / 65535.0;
  const double c = cos(theta), s = sin(theta);
  const double cx = centre.x, cy = centre.y, x = point->x, y = point->y;
  const double newY = (1 - c) * cy + c * y + s * x - s * cx + 0.5;
  const double newX = (1 - c) * cx - s * y + c * x + s * cy + 0.5;
  point->x = ClampVdc(Trunc32(newX));
  point->y = ClampVdc(Trunc32(newY));
}
