/*
 * Turns drawing symbols into PICT opcodes, one symbol per handler call, with the handlers listed
 * in the table at the end. A shape handler sets colours, pen size and pattern first and then
 * writes its opcode and geometry; a status other than 0 stops the writing and is handed back.
 * Arcs, pies, boxes and ellipses keep their own opcodes unless they are rotated off axis or a
 * Closed_path is open; then they become points and go through the polygon or polyline handler.
 * While pathPending is 1 those two handlers give their points to the path instead of drawing, and
 * FlushPathPolygon paints the collection. Handlers scale and transform the symbol in place and
 * release its points or text, so a symbol can be written only once.
 */
#include "picture/pict_writer/pict_symbols.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/model/mac_charset.h"
#include "picture/entry/options.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_pixmap.h"
#include "picture/pict_writer/pict_text.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_reader.h"

// Eight rows of eight pixels per hatch, picked by the low four bits of fillStyle. PutFillPattern
// paints set bits in the symbol's backColor and clear bits in its fill colour. A row set must not
// begin with 40: PutFillPattern takes that first byte for the start of a DIB header.
const uint8_t HatchPatternTable[6][8] = {
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // horizontal
    {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22},  // vertical
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},  // forward diagonal
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},  // backward diagonal
    {0xEE, 0xEE, 0xEE, 0x00, 0xEE, 0xEE, 0xEE, 0x00},  // cross
    {0x77, 0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD, 0xAA},  // diagonal cross
};

namespace {

// Doubles as the pattern for solid painting: the fills put their colour in the background and then
// ask PutPenStylePattern for this style.
constexpr uint8_t NO_PEN = 5;

// Values of fillStyle's high four bits. For hatching the low four bits choose the hatch: 0xC2 is
// 192 + 2, kind hatched with row 2 of HatchPatternTable.
enum : uint8_t { KIND_HOLLOW = 0, KIND_PATTERN = 16, KIND_SOLID = 64, KIND_HATCHED = 192 };

// Drops the low four bits, so 0xC3 gives 192. Code that needs the hatch number has to read
// fillStyle itself.
uint8_t FillKind(const Symbol* s) { return s->fill.fillStyle & 0xF0; }
bool HasPen(const Symbol* s) { return s->penStyle != NO_PEN; }

// ---- common steps ----------------------------------------------------------

int16_t PenColor(const Symbol* s) { return HasPen(s) ? PutForeColor(s->penColor) : 0; }

// Never gives less than 1, so a thin pen stays visible. With penDivisor 8 a size of 20 becomes 2
// (2.5 cut off), and 5 becomes 1; a zero divisor also gives 1 instead of dividing.
int16_t DividePen(int16_t size) {
  if (penDivisor == 0) return 1;
  double q = trunc(static_cast<double>(size) / penDivisor);
  return q < 1.0 ? 1 : static_cast<int16_t>(q);
}

// Divides the symbol's pen once and writes it.
int16_t PenSize(Symbol* s) {
  // The divided size replaces the symbol's own, so a second call for the same symbol would shrink
  // the pen again. PictWriteRectangle counts on the divided values being here when it grows its
  // box.
  s->penWidth = DividePen(s->penWidth);
  s->penHeight = DividePen(s->penHeight);
  return PutPenSize(s->penWidth, s->penHeight);
}

int16_t PenPattern(const Symbol* s) { return PutPenStylePattern(s->penStyle); }

// Gives a hatched shape its 8-byte pattern, unless it has one.
int16_t HatchPattern(Symbol* s) {
  // A pattern that came with the symbol wins over the table, even when the fill style names a
  // hatch.
  if (s->extraData != nullptr) return 0;
  uint8_t* pattern = static_cast<uint8_t*>(RtMalloc(8));
  if (pattern == nullptr) return ReportError(ERR_NO_MEMORY);
  int style = s->fill.fillStyle & 0x0F;
  // Styles above 5 use the last row, the diagonal cross, which keeps the index inside the six
  // rows.
  memcpy(pattern, HatchPatternTable[style > 5 ? 5 : style], 8);
  s->extraData = pattern;
  return 0;
}

// Leaves the foreground colour changed when a pattern is used, so a caller that draws an outline
// afterwards has to set the pen colour again.
int16_t PatternFill(Symbol* s) { return PutFillPattern(s, s->fill.fillColor); }

// The fill colour goes to the background, not the foreground. The pen colour set earlier therefore
// survives, and an outline drawn after a solid fill needs only its pattern back.
int16_t SolidFill(const Symbol* s) {
  int16_t status = PutBackColor(s->fill.fillColor);
  return status != 0 ? status : PutPenStylePattern(NO_PEN);
}

// Pattern, hatch or solid fill by the fill kind (pattern for 16 and, in
// arcs, 128; anything else but hatching is solid).
int16_t FillByKind(Symbol* s, bool kind128IsPattern) {
  // Only PictWritePie passes true for kind128IsPattern; for boxes kind 128 does not count as a
  // fill and never gets here.
  uint8_t kind = FillKind(s);
  if (kind == KIND_PATTERN || (kind128IsPattern && kind == 128)) return PatternFill(s);
  if (kind == KIND_HATCHED) {
    int16_t status = HatchPattern(s);
    return status != 0 ? status : PatternFill(s);
  }
  return SolidFill(s);
}

// True when the shape has to be points: an upright opcode cannot show a turned shape, and an open
// path can collect only points.
bool PolygonRoute(const Symbol* s) { return IsRotatedOffAxis(s) != 0 || pathPending == 1; }

// Swaps edges on each axis separately: left 10, right 4 becomes left 4, right 10, while top and
// bottom stay if they already run downwards.
SymbolRect Ordered(const SymbolRect& r) {
  return {r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
          r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

// Pointer and count are cleared together, so later code sees an empty shape and does not free the
// block twice.
void ReleasePoints(Symbol* s) {
  FreeBlock(s->fill.poly.points);
  s->fill.poly.points = nullptr;
  s->fill.poly.pointCount = 0;
}

// Hands the symbol's points to the open path polygon.
int16_t HandToPath(Symbol* s) {
  // On success the path owns the array, so the symbol lets go of it without freeing. After a
  // failure the symbol still owns it.
  int16_t status = AppendPathPoints(s->fill.poly.points, s->fill.poly.pointCount);
  if (status != 0) return status;
  s->fill.poly.points = nullptr;
  s->fill.poly.pointCount = 0;
  return 0;
}

// Grows the symbol's point array by `extra` points (uninitialised).
int16_t GrowPoints(Symbol* s, int32_t extra) {
  // Added in 32 bits because the stored count is an int16_t: 32767 + 1 would wrap there, but is
  // refused here.
  int32_t count = s->fill.poly.pointCount + extra;
  if (count > 32767) return ERR_ARC_POINTS;
  void* grown = RtRealloc(s->fill.poly.points, static_cast<size_t>(count) * sizeof(SymbolPoint));
  if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
  // The block may have moved: callers must fetch the points pointer again after this call. The new
  // points at the end hold no values until the caller fills them.
  s->fill.poly.points = static_cast<SymbolPoint*>(grown);
  s->fill.poly.pointCount = static_cast<int16_t>(count);
  return 0;
}

// ---- rectangles and ovals ----------------------------------------------------

struct BoxOpcodes {
  uint8_t paint;
  uint8_t frame;
  // Is written without a rectangle: it repeats the one sent with the paint opcode just before it.
  uint8_t frameSame;
};

// The rectangle of a box symbol as a closed five-point polygon.
int16_t RectangleAsPolygon(Symbol* s) {
  // Expects the box untransformed, since PictWritePolygon transforms the resulting points itself.
  if (!BoxToClosedPolygon(s)) return ReportError(ERR_NO_MEMORY);
  return PictWritePolygon(s);
}

int16_t TransformedRect(Symbol* s) {
  // Overwrites shapeRect with the transformed box. Call it once per symbol, or the transform is
  // applied twice.
  TransformRect(&s->fill.box.shapeRect, s);
  return PutRect(s->fill.box.shapeRect);
}

// ---- arcs --------------------------------------------------------------------

int16_t FrameArc(Symbol* s) {
  // Colour and pen size are left to the caller. TransformArc changes the arc in place, so
  // PictWritePie can pass the same fields to PutPieLines afterwards and its lines meet the arc.
  int16_t status = PenPattern(s);
  if (status == 0) status = PutOpcode(PICT_FRAME_ARC);
  if (status != 0) return status;
  TransformArc(s);
  return PutArcAngles(s->fill.arc.arcFrame, s->fill.arc.arcStart, s->fill.arc.arcEnd);
}

// Flattens an arc type to its points, counter-clockwise (clockwise for a
// Clockwise_arc) as the picture shows it. The points are mirrored with the
// picture after this; mirroring one axis alone turns their sense round, so
// such an arc is flattened the other way, to run as FrameArc would draw it.
int16_t FlattenArc(Symbol* s, bool clockwise) {
  const MirrorAxes axes = PictureMirrorAxes();
  // With only x mirrored, an Arc takes the clockwise route; with both axes or neither mirrored,
  // the requested sense stands.
  if (axes.x != axes.y) clockwise = !clockwise;
  return clockwise ? ClockwiseArcToPoints(s) : ArcToPoints(s);
}

// ---- comments ------------------------------------------------------------------

int16_t PutCommentData(const uint8_t* data, uint16_t n) {
  // Opcodes in this format start on even bytes, so odd data gets a zero byte: 5 bytes go out as 6.
  // The caller's size word must count that padding.
  int16_t status = PutBytes(data, n);
  if (status == 0 && (n & 1) != 0) status = PutByte(0);
  return status;
}

// An answer of 0 writes an application comment with a signature, 2 writes the data alone under the
// given kind, and any other answer writes nothing and still returns 0.
int16_t WriteComment(uint8_t* data, uint16_t n, int16_t answer, uint16_t kind) {
  // Kept in 32 bits because rounding 65535 up gives 65536, which a 16-bit value would turn into 0.
  uint32_t even = n + (n & 1u);
  if (answer == 0) {
    // Too large for its size word: left out rather than written with a
    // size that would misplace everything after it.
    if (even + 6 > 0xFFFF) return 0;
    char signature[4] = {'Z', 'R', 'N', ' '};
    // The first four bytes of a non-empty commentTag replace the default signature.
    if (gOptions != nullptr && gOptions->commentTag[0] != 0) memcpy(signature, gOptions->commentTag, 4);
    int16_t status = PutOpcode(PICT_LONG_COMMENT);
    if (status == 0) status = PutWord(100);
    // The extra 6 are the four signature bytes and the zero word after them. For 5 data bytes the
    // size is 6 + 6 = 12: 4 + 2 + 5 and one byte of padding.
    if (status == 0) status = PutWord(static_cast<uint16_t>(even + 6));
    if (status == 0) status = PutBytes(signature, 4);
    if (status == 0) status = PutWord(0);
    if (status == 0) status = PutCommentData(data, n);
    return status;
  }
  if (answer == 2) {
    // Only a length of 65535 fails here, as it rounds up to 65536; the comment is then skipped
    // without an error.
    if (even > 0xFFFF) return 0;
    int16_t status = PutOpcode(PICT_LONG_COMMENT);
    if (status == 0) status = PutWord(kind);
    if (status == 0) status = PutWord(static_cast<uint16_t>(even));
    if (status == 0) status = PutCommentData(data, n);
    return status;
  }
  return 0;
}

// ---- labels ----------------------------------------------------------------------

// The advance of one character in picture units, for placing the pieces of
// a text longer than one LongText carries. The picture has no font metrics:
// the text's box gives it when it has a width, else the font width, else
// half the height.
double CharAdvance(const Symbol* s, int16_t unscaledWidth, int16_t height) {
  // Reads the frame after PictWriteLabel has transformed it, and mirroring may have swapped its
  // sides, hence the sign change. A box 600 wide with 300 characters gives an advance of 2.
  int64_t boxWidth = static_cast<int64_t>(s->frame.right) - s->frame.left;
  if (boxWidth < 0) boxWidth = -boxWidth;
  if (boxWidth > 0 && s->label.length > 0) return static_cast<double>(boxWidth) / s->label.length;
  if (unscaledWidth != 0) return fabs(static_cast<double>(unscaledWidth));
  // The height arrives already divided by divisorY; multiplying brings it back to picture units,
  // the same units as the unscaled width above.
  return fabs(static_cast<double>(height) * gPictWriter.divisorY) / 2.0;
}

// The advances of a Label that places each character, or 0: the metafile
// reader keeps one per character, in picture units. Turned text keeps
// being written as one run from its turned reference point.
const int16_t* CharacterSpacing(const Symbol* s) {
  const LabelShape& label = s->label;
  if (label.spacing == nullptr || label.length < 2 || s->rotation != 0) return nullptr;
  // The block must hold one int16_t per character. PutSpacedText indexes it by character, so a
  // shorter block is ignored and the text goes out as plain runs.
  if (RtSize(label.spacing) / sizeof(int16_t) < static_cast<size_t>(label.length)) return nullptr;
  return label.spacing;
}

// Each character at the reference point plus the sum of the advances
// before it; centred and right-aligned text is moved back by half or all
// of the advances' sum. A character whose step from the one before fits
// DHText's byte goes out as DHText, any other as LongText at its point.
int16_t PutSpacedText(Symbol* s, const int16_t* spacing) {
  LabelShape& label = s->label;
  // Summed in 64 bits, since many 16-bit advances can exceed the range of one.
  int64_t total = 0;
  for (int32_t i = 0; i < label.length; ++i) total += spacing[i];
  // The low two bits give the horizontal place, 0 left, 1 centred, 2 right; the value 3, or a low
  // nibble above 10, counts as left. Alignment 6 is right-aligned, as 6 & 3 is 2.
  uint8_t a = label.alignment & 0x0F;
  int horizontal = (a <= 10 && (a & 3) != 3) ? (a & 3) : 0;
  // With three advances of 10 the total is 30; centred text moves back 15, so its characters start
  // at -15, -5 and 5.
  int64_t back = horizontal == 1 ? total / 2 : horizontal == 2 ? total : 0;

  // The transformed zero point is subtracted from every character's transformed point, which
  // leaves only the displacement to add to the anchor.
  SymbolPoint origin = {0, 0};
  TransformLabel(&origin, s);
  SymbolPoint anchor = origin;
  // The horizontal part is taken out of the alignment because `back` already covers it; leaving it
  // in would shift the text twice. Alignment 6 is passed as 4.
  AnchorTextPoint(&anchor, s->frame, static_cast<uint8_t>(label.alignment - horizontal), label.height);

  const bool symbolFont = IsSymbolFont(label.faceName, label.charSet);
  int16_t status = 0;
  int64_t offset = -back;
  int16_t lastX = 0;
  for (int32_t i = 0; status == 0 && i < label.length; offset += spacing[i], ++i) {
    // Offsets beyond 16 bits are held at the limit rather than wrapping to the other side of the
    // picture.
    SymbolPoint at = {static_cast<int16_t>(std::clamp<int64_t>(offset, -32768, 32767)), 0};
    TransformLabel(&at, s);
    at.x = static_cast<int16_t>(anchor.x + (at.x - origin.x));
    at.y = static_cast<int16_t>(anchor.y + (at.y - origin.y));
    // Measured between scaled positions, the units the step is written in. Taking the difference
    // of two rounded positions keeps rounding errors from adding up along the text.
    int32_t step = static_cast<int32_t>(ScaleX(at.x)) - lastX;
    // The first character has no predecessor to step from, so it is always placed by LongText. A
    // step of -3 or 300 does not fit the unsigned byte and gets its own point too.
    if (i > 0 && step >= 0 && step <= 255)
      status = PutDHText(static_cast<uint8_t>(step), 1, label.text + i, symbolFont);
    else
      status = PutLongText(at, 1, label.text + i, symbolFont);
    lastX = ScaleX(at.x);
  }
  return status;
}

}  // namespace

// ---- fills -------------------------------------------------------------------------

int16_t PutFillPattern(Symbol* s, uint32_t back) {
  // Reads extraData as either eight raw pattern bytes or, when the first byte is 40, a DIB with a
  // 40-byte header. Data that is absent, too short or of another depth ends in a solid fill.
  const uint8_t* data = s->extraData;
  size_t available = data != nullptr ? RtSize(data) : 0;
  uint8_t pattern[8];
  bool usable = false;
  if (data != nullptr && data[0] != 40) {
    if (available >= 8) {
      memcpy(pattern, data, 8);
      usable = true;
    }
  } else if (data != nullptr && available >= 40) {
    // Width, height, and bit count are at offsets 4, 8 and 14 of the DIB header, stored low byte
    // first.
    int32_t width = static_cast<int32_t>(GetLE32(data + 4));
    int32_t height = static_cast<int32_t>(GetLE32(data + 8));
    uint16_t bitCount = GetLE16(data + 14);
    // Widened before the sign change, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (bitCount == 1 && width > 0 && rows >= 8) {
      // Bytes per row rounded up to a multiple of four: width 8 needs 1 byte and takes 4, width 40
      // needs 5 and takes 8.
      int64_t stride = ((static_cast<int64_t>(width) + 7) / 8 * bitCount + 3) / 4 * 4;
      // Pixels start at 48, after the 40-byte header and two colour entries of four bytes. The
      // test covers the last byte read: with a stride of 4, 48 + 28 + 1 = 77 bytes are needed.
      if (48 + 7 * stride + 1 <= static_cast<int64_t>(available)) {
        // Bottom-up rows become the pattern's rows top down; a top-down DIB
        // (negative height) already runs that way.
        for (int r = 0; r < 8; ++r) {
          // Only the leftmost eight pixels of the first eight stored rows are used; a larger image
          // is cut to that corner.
          uint8_t first = data[48 + r * stride];
          pattern[height > 0 ? 7 - r : r] = first;
        }
        usable = true;
      }
    }
  }
  if (!usable) {
    // No pattern that can be read: paint solid in the fill colour rather
    // than with whatever pattern the picture last set.
    int16_t status = PutBackColor(back);
    return status != 0 ? status : PutPenStylePattern(NO_PEN);
  }
  // Overwrites the pen colour in the picture, which is why the handlers put it back before they
  // frame a patterned shape.
  int16_t status = PutForeColor(s->backColor);
  if (status == 0) status = PutBackColor(back);
  if (status == 0) status = PutPenPat(pattern);
  return status;
}

int16_t FlushPathPolygon(Symbol* p) {
  // An empty path is a success that writes nothing and leaves the pen alone.
  if (p == nullptr || p->fill.poly.points == nullptr || p->fill.poly.pointCount <= 0) return 0;
  int16_t status = PenColor(p);
  if (status == 0) status = PenSize(p);
  // The collected polygon is painted solid in the path's fill colour.
  if (status == 0) status = PutBackColor(p->fill.fillColor);
  if (status == 0) status = PutPenStylePattern(NO_PEN);
  // Only the bounds are transformed here. The points were transformed by the handlers that added
  // them, so doing it again would displace them.
  SymbolRect bounds = Ordered(p->frame);
  TransformRect(&bounds, p);
  if (status == 0) status = PutClosedPoly(PICT_PAINT_POLY, p->fill.poly.points, p->fill.poly.pointCount, bounds);
  // No colour is set again before the outline: the solid fill changed only the background and the
  // pattern.
  if (status == 0 && HasPen(p)) {
    status = PenPattern(p);
    if (status == 0) status = PutClosedPoly(PICT_FRAME_POLY, p->fill.poly.points, p->fill.poly.pointCount, bounds);
  }
  // Runs after a failed write as well. The pathPending flag and pathSymbol are left as they were,
  // so closing the path is up to the caller.
  ReleasePoints(p);
  return status;
}

// ---- handlers ------------------------------------------------------------------------

int16_t PictWriteNull(Symbol*) { return 0; }
// Text and the group marks write nothing and report success, so the symbols after them are still
// handled.
int16_t PictWriteText(Symbol*) { return 0; }
int16_t PictWriteBeginGroup(Symbol*) { return 0; }
int16_t PictWriteEndGroup(Symbol*) { return 0; }

// An arc has an outline but no fill, so without a pen it writes nothing. When flattened it goes to
// the polyline handler, which leaves the ends unjoined.
int16_t PictWriteArc(Symbol* s) {
  bool clockwise = s->type == SYM_CLOCKWISE_ARC;
  if (PolygonRoute(s)) {
    int16_t status = FlattenArc(s, clockwise);
    return status != 0 ? status : PictWritePolyline(s);
  }
  if (!HasPen(s)) return 0;
  if (clockwise) {
    // A clockwise arc from S to E is the counter-clockwise arc from E to S.
    SymbolPoint start = s->fill.arc.arcStart;
    // FrameArc and PutArcAngles take arcs counter-clockwise, so the ends change places here. The
    // flattened route above keeps them, as FlattenArc is told the direction.
    s->fill.arc.arcStart = s->fill.arc.arcEnd;
    s->fill.arc.arcEnd = start;
  }
  int16_t status = PutForeColor(s->penColor);
  if (status == 0) status = PenPattern(s);
  if (status == 0) status = PenSize(s);
  if (status == 0) status = PutOpcode(PICT_FRAME_ARC);
  if (status != 0) return status;
  TransformArc(s);
  return PutArcAngles(s->fill.arc.arcFrame, s->fill.arc.arcStart, s->fill.arc.arcEnd);
}

// Always drawn as a polygon, rotated or not, because PICT has no chord opcode: the arc's points
// plus the first one repeated, which draws the straight side.
int16_t PictWriteChord(Symbol* s) {
  int16_t status = FlattenArc(s, false);
  if (status != 0) return status;
  if (s->fill.poly.points == nullptr || s->fill.poly.pointCount <= 0) return 0;
  status = GrowPoints(s, 1);
  if (status != 0) return status;
  // Fetched after GrowPoints, which may have moved the array.
  SymbolPoint* p = s->fill.poly.points;
  p[s->fill.poly.pointCount - 1] = p[0];
  s->type = SYM_POLYGON_CLOSED;
  return PictWritePolygon(s);
}

int16_t PictWritePie(Symbol* s) {
  if (PolygonRoute(s)) {
    // Saved before flattening rewrites the symbol as points; the centre is still needed
    // afterwards.
    SymbolRect f = s->fill.arc.arcFrame;
    int16_t status = FlattenArc(s, false);
    if (status != 0) return status;
    if (s->fill.poly.points == nullptr || s->fill.poly.pointCount <= 0) return 0;
    status = GrowPoints(s, 2);
    if (status != 0) return status;
    SymbolPoint* p = s->fill.poly.points;
    int32_t n = s->fill.poly.pointCount;
    // The two new slots take the centre and the first point again, which gives both straight
    // sides. Adding 1 rounds halves up for positive sums: edges 0 and 5 give (0 + 5 + 1) / 2 = 3.
    p[n - 2] = {static_cast<int16_t>((static_cast<int64_t>(f.left) + f.right + 1) / 2),
                static_cast<int16_t>((static_cast<int64_t>(f.top) + f.bottom + 1) / 2)};
    p[n - 1] = p[0];
    s->type = SYM_POLYGON_CLOSED;
    return PictWritePolygon(s);
  }

  // A hollow pie without a pen draws nothing, so it sets no pen either.
  if (FillKind(s) == KIND_HOLLOW && !HasPen(s)) return 0;
  int16_t status = PenColor(s);
  if (status == 0) status = PenSize(s);
  if (status != 0) return status;

  if (FillKind(s) == KIND_HOLLOW) {
    status = FrameArc(s);
    if (status != 0) return status;
    // Uses the arc as FrameArc left it, already transformed.
    return PutPieLines(s->fill.arc.arcFrame, s->fill.arc.arcStart, s->fill.arc.arcEnd);
  }

  status = FillByKind(s, true);
  if (status == 0) status = PutOpcode(PICT_PAINT_ARC);
  if (status != 0) return status;
  TransformArc(s);
  // Copied after TransformArc, so that fill, outline and radius lines all use the same transformed
  // geometry.
  const ArcGeometry arc = s->fill.arc;
  status = PutArcAngles(arc.arcFrame, arc.arcStart, arc.arcEnd);
  if (status != 0 || !HasPen(s)) return status;

  // A pattern fill changed the foreground: the outline takes the pen again.
  status = PenColor(s);
  if (status == 0) status = PenPattern(s);
  if (status == 0) status = PutOpcode(PICT_FRAME_SAME_ARC);
  if (status != 0) return status;
  int16_t startAngle = 0;
  int16_t arcAngle = 0;
  // The repeated arc reuses the rectangle but not the angles, so these two words must follow the
  // opcode.
  ArcAngles(arc.arcFrame, arc.arcStart, arc.arcEnd, &startAngle, &arcAngle);
  status = PutWord(static_cast<uint16_t>(startAngle));
  if (status == 0) status = PutWord(static_cast<uint16_t>(arcAngle));
  if (status == 0) status = PutPieLines(arc.arcFrame, arc.arcStart, arc.arcEnd);
  return status;
}

int16_t PictWriteEllipse(Symbol* s) {
  const SymbolRect& r = s->fill.box.shapeRect;
  // Only an ellipse without any extent is dropped; one flat on a single axis is still written.
  if (r.left == r.right && r.top == r.bottom) return 0;
  if (PolygonRoute(s)) {
    int16_t status = EllipseToPolygon(s);
    return status != 0 ? status : PictWritePolygon(s);
  }
  // PictWriteRectangle looks at the symbol's type and picks the oval opcodes.
  return PictWriteRectangle(s);
}

// Serves rectangles, upright ellipses and the polygon route of round rectangles. Pen size comes
// before the box is grown, and the box is grown before it is transformed.
int16_t PictWriteRectangle(Symbol* s) {
  if (PolygonRoute(s)) return RectangleAsPolygon(s);
  BoxOpcodes ops = s->type == SYM_ELLIPSE
                       ? BoxOpcodes{PICT_PAINT_OVAL, PICT_FRAME_OVAL, PICT_FRAME_SAME_OVAL}
                       : BoxOpcodes{PICT_PAINT_RECT, PICT_FRAME_RECT, PICT_FRAME_SAME_RECT};
  uint8_t kind = FillKind(s);
  // Any other kind, 128 for example, counts as unfilled and leaves just the outline.
  bool filled = kind == KIND_PATTERN || kind == KIND_HATCHED || kind == KIND_SOLID;
  if (!filled && !HasPen(s)) return 0;  // nothing to draw, so no pen to set
  int16_t status = PenColor(s);
  if (status == 0) status = PenSize(s);
  if (status != 0) return status;

  // The Windows pen straddles the outline, QuickDraw's lies inside it: grow
  // the box by half the pen.
  SymbolRect& box = s->fill.box.shapeRect;
  // A divided pen of 7 moves the edges out by 3, so 100 to 200 becomes 97 to 203. Widths 1 and 2
  // leave the box alone. Both rectangles grow equally, which keeps their centre.
  if (s->penWidth > 2) {
    int32_t half = s->penWidth / 2;
    s->frame.left -= half;
    s->frame.right += half;
    box.left -= half;
    box.right += half;
  }
  if (s->penHeight > 2) {
    int32_t half = s->penHeight / 2;
    s->frame.top -= half;
    s->frame.bottom += half;
    box.top -= half;
    box.bottom += half;
  }

  if (filled) {
    status = FillByKind(s, false);
    if (status == 0) status = PutOpcode(ops.paint);
    if (status == 0) status = TransformedRect(s);
    if (status != 0 || !HasPen(s)) return status;
    status = PutForeColor(s->penColor);
    if (status == 0) status = PenPattern(s);
    // Nothing may write another rectangle between the paint opcode and this one, as the outline
    // repeats the last rectangle.
    if (status == 0) status = PutOpcode(ops.frameSame);
    return status;
  }
  status = PenPattern(s);
  if (status == 0) status = PutOpcode(ops.frame);
  if (status == 0) status = TransformedRect(s);
  return status;
}

int16_t PictWriteRoundRect(Symbol* s) {
  if (PolygonRoute(s)) return PictWriteRectangle(s);
  uint8_t kind = FillKind(s);
  // Stricter than PictWriteRectangle: a kind outside these four writes nothing at all, even when
  // there is a pen.
  if (kind != KIND_HOLLOW && kind != KIND_PATTERN && kind != KIND_HATCHED && kind != KIND_SOLID)
    return 0;
  if (kind == KIND_HOLLOW && !HasPen(s)) return 0;
  int16_t status = PenColor(s);
  if (status == 0) status = PenSize(s);
  if (status != 0) return status;

  // Sets the corner size that the round-rectangle opcodes then use, so it has to run before them.
  // It is cut to whole units: a corner of 25 with a divisor of 10 gives 2.
  auto ovalSize = [s]() {
    int16_t status = PutOpcode(PICT_OVAL_SIZE);
    double corner = s->fill.box.cornerSize;
    if (status == 0) status = PutWord(static_cast<uint16_t>(static_cast<int32_t>(trunc(corner / gPictWriter.divisorX))));
    if (status == 0) status = PutWord(static_cast<uint16_t>(static_cast<int32_t>(trunc(corner / gPictWriter.divisorY))));
    return status;
  };

  if (kind == KIND_HOLLOW) {
    status = PenPattern(s);
    if (status == 0) status = ovalSize();
    if (status == 0) status = PutOpcode(PICT_FRAME_RRECT);
    if (status == 0) status = TransformedRect(s);
    return status;
  }
  status = FillByKind(s, false);
  if (status == 0) status = ovalSize();
  if (status == 0) status = PutOpcode(PICT_PAINT_RRECT);
  if (status == 0) status = TransformedRect(s);
  if (status != 0 || !HasPen(s)) return status;
  // A solid fill left the pen colour in the foreground; pattern and hatch fills may have replaced
  // it.
  if (kind != KIND_SOLID) status = PutForeColor(s->penColor);
  if (status == 0) status = PenPattern(s);
  if (status == 0) status = PutOpcode(PICT_FRAME_SAME_RRECT);
  return status;
}

int16_t PictWriteLine(Symbol* s) {
  if (!HasPen(s)) return 0;
  int16_t status = PutForeColor(s->penColor);
  if (status == 0) status = PenSize(s);
  if (status == 0) status = PenPattern(s);
  if (status == 0) status = PutOpcode(PICT_LINE);
  if (status != 0) return status;
  // Changes the line in place, so both the written line and the points given to the path below are
  // in picture coordinates.
  TransformLine(s);
  SymbolPoint start = {s->line.startX, s->line.startY};
  SymbolPoint end = {s->line.endX, s->line.endY};
  status = PutPoint(start);
  if (status == 0) status = PutPoint(end);
  // Unlike polygons and polylines, a line in an open path is drawn at once and also collected.
  if (status != 0 || pathPending != 1) return status;
  // Inside a Closed_path the segment also joins the path's polygon.
  SymbolPoint* points = AllocPoints(2);
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  points[0] = start;
  points[1] = end;
  status = AppendPathPoints(points, 2);
  // The path takes the array only when the append succeeds; otherwise it is still ours to free.
  if (status != 0) FreeBlock(points);
  return status;
}

// Also the last step for chords, rotated pies, boxes and ellipses, and the closed curves. It
// transforms the points itself, so callers pass them untransformed.
int16_t PictWritePolygon(Symbol* s) {
  if (s->fill.poly.points == nullptr) return 0;
  SymbolPoint* points = s->fill.poly.points;
  int32_t count = s->fill.poly.pointCount;
  SymbolRect bounds = Ordered(s->frame);
  TransformPolygon(points, count, s);
  TransformRect(&bounds, s);
  // Must follow the transform, since FlushPathPolygon writes the collected points as they are. The
  // shape's own colours and pen are not used then.
  if (pathPending == 1) return HandToPath(s);

  int16_t status = 0;
  if (s->fill.fillStyle == FILL_HOLLOW) {
    if (!HasPen(s)) return 0;
    status = PutForeColor(s->penColor);
    if (status == 0) status = PenSize(s);
    if (status == 0) status = PenPattern(s);
    if (status == 0) status = PutOutlinePoly(points, count, bounds);
    ReleasePoints(s);
    return status;
  }
  status = PenColor(s);
  if (status == 0) status = PenSize(s);
  if (status == 0) {
    // A pattern needs the exact style value, while hatching is recognised by the high four bits,
    // whose low bits carry the hatch number. Every other style is painted solid.
    if (s->fill.fillStyle == FILL_PATTERN || FillKind(s) == KIND_HATCHED) {
      if (FillKind(s) == KIND_HATCHED) status = HatchPattern(s);
      if (status == 0) status = PatternFill(s);
    } else {
      status = SolidFill(s);
    }
  }
  if (status == 0) status = PutClosedPoly(PICT_PAINT_POLY, points, count, bounds);
  if (status == 0 && HasPen(s)) {
    // PatternFill may have replaced the foreground, so the pen colour is written again before the
    // outline.
    status = PutForeColor(s->penColor);
    if (status == 0) status = PenPattern(s);
    if (status == 0) status = PutClosedPoly(PICT_FRAME_POLY, points, count, bounds);
  }
  ReleasePoints(s);
  return status;
}

// Takes no account of the fill. Without a pen it writes nothing, but the points are still
// released, or handed on when a path is open.
int16_t PictWritePolyline(Symbol* s) {
  if (s->fill.poly.points == nullptr) return 0;
  SymbolPoint* points = s->fill.poly.points;
  int32_t count = s->fill.poly.pointCount;
  SymbolRect bounds = s->frame;
  TransformPolygon(points, count, s);
  TransformRect(&bounds, s);
  if (pathPending == 1) return HandToPath(s);
  int16_t status = 0;
  if (HasPen(s)) {
    status = PutForeColor(s->penColor);
    if (status == 0) status = PenSize(s);
    if (status == 0) status = PenPattern(s);
    if (status == 0) status = PutOpenPoly(points, count, bounds);
  }
  ReleasePoints(s);
  return status;
}

int16_t PictWriteBezier(Symbol* s) {
  // Replaces the control points with points along the curve; the type then decides whether the
  // result is left open or closed and filled.
  int16_t status = BezierToPolyline(s);
  if (status != 0) return status;
  return s->type == SYM_OPEN_BEZIER ? PictWritePolyline(s) : PictWritePolygon(s);
}

int16_t PictWriteParabola(Symbol* s) {
  int16_t status = ParabolaToPolyline(s);
  if (status != 0) return status;
  return s->type == SYM_OPEN_PARABOLA ? PictWritePolyline(s) : PictWritePolygon(s);
}

int16_t PictWriteSpline(Symbol* s) {
  // The points go straight to the writers, with no flattening step here as for beziers and
  // parabolas.
  return s->type == SYM_OPEN_SPLINE ? PictWritePolyline(s) : PictWritePolygon(s);
}

int16_t PictWritePath(Symbol* s) {
  int16_t status = PushGroup(&gPath, s);
  if (status != 0) return status;
  // The other path types are only pushed on the group stack; shapes inside them are drawn one by
  // one.
  if (s->type != SYM_CLOSED_PATH) return 0;
  // A Closed_path opens the path polygon; one still open is written first.
  if (pathPending == 1 && pathSymbol != nullptr && pathSymbol->fill.poly.points != nullptr) {
    // Has to come before pathSymbol changes, or the points collected so far would be lost.
    status = FlushPathPolygon(pathSymbol);
    if (status != 0) return status;
  }
  pathPending = 1;
  // Keeps the pointer, not a copy: the symbol has to stay alive while the path is open. Its point
  // list starts empty and the shapes that follow fill it.
  pathSymbol = s;
  s->fill.poly.points = nullptr;
  s->fill.poly.pointCount = 0;
  return 0;
}

int16_t PictWriteComposite(Symbol* s) { return PushGroup(&gComp, s); }

// Sets font, face and size, then places the text by its advances or in runs of limited length.
int16_t PictWriteLabel(Symbol* s) {
  LabelShape& label = s->label;
  if (label.length <= 0 || label.text == nullptr) return 0;
  // Writes one byte past the text, so the buffer must hold length + 1 bytes.
  label.text[label.length] = 0;
  // Kept before the division below, because CharAdvance works in picture units.
  int16_t unscaledWidth = label.width;
  label.width = static_cast<int16_t>(static_cast<int32_t>(trunc(label.width / static_cast<double>(gPictWriter.divisorX))));
  label.height = static_cast<int16_t>(static_cast<int32_t>(trunc(label.height / static_cast<double>(gPictWriter.divisorY))));
  // Sign is ignored and the larger measure wins: a height of -120 with divisor 10 becomes -12 and
  // gives size 12.
  int32_t size = abs(label.height) > abs(label.width) ? abs(label.height) : abs(label.width);

  int16_t status = PutPenSize(0, 0);
  if (status != 0) return status;
  // The frame is made relative to the symbol's origin before the transform; the anchor and the
  // advance are both worked out from the result.
  s->frame.left -= s->originX;
  s->frame.right -= s->originX;
  s->frame.top -= s->originY;
  s->frame.bottom -= s->originY;
  TransformRect(&s->frame, s);

  status = PutForeColor(s->penColor);
  if (status == 0) status = PutFontName(label.faceName);
  // For a label penStyle carries the text face, so the value 5 does not mean "no pen" here.
  if (status == 0) status = PutTxFace(s->penStyle);
  if (status == 0) status = PutTxSize(static_cast<int16_t>(size));
  if (status != 0) return status;

  if (const int16_t* spacing = CharacterSpacing(s)) {
    status = PutSpacedText(s, spacing);
    FreeBlock(label.text);
    label.text = nullptr;
    return status;
  }

  SymbolPoint point = {0, 0};
  TransformLabel(&point, s);
  AnchorTextPoint(&point, s->frame, label.alignment, label.height);

  // One LongText carries at most 255 characters: a longer text goes out in
  // pieces, each placed where the one before is estimated to end.
  double advance = CharAdvance(s, unscaledWidth, label.height);
  // A text of 600 characters goes out as 255, 255 and 90, starting at 0, 255 and 510 advances.
  for (int32_t done = 0; status == 0 && done < label.length; done += PICT_MAX_TEXT_RUN) {
    int32_t n = label.length - done;
    if (n > PICT_MAX_TEXT_RUN) n = PICT_MAX_TEXT_RUN;
    SymbolPoint at = point;
    // Limited so that the conversion to an integer stays in range however large the advance is.
    double offset = std::clamp(trunc(advance * done), -65536.0, 65536.0);
    at.x = static_cast<int16_t>(point.x + static_cast<int32_t>(offset));
    status = PutLongText(at, n, label.text + done, IsSymbolFont(label.faceName, label.charSet));
  }
  FreeBlock(label.text);
  label.text = nullptr;
  return status;
}

// A comment symbol keeps its bytes in extraData and their count in the low 16 bits of penColor.
int16_t PictWriteComment(Symbol* s) {
  uint8_t* bytes = s->extraData;
  uint16_t n = static_cast<uint16_t>(s->penColor & 0xFFFF);
  int16_t status = 0;
  if (bytes != nullptr && n != 0) {
    // A separate pointer, so that the hook can redirect it while `bytes` still names the block to
    // free.
    uint8_t* data = bytes;
    uint16_t kind = 100;
    int16_t answer = 0;
    if (CommentHookFn hook = CommentHookOf(gOptions)) {
      // Receives the addresses of data, length and kind and may change all three; its return value
      // selects the form in WriteComment. Without a hook the answer stays 0.
      answer = hook(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&data)),
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&n)),
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&kind)));
    }
    // A hook can suppress the comment by clearing the pointer.
    if (data != nullptr) status = WriteComment(data, n, answer, kind);
  }
  // The symbol's own bytes go, whatever was written; bytes a callback put
  // in their place are the callback's.
  FreeBlock(bytes);
  s->extraData = nullptr;
  return status;
}

// The clip is in the picture's coordinates as read, like the shapes it
// clips: it is mirrored with them, but takes no rotation, group scaling or
// origin of its own.
int16_t PictWriteClip(Symbol* s) {
  SymbolRect clip = s->frame;
  MirrorPictureRect(&clip);
  int16_t status = PutOpcode(PICT_CLIP);
  // The region's size in bytes: this word itself and the four words of its rectangle, 2 + 8 = 10.
  if (status == 0) status = PutWord(10);
  // Mirroring can swap opposite edges, so they are put in order afterwards; a rectangle with left
  // beyond right would be an empty clip.
  if (status == 0) status = PutRect(Ordered(clip));
  return status;
}

// Where the arc, parabola, spline, path and bezier handlers appear in several rows, they tell the
// symbols apart by type, so a new row sharing one needs a look at that test. The last row, with an
// empty name and no handler, ends the table.
const PictSymbolRow SymbolToPictTable[SYMBOL_TYPE_COUNT + 1] = {
    {"Arc", 0, 0, PictWriteArc},
    {"Polygon (closed)", 1, 0, PictWritePolygon},
    {"Composite", 2, 0, PictWriteComposite},
    {"Ellipse", 3, 0, PictWriteEllipse},
    {"NULL", 4, 0, PictWriteNull},
    {"Label", 5, 0, PictWriteLabel},
    {"Line", 6, 0, PictWriteLine},
    {"NULL", 7, 0, PictWriteNull},
    {"Polygon (open)", 8, 0, PictWritePolyline},
    {"Pie", 9, 0, PictWritePie},
    {"Rectangle", 10, 0, PictWriteRectangle},
    {"Round Rect", 11, 0, PictWriteRoundRect},
    {"NULL", 7, 0, PictWriteNull},
    {"Chord", 13, 0, PictWriteChord},
    {"Clockwise_arc", 14, 0, PictWriteArc},
    {"Closed_parabola", 15, 0, PictWriteParabola},
    {"Closed_spline", 16, 0, PictWriteSpline},
    {"Closed_path", 17, 0, PictWritePath},
    {"Open_parabola", 18, 0, PictWriteParabola},
    {"Open_spline", 19, 0, PictWriteSpline},
    {"Open_path", 20, 0, PictWritePath},
    {"NULL", 21, 0, PictWriteNull},
    {"Bitmap", 22, 0, PictWriteBitmap},
    {"Open_bezier", 23, 0, PictWriteBezier},
    {"Closed_bezier", 24, 0, PictWriteBezier},
    {"Text", 25, 0, PictWriteText},
    {"Vbm", 26, 0, PictWriteBitmap},
    {"Clip_path", 27, 0, PictWritePath},
    {"TILED_PATH", 28, 0, PictWritePath},
    {"CurveText", 29, 0, PictWriteNull},
    {"PaintRgn", 30, 0, PictWriteNull},
    {"SetROP2", 31, 0, PictWriteNull},
    {"NULL", 32, 0, PictWriteNull},
    {"BeginGroup", 33, 0, PictWriteBeginGroup},
    {"EndGroup", 34, 0, PictWriteEndGroup},
    {"NULL", 35, 0, PictWriteNull},
    {"NULL", 36, 0, PictWriteNull},
    {"NULL", 37, 0, PictWriteNull},
    {"NULL", 38, 0, PictWriteNull},
    {"NULL", 39, 0, PictWriteNull},
    {"NULL", 40, 0, PictWriteNull},
    {"NULL", 41, 0, PictWriteNull},
    {"NULL", 42, 0, PictWriteNull},
    {"NULL", 43, 0, PictWriteNull},
    {"NULL", 44, 0, PictWriteNull},
    {"NULL", 45, 0, PictWriteNull},
    {"NULL", 46, 0, PictWriteNull},
    {"NULL", 47, 0, PictWriteNull},
    {"NULL", 48, 0, PictWriteNull},
    {"NULL", 49, 0, PictWriteNull},
    {"NULL", 50, 0, PictWriteNull},
    {"Comment", 51, 0, PictWriteComment},
    {"Clip", 52, 0, PictWriteClip},
    {"", 0, 0, nullptr},
};
