// Point-list pairs (pairs of points drawn as separate segments, with
// optional closing segments) and point markers.
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"

using namespace drawrec;

namespace {

struct SegmentEnds {
  bool any = false;
  CgmPoint first = {0, 0};
  CgmPoint last = {0, 0};
};

// The segments of one list: points k and k + 1 for even k, up to the even
// count (an odd last point has no partner). Returns the first failing
// write's status.
int16_t WriteSegments(const RecordView& data, size_t at, int32_t count, const IntBounds& b, ExportContext& c,
                      SegmentEnds* ends) {
  for (int32_t k = 0; k + 1 < count; k += 2) {
    CgmPoint segment[2];
    for (int i = 0; i < 2; ++i) {
      const size_t point = at + static_cast<size_t>(k + i) * kPairPointSize;
      segment[i] = {FixedToInt(data.I32(point + 4)) + b.left, FixedToInt(data.I32(point)) + b.top};
      FlipY(c, &segment[i].y);
    }
    if (!ends->any) ends->first = segment[0];
    ends->any = true;
    ends->last = segment[1];
    if (int16_t status = WritePolyline(c, segment, 2)) return status;
  }
  return CGM_OK;
}

// How many of `count` points of kPairPointSize bytes from `at` the record holds.
int32_t PointsHeld(const RecordView& data, size_t at, int32_t count) {
  if (count <= 0 || at > data.size) return 0;
  const size_t held = (data.size - at) / kPairPointSize;
  return static_cast<size_t>(count) < held ? count : static_cast<int32_t>(held);
}

}  // namespace

int16_t ConvertPointListPair(const HostObject& object, ExportContext& c) {
  const RecordView data = object.data();
  if (!data.Has(0, kPairPoints)) return CGM_OK;
  const IntBounds b = ObjectBounds(object.block);
  const int32_t count1 = PointsHeld(data, kPairPoints, data.I16(kPairCount1));
  // The second list follows all of the first list's declared points.
  const int32_t declared1 = data.I16(kPairCount1) > 0 ? data.I16(kPairCount1) : 0;
  const size_t secondAt = kPairPoints + static_cast<size_t>(declared1) * kPairPointSize;
  const int32_t count2 = count1 == declared1 ? PointsHeld(data, secondAt, data.I16(kPairCount2)) : 0;
  SegmentEnds first, last;
  if (int16_t status = WriteSegments(data, kPairPoints, count1, b, c, &first)) return status;
  if (int16_t status = WriteSegments(data, secondAt, count2, b, c, &last)) return status;
  // A closing segment joins two lists that both drew a segment.
  if (first.any && last.any) {
    if (data.U8(kPairCloseLast)) {
      const CgmPoint segment[2] = {first.first, last.last};
      if (int16_t status = WritePolyline(c, segment, 2)) return status;
    }
    if (data.U8(kPairCloseFirst)) {
      const CgmPoint segment[2] = {first.last, last.first};
      if (int16_t status = WritePolyline(c, segment, 2)) return status;
    }
  }
  return CGM_OK;
}

int16_t ConvertPoint(const HostObject& object, ExportContext& c) {
  const IntBounds b = ObjectBounds(object.block);
  CgmPoint centre = {(b.right - b.left) / 2 + b.left, (b.bottom - b.top) / 2 + b.top};
  FlipY(c, &centre.y);
  const int32_t size = b.right - b.left < b.bottom - b.top ? b.bottom - b.top : b.right - b.left;
  const RecordView data = object.data();
  if (!data.Has(0, kPointSize)) return CGM_OK;
  int32_t marker;
  switch (data.I32(kPointType)) {
    case 1: marker = 1; break;  // dot
    case 2: marker = 3; break;  // asterisk
    case 3: marker = 2; break;  // plus
    default: marker = 5; break;  // cross
  }
  int16_t status;
  if ((status = WriteMarkerType(c, marker))) return status;
  if ((status = WriteMarkerSize(c, size))) return status;
  if ((status = WriteMarkerColour(c, GetPenColour(object)))) return status;
  const CgmPoint points[2] = {centre, centre};
  return WritePolymarker(c, points, 2);
}
