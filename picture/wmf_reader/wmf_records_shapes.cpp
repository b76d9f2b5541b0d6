// Records that draw shapes and lines: boxes, arcs, poly shapes, LineTo.
#include <algorithm>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

// The most points one symbol can hold (its count is a signed 16-bit value).
constexpr uint32_t kMaxPoints = 32767;

WmfRect BoundsOf(const SymbolPoint* points, uint32_t count) {
  WmfRect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (uint32_t i = 1; i < count; ++i) {
    box.left = std::min<int32_t>(box.left, points[i].x);
    box.top = std::min<int32_t>(box.top, points[i].y);
    box.right = std::max<int32_t>(box.right, points[i].x);
    box.bottom = std::max<int32_t>(box.bottom, points[i].y);
  }
  return box;
}

// Reads `count` points from the parameters, mapped, into a new array.
int16_t ReadPoints(uint32_t count, SymbolPoint** out) {
  SymbolPoint* points = AllocPoints(static_cast<int32_t>(count));
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  for (uint32_t i = 0; i < count; ++i) {
    int16_t x = NextParam16();
    int16_t y = NextParam16();
    WmfRect p{x, y, x, y};
    MapIfActive(&p);
    points[i] = {static_cast<int16_t>(p.left), static_cast<int16_t>(p.top)};
  }
  *out = points;
  return 0;
}

// Gives a poly shape its points and frame. Its origin stays 0: the mapping
// already puts the points at the picture window's origin, in every
// orientation, so the writer must not add that origin again.
void SetPoints(Symbol* s, SymbolPoint* points, uint32_t count) {
  s->fill.poly.points = points;
  s->fill.poly.pointCount = static_cast<int16_t>(count);
  s->frame = ToSymbolRect(BoundsOf(points, count));
}

// Polyline and Polygon: count, then count points.
int16_t PolyRecord(uint8_t type) {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  uint32_t count = NextParamU16();
  if (count == 0) return 0;
  if (!HaveParams(count * 4)) return ERR_BAD_FORMAT;
  if (count > kMaxPoints) return 0;  // more than a symbol holds: left out, the rest is read
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(type, &s)) return result;
  SymbolPoint* points = nullptr;
  if (int16_t result = ReadPoints(count, &points)) return result;
  SetPoints(s, points, count);
  s->fill.fillStyle = FILL_HOLLOW;
  if (type == SYM_POLYGON_CLOSED) return ApplyWmfFill(s, false);
  return 0;
}

// Rectangle, Ellipse and RoundRect: bottom, right, top, left.
int16_t BoxRecord(uint8_t type, int16_t cornerSize) {
  if (!HaveParams(8)) return ERR_BAD_FORMAT;
  WmfRect r = NextParamRect();
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(type, &s)) return result;
  MapIfActive(&r);
  NormaliseRect(&r);
  s->frame = ToSymbolRect(r);
  s->fill.box.shapeRect = s->frame;
  s->fill.box.cornerSize = cornerSize;
  return ApplyWmfFill(s, false);
}

// Arc, Pie and Chord: end point, start point, then the ellipse's box.
int16_t ArcRecord(uint8_t type) {
  if (!HaveParams(16)) return ERR_BAD_FORMAT;
  int16_t yEnd = NextParam16();
  int16_t xEnd = NextParam16();
  int16_t yStart = NextParam16();
  int16_t xStart = NextParam16();
  WmfRect box = NextParamRect();
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(type, &s)) return result;

  WmfRect ends{xStart, yStart, xEnd, yEnd};
  int16_t result = ApplyWmfFill(s, true);
  MapIfActive(&ends);
  MapIfActive(&box);
  // After the mapping: a window that turns an axis over turns the box too,
  // and the curve code takes boxes with their sides in order.
  NormaliseRect(&box);
  s->fill.arc.arcStart = {static_cast<int16_t>(ends.left), static_cast<int16_t>(ends.top)};
  s->fill.arc.arcEnd = {static_cast<int16_t>(ends.right), static_cast<int16_t>(ends.bottom)};
  s->fill.arc.arcFrame = ToSymbolRect(box);

  // The frame holds both ends, within the ellipse's box.
  WmfRect frame{std::min(ends.left, ends.right), std::min(ends.top, ends.bottom),
                std::max(ends.left, ends.right), std::max(ends.top, ends.bottom)};
  frame.left = std::max(frame.left, box.left);
  frame.top = std::max(frame.top, box.top);
  frame.right = std::min(frame.right, box.right);
  frame.bottom = std::min(frame.bottom, box.bottom);
  s->frame = ToSymbolRect(frame);
  return result;
}

}  // namespace

int16_t MetaRectangle() { return BoxRecord(SYM_RECTANGLE, 0); }

int16_t MetaEllipse() { return BoxRecord(SYM_ELLIPSE, 0); }

int16_t MetaRoundRect() {
  if (!HaveParams(12)) return ERR_BAD_FORMAT;
  int16_t cornerHeight = NextParam16();
  int16_t cornerWidth = NextParam16();
  return BoxRecord(SYM_ROUND_RECT, std::max(cornerHeight, cornerWidth));
}

int16_t MetaPatBlt() {
  if (!HaveParams(12)) return ERR_BAD_FORMAT;
  return BrushFilledBoxRecord(0);
}

namespace {

// What a raster operation without a source image leaves in its box, by the
// operation's index (its third byte: the result for each brush and
// destination bit). Operations not listed are filled with the brush, the
// nearest a picture without raster operations comes to them.
enum class BoxPaint { Nothing, Brush, Black, White };

struct BoxPaintRow {
  uint8_t operationIndex;
  BoxPaint paint;
};

constexpr BoxPaintRow kBoxPaints[] = {
    {0xAA, BoxPaint::Nothing},  // the destination as it is: a covering box would hide what lies below
    {0x00, BoxPaint::Black},    // BLACKNESS
    {0xFF, BoxPaint::White},    // WHITENESS
    {0xF0, BoxPaint::Brush},    // PATCOPY
};

BoxPaint PaintOfOperation(uint32_t operation) {
  const uint8_t index = static_cast<uint8_t>(operation >> 16);
  for (const BoxPaintRow& row : kBoxPaints)
    if (row.operationIndex == index) return row.paint;
  return BoxPaint::Brush;
}

}  // namespace

int16_t BrushFilledBoxRecord(int sourceWords) {
  const BoxPaint paint = PaintOfOperation(NextParam32());
  for (int i = 0; i < sourceWords; ++i) NextParam16();
  int32_t height = NextParam16();
  int32_t width = NextParam16();
  int32_t y = NextParam16();
  int32_t x = NextParam16();
  if (paint == BoxPaint::Nothing) return 0;
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_RECTANGLE, &s)) return result;
  s->penStyle = 5;  // no outline
  WmfRect r{x, y, x + width + 1, y + height + 1};
  MapIfActive(&r);
  NormaliseRect(&r);
  s->frame = ToSymbolRect(r);
  s->fill.box.shapeRect = s->frame;
  if (paint == BoxPaint::Brush) return ApplyWmfFill(s, false);
  s->fill.fillStyle = FILL_SOLID;
  s->fill.fillColor = paint == BoxPaint::Black ? 0x000000 : 0xFFFFFF;
  return 0;
}

int16_t MetaArc() { return ArcRecord(SYM_ARC); }

int16_t MetaPie() { return ArcRecord(SYM_PIE); }

int16_t MetaChord() { return ArcRecord(SYM_CHORD); }

int16_t MetaPolyline() { return PolyRecord(SYM_POLYGON_OPEN); }

int16_t MetaPolygon() { return PolyRecord(SYM_POLYGON_CLOSED); }

int16_t MetaPolyPolygon() {
  if (!HaveParams(2)) return ERR_BAD_FORMAT;
  uint32_t polygons = NextParamU16();
  const uint8_t* counts = NextParamBytes(polygons * 2);
  if (counts == nullptr) return ERR_BAD_FORMAT;
  // The points must lie within the record; more than one symbol can hold
  // are left out and the rest of the picture is read.
  uint64_t total = 0;
  for (uint32_t i = 0; i < polygons; ++i) total += GetLE16(counts + 2 * i);
  if (total * 4 > ParamBytesLeft()) return ERR_BAD_FORMAT;
  if (total == 0 || total > kMaxPoints) return 0;

  // Alternate filling is kept by grouping the polygons' one outline.
  bool alternate = gWmf.polyFillMode == 1;
  if (alternate) {
    if (int16_t result = NewWmfSymbol()) return result;
    gWmf.tail->type = SYM_BEGIN_GROUP;
  }
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_POLYGON_CLOSED, &s)) return result;
  SymbolPoint* points = nullptr;
  if (int16_t result = ReadPoints(static_cast<uint32_t>(total), &points)) return result;
  SetPoints(s, points, static_cast<uint32_t>(total));
  s->fill.fillStyle = gWmf.fillKind;
  s->fill.fillColor = gWmf.fillColor;
  if (alternate) {
    if (int16_t result = NewWmfSymbol()) return result;
    gWmf.tail->type = SYM_END_GROUP;
  }
  return 0;
}

int16_t MetaLineTo() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  int16_t y = NextParam16();
  int16_t x = NextParam16();
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_LINE, &s)) return result;
  WmfRect ends{gWmf.curX, gWmf.curY, x, y};
  gWmf.curX = x;
  gWmf.curY = y;
  MapIfActive(&ends);
  s->line.startX = static_cast<int16_t>(ends.left);
  s->line.startY = static_cast<int16_t>(ends.top);
  s->line.endX = static_cast<int16_t>(ends.right);
  s->line.endY = static_cast<int16_t>(ends.bottom);
  s->frame = {std::min(ends.left, ends.right), std::min(ends.top, ends.bottom),
              std::max(ends.left, ends.right), std::max(ends.top, ends.bottom)};
  return 0;
}
