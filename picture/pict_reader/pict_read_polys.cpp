// The polygon opcodes and the painted and filled regions (read past; no
// region symbol is made).
#include <memory>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_read_shape_util.h"
#include "picture/pict_reader/pict_reader.h"

using namespace pictshape;

namespace {

enum Verb { FRAME, PAINT, FILL, ERASE };

int16_t Polygon(Verb verb) {
  const PictReaderState& r = gPictReader;
  uint16_t polySize;
  if (PictReadWord(&polySize) != 0) return ERR_READ;
  const uint32_t n = polySize >= 10 ? (polySize - 10u) / 4 : 0;
  const uint32_t leftover = polySize >= 10 ? (polySize - 10u) % 4 : 0;

  PictRect box{};
  if (ReadPictRect(&box) != 0 && verb == FRAME) return ERR_READ;
  SymbolRect bounds = FromPict(box);
  if (verb == FRAME) {
    // Widened by the pen: 1 each side for a thin pen, else half the pen.
    const int32_t dh = r.penSize.h <= 1 ? 1 : r.penSize.h / 2;
    const int32_t dv = r.penSize.v <= 1 ? 1 : r.penSize.v / 2;
    bounds.left -= dh;
    bounds.right += dh;
    bounds.top -= dv;
    bounds.bottom += dv;
  }
  if (n == 0) return PictSkip(leftover);

  // Every point must be there: never coordinates that were not read.
  if (PictBytesLeft() < 4 * n) {
    PictSkip(PictBytesLeft());
    return ERR_READ;
  }
  std::unique_ptr<SymbolPoint, BlockDeleter> points(AllocPoints(static_cast<int32_t>(n)));
  if (!points) return ReportError(ERR_NO_MEMORY);
  for (uint32_t i = 0; i < n; ++i) {
    int16_t v, h;
    if (PictReadShort(&v) != 0 || PictReadShort(&h) != 0) return ERR_READ;
    points.get()[i].x = static_cast<int16_t>(h - r.originOffset.h);
    points.get()[i].y = static_cast<int16_t>(v - r.originOffset.v);
  }
  // Bytes beyond the last whole point belong to the polygon too.
  if (PictSkip(leftover) != 0) return ERR_READ;

  const bool skip = verb == ERASE || (verb == FRAME ? SkipFramed() : SkipPainted());
  if (skip) return 0;

  const int16_t created = NewPictSymbol();
  if (created != 0) return created;
  Symbol* s = LastSymbol();
  s->frame = LessOrigin(bounds);
  s->type = verb == FRAME ? SYM_POLYGON_OPEN : SYM_POLYGON_CLOSED;
  s->fill.poly.points = points.release();
  s->fill.poly.pointCount = static_cast<int16_t>(n);
  if (verb == FRAME) {
    SetOutline(s);
    return 0;
  }
  return SetNewFill(s, verb == PAINT);
}

}  // namespace

int16_t OpFramePoly() { return Polygon(FRAME); }
int16_t OpPaintPoly() { return Polygon(PAINT); }
int16_t OpErasePoly() { return Polygon(ERASE); }
int16_t OpFillPoly() { return Polygon(FILL); }

int16_t OpPaintRgn() {
  uint16_t size;
  PictRect box;
  if (PictReadWord(&size) != 0) return ERR_READ;
  // The size counts itself and the bounding box.
  if (size < 10) return ERR_BAD_FORMAT;
  if (ReadPictRect(&box) != 0) return ERR_READ;
  return PictSkip(static_cast<uint32_t>(PictPadded(size)) - 10);
}
