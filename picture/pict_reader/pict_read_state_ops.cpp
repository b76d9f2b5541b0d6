// The PICT opcodes that change the drawing state without drawing (pen, fill,
// colours, text attributes, origin, clip, version), the ones that only step
// over data, and the four line opcodes, which are joined into polylines.
#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

// ---- small readers ---------------------------------------------------------------

// Two words in PICT's order, v then h.
int16_t ReadPoint(PictPoint* point) {
  int16_t v, h;
  if (PictReadShort(&v) != 0 || PictReadShort(&h) != 0) return ERR_READ;
  point->h = h;
  point->v = v;
  return 0;
}

// Red, green and blue, 16 bits each.
int16_t ReadRgbWords(uint16_t rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (PictReadWord(&rgb[i]) != 0) return ERR_READ;
  return 0;
}

uint16_t PatternKind(const uint8_t pattern[8]) {
  bool zero = true, ones = true;
  for (int i = 0; i < 8; ++i) {
    zero = zero && pattern[i] == 0;
    ones = ones && pattern[i] == 0xFF;
  }
  return zero ? FILL_HOLLOW : ones ? FILL_SOLID : FILL_PATTERN;
}

int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// ---- lines -----------------------------------------------------------------------

bool LinesDrawn() {
  const PictReaderState& r = gPictReader;
  return (r.penSize.h != 0 || r.penSize.v != 0) && !r.hiddenPen && !r.rotateBracket &&
         !r.skipBracket && !r.lineBracket;
}

SymbolPoint LessOrigin(PictPoint p) {
  return {Wrap16(p.h - gPictReader.originOffset.h), Wrap16(p.v - gPictReader.originOffset.v)};
}

void Widen(SymbolRect* frame, SymbolPoint p) {
  if (p.x < frame->left) frame->left = p.x;
  if (p.x > frame->right) frame->right = p.x;
  if (p.y < frame->top) frame->top = p.y;
  if (p.y > frame->bottom) frame->bottom = p.y;
}

// The open polyline a segment from `start` may extend: the list's last
// symbol, when it is the polyline the line opcodes left open, it ends where
// the segment starts and it still has room for a point.
Symbol* OpenPolyline(SymbolPoint start) {
  if (!gPictReader.polylineOpen) return nullptr;
  Symbol* s = gPictReader.list.tail;
  if (s == nullptr || s->type != SYM_POLYGON_OPEN || s->fill.poly.points == nullptr) return nullptr;
  const int16_t count = s->fill.poly.pointCount;
  if (count < 1 || count == INT16_MAX) return nullptr;
  const SymbolPoint last = s->fill.poly.points[count - 1];
  if (last.x != start.x || last.y != start.y) return nullptr;
  return s;
}

// Appends the segment to the open polyline, or begins a new one. A segment
// that does not start where the polyline ends begins a new one too, so a
// pen that moved without drawing never draws a connecting stroke.
int16_t AddLineSegment(PictPoint from, PictPoint to) {
  const SymbolPoint start = LessOrigin(from);
  const SymbolPoint end = LessOrigin(to);
  if (Symbol* s = OpenPolyline(start)) {
    const int16_t count = s->fill.poly.pointCount;
    void* grown = RtRealloc(s->fill.poly.points, (count + 1u) * sizeof(SymbolPoint));
    if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
    s->fill.poly.points = static_cast<SymbolPoint*>(grown);
    s->fill.poly.points[count] = end;
    s->fill.poly.pointCount = static_cast<int16_t>(count + 1);
    Widen(&s->frame, end);
    return 0;
  }

  SymbolPoint* points = static_cast<SymbolPoint*>(RtMalloc(2 * sizeof(SymbolPoint)));
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  if (int16_t result = NewPictSymbol()) {
    RtFree(points);
    return result;
  }
  Symbol* s = gPictReader.list.tail;
  s->type = SYM_POLYGON_OPEN;
  points[0] = start;
  points[1] = end;
  s->fill.poly.points = points;
  s->fill.poly.pointCount = 2;
  s->fill.fillStyle = FILL_HOLLOW;
  PenAttributes(&s->penColor, &s->penStyle);
  s->frame = {start.x, start.y, start.x, start.y};
  Widen(&s->frame, end);
  s->penWidth = gPictReader.penSize.h;
  s->penHeight = gPictReader.penSize.v;
  gPictReader.polylineOpen = true;
  return 0;
}

// A short line's end coordinate that marks "no line".
constexpr int16_t kNoLine = -100;

// ---- pixel patterns ---------------------------------------------------------------

// Steps over the pixel map, colour table and pixel rows of a full-colour
// (type 1) pixel pattern, with the row rules of the pixel-map opcodes.
int16_t SkipColorPattern(uint32_t* consumed) {
  uint16_t rowBytes;
  PictRect bounds;
  if (PictReadWord(&rowBytes) != 0 || ReadPictRect(&bounds) != 0) return ERR_READ;
  // pmVersion .. pmReserved: 36 bytes; then ctSeed and ctFlags.
  if (PictSkip(36 + 4 + 2) != 0) return ERR_READ;
  uint16_t ctSize;
  if (PictReadWord(&ctSize) != 0) return ERR_READ;
  if (PictSkip((ctSize + 1u) * 8u) != 0) return ERR_READ;
  *consumed += 2 + 8 + 36 + 6 + 2 + (ctSize + 1u) * 8u;

  rowBytes &= 0x7FFF;
  const int32_t rows = bounds.bottom - bounds.top;
  if (rows <= 0) return 0;
  if (rowBytes < 8) {
    const uint32_t bytes = static_cast<uint32_t>(rows) * rowBytes;
    if (PictSkip(bytes) != 0) return ERR_READ;
    *consumed += bytes;
    return 0;
  }
  for (int32_t y = 0; y < rows; ++y) {
    uint16_t count;
    if (rowBytes > 250) {
      if (PictReadWord(&count) != 0) return ERR_READ;
      *consumed += 2;
    } else {
      uint8_t byte;
      if (PictReadByte(&byte) != 0) return ERR_READ;
      count = byte;
      *consumed += 1;
    }
    if (PictSkip(count) != 0) return ERR_READ;
    *consumed += count;
  }
  return 0;
}

// ---- the extended header -----------------------------------------------------------

// The header version of the extended form, which carries the source
// rectangle the drawing's coordinates are given in.
constexpr uint16_t kExtendedHeaderVersion = 0xFFFE;

// An extended header draws in the space of its source rectangle, not of the
// picture frame: the source's top left is moved onto the frame's, as an
// Origin opcode would, and while the picture is read the frame that clips
// the drawing takes the source's size; MapSourceToFrame then brings the
// drawing to the frame's size. Only the first header counts, and an empty
// source rectangle changes nothing.
void PlaceExtendedHeaderSource(const PictRect& source) {
  PictReaderState& r = gPictReader;
  if (r.sourcePlaced || source.right <= source.left || source.bottom <= source.top) return;
  r.sourcePlaced = true;
  r.headerFrame = r.picFrame;
  r.sourceWidth = source.right - source.left;
  r.sourceHeight = source.bottom - source.top;
  r.originOffset.h = Wrap16(r.originOffset.h + source.left - r.picFrame.left);
  r.originOffset.v = Wrap16(r.originOffset.v + source.top - r.picFrame.top);
  // A source wider than the coordinates reach keeps to their end.
  r.picFrame.right = Wrap16(std::min<int32_t>(r.picFrame.left + (source.right - source.left), INT16_MAX));
  r.picFrame.bottom = Wrap16(std::min<int32_t>(r.picFrame.top + (source.bottom - source.top), INT16_MAX));
  pictureBounds.right = r.picFrame.right + 1;
  pictureBounds.bottom = r.picFrame.bottom + 1;
}

}  // namespace

// ---- skippers ----------------------------------------------------------------------

int16_t OpSkipFixed() {
  // The seek is not checked: at the end of the data the next opcode read
  // ends the picture.
  const int row = FindOpcodeRow(gPictReader.currentOpcode);
  if (row >= 0) PictSkip(PictOpcodeTable[row].length);
  return 0;
}

int16_t OpSkipWordLength() {
  uint16_t length;
  if (PictReadWord(&length) != 0) return ERR_READ;
  return PictSkip(static_cast<uint32_t>(PictPadded(length)));
}

int16_t OpSkipRegion() {
  uint16_t size;
  if (PictReadWord(&size) != 0) return ERR_READ;
  if (size < 2) return ERR_BAD_FORMAT;  // the size counts its own two bytes
  return PictSkip(static_cast<uint32_t>(PictPadded(size) - 2));
}

int16_t OpSkipLongLength() {
  uint32_t length;
  if (PictReadLong(&length) != 0) return ERR_READ;
  const uint64_t padded = PictPadded(length);
  if (padded > PictBytesLeft()) {
    PictSkip(PictBytesLeft());
    return ERR_READ;
  }
  return PictSkip(static_cast<uint32_t>(padded));
}

int16_t OpSkipByOpcode() { return PictSkip((gPictReader.currentOpcode >> 8) * 2u); }

int16_t OpHeaderOp() {
  uint16_t version;
  uint16_t reserved;
  uint32_t resolution[2];
  PictRect source;
  if (PictReadWord(&version) != 0 || PictReadWord(&reserved) != 0) return ERR_READ;
  if (version != kExtendedHeaderVersion) return PictSkip(20);
  if (PictReadLong(&resolution[0]) != 0 || PictReadLong(&resolution[1]) != 0) return ERR_READ;
  if (ReadPictRect(&source) != 0) return ERR_READ;
  if (PictSkip(4) != 0) return ERR_READ;
  PlaceExtendedHeaderSource(source);
  return 0;
}

int16_t OpVersion() {
  uint8_t version;
  if (PictReadByte(&version) != 0) return ERR_READ;
  if (version == 1) {
    gPictReader.pictVersion = 1;
    return 0;
  }
  if (version != 2) return ERR_BAD_FORMAT;  // no opcode width for any other version
  gPictReader.pictVersion = 2;
  uint8_t second;
  return PictReadByte(&second) != 0 ? ERR_READ : 0;
}

int16_t OpPixPat() {
  uint16_t type;
  if (PictReadWord(&type) != 0) return ERR_READ;
  if (PictSkip(8) != 0) return ERR_READ;  // the one-bit pattern
  if (type == 2) return PictSkip(6) != 0 ? ERR_READ : 0;  // the RGB it dithers
  if (type != 1) return ERR_BAD_FORMAT;
  uint32_t consumed = 2 + 8;
  if (int16_t result = SkipColorPattern(&consumed)) return result;
  // The pad byte that evens the opcode's data; the data may end without it.
  if (PictPadded(consumed) != consumed) PictSkip(1);
  return 0;
}

// ---- clip ----------------------------------------------------------------------------

int16_t OpClip() {
  uint16_t size;
  PictRect rect;
  if (PictReadWord(&size) != 0) return ERR_READ;
  if (size < 10) return ERR_BAD_FORMAT;  // too small for its size and bounds
  if (ReadPictRect(&rect) != 0) return ERR_READ;
  PictReaderState& r = gPictReader;
  r.clipEmpty = !(rect.left < rect.right && rect.bottom > rect.top);

  // Every clip makes a symbol, rectangular ones included, so that a later
  // clip replaces an earlier one in the metafile.
  if (int16_t result = NewPictSymbol()) return result;
  Symbol* s = r.list.tail;
  s->type = SYM_CLIP;
  int32_t left = rect.left - r.originOffset.h;
  int32_t right = rect.right - r.originOffset.h;
  int32_t top = rect.top - r.originOffset.v;
  int32_t bottom = rect.bottom - r.originOffset.v;
  if (left < r.picFrame.left) left = r.picFrame.left;
  if (top < r.picFrame.top) top = r.picFrame.top;
  if (right > r.picFrame.right) right = r.picFrame.right;
  if (bottom > r.picFrame.bottom) bottom = r.picFrame.bottom;
  // An empty clip stays empty, never inverted.
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  s->frame = {left, top, right, bottom};
  s->originX = Wrap16(left);
  s->originY = Wrap16(top);
  return PictSkip(static_cast<uint32_t>(PictPadded(size) - 10));
}

// ---- text attributes --------------------------------------------------------------------

int16_t OpTxFace() {
  uint8_t face[2] = {0, 0};
  if (PictRead(face, gPictReader.pictVersion == 2 ? 2 : 1) != 0) return ERR_TEXT_ATTR;
  gPictReader.textFace = static_cast<uint16_t>(face[0] | face[1]);
  return 0;
}

int16_t OpTxMode() {
  uint16_t mode;
  if (PictReadWord(&mode) != 0) return ERR_TEXT_ATTR;
  gPictReader.textMode = mode;
  return 0;
}

int16_t OpTxSize() {
  int16_t size;
  if (PictReadShort(&size) != 0) return ERR_READ;
  gPictReader.textSize = size;
  gPictReader.textWidth = 0;
  return 0;
}

// ---- pen and fill --------------------------------------------------------------------------

int16_t OpPnSize() { return ReadPoint(&gPictReader.penSize); }

int16_t OpOvalSize() { return ReadPoint(&gPictReader.ovalSize); }

int16_t OpPnMode() {
  uint16_t mode;
  if (PictReadWord(&mode) != 0) return ERR_READ;
  PictReaderState& r = gPictReader;
  r.penMode = mode;
  r.hiddenPen = false;
  uint8_t rop2;
  switch (mode) {
    case 9: rop2 = 8; break;   // patOr
    case 10: rop2 = 7; break;  // patXor
    case 11: case 33: case 37: case 38: case 39: rop2 = 15; break;
    case 23:  // the hidden pen: lines and framed shapes are not drawn
      r.hiddenPen = true;
      return 0;
    default: rop2 = PICT_R2_COPYPEN; break;
  }
  if (rop2 == r.currentRop2) return 0;
  r.currentRop2 = rop2;
  if (int16_t result = NewPictSymbol()) return result;
  r.list.tail->type = SYM_SET_ROP2;
  r.list.tail->penStyle = rop2;
  return 0;
}

int16_t OpPnPattern() {
  if (PictRead(gPictReader.penPattern, 8) != 0) return ERR_READ;
  gPictReader.penPatternKind = PatternKind(gPictReader.penPattern);
  gPictReader.penStyle = 0;
  return 0;
}

int16_t OpFillPattern() {
  if (PictRead(gPictReader.fillPattern, 8) != 0) return ERR_READ;
  gPictReader.fillPatternKind = PatternKind(gPictReader.fillPattern);
  return 0;
}

int16_t OpOrigin() {
  int16_t dh, dv;
  if (PictReadShort(&dh) != 0 || PictReadShort(&dv) != 0) return ERR_READ;
  gPictReader.originOffset.h = Wrap16(gPictReader.originOffset.h + dh);
  gPictReader.originOffset.v = Wrap16(gPictReader.originOffset.v + dv);
  return 0;
}

// ---- colours ---------------------------------------------------------------------------------

namespace {

int16_t ReadClassicColor(uint32_t* color) {
  uint32_t value;
  if (PictReadLong(&value) != 0) return ERR_READ;
  QuickDrawColor(&value);
  *color = value;
  return 0;
}

int16_t ReadRgbColor(uint32_t* color) {
  uint16_t rgb[3];
  if (ReadRgbWords(rgb) != 0) return ERR_READ;
  *color = (rgb[0] / 257u) | (rgb[1] / 257u) << 8 | (rgb[2] / 257u) << 16;
  return 0;
}

}  // namespace

int16_t OpFgColor() { return ReadClassicColor(&gPictReader.fgColor); }
int16_t OpBkColor() { return ReadClassicColor(&gPictReader.bgColor); }
int16_t OpRGBFgColor() { return ReadRgbColor(&gPictReader.fgColor); }
int16_t OpRGBBkColor() { return ReadRgbColor(&gPictReader.bgColor); }

int16_t OpHiliteMode() {
  gPictReader.bgColor = gPictReader.hiliteColor;
  gPictReader.hiliteOn = true;
  return 0;
}

int16_t OpHiliteColor() {
  uint16_t rgb[3];
  if (ReadRgbWords(rgb) != 0) return ERR_READ;
  // The high byte of each component.
  gPictReader.hiliteColor = (rgb[0] >> 8) | (rgb[1] >> 8) << 8 | (uint32_t{rgb[2]} >> 8) << 16;
  return 0;
}

int16_t OpDefHilite() {
  gPictReader.hiliteColor = 0x00FFFF00;
  return 0;
}

int16_t OpOpColor() {
  uint16_t rgb[3];
  return ReadRgbWords(rgb);
}

// ---- lines --------------------------------------------------------------------------------------

int16_t OpLine() {
  PictPoint from, to;
  if (ReadPoint(&from) != 0 || ReadPoint(&to) != 0) return ERR_READ;
  gPictReader.penLocation = to;
  if (!LinesDrawn()) return 0;
  gPictReader.polylineOpen = false;  // Line always begins a polyline
  return AddLineSegment(from, to);
}

int16_t OpLineFrom() {
  PictPoint to;
  if (ReadPoint(&to) != 0) return ERR_READ;
  const PictPoint from = gPictReader.penLocation;
  gPictReader.penLocation = to;
  return LinesDrawn() ? AddLineSegment(from, to) : 0;
}

int16_t OpShortline() {
  PictPoint from;
  int8_t delta[2];
  if (ReadPoint(&from) != 0 || PictRead(delta, 2) != 0) return ERR_READ;
  const PictPoint to = {Wrap16(from.h + delta[0]), Wrap16(from.v + delta[1])};
  gPictReader.penLocation = to;
  if ((delta[0] == 0 && delta[1] == 0) || to.h == kNoLine || to.v == kNoLine) return 0;
  if (!LinesDrawn()) return 0;
  gPictReader.polylineOpen = false;  // Shortline always begins a polyline
  return AddLineSegment(from, to);
}

int16_t OpShortlineFrom() {
  int8_t delta[2];
  if (PictRead(delta, 2) != 0) return ERR_READ;
  if (delta[0] == 0 && delta[1] == 0) return 0;
  const PictPoint from = gPictReader.penLocation;
  if (from.h == kNoLine && from.v == kNoLine) return 0;
  const PictPoint to = {Wrap16(from.h + delta[0]), Wrap16(from.v + delta[1])};
  gPictReader.penLocation = to;
  return LinesDrawn() ? AddLineSegment(from, to) : 0;
}
