// The rectangle, rounded-rectangle and oval opcodes with their Same forms,
// InvertRect and the background of text in inverting modes.
#include "hostif/converter_codes.h"
#include "picture/pict_reader/pict_read_shape_util.h"
#include "picture/pict_reader/pict_reader.h"

using namespace pictshape;

namespace {

enum Family { RECT, RRECT, OVAL };
enum Verb { FRAME, PAINT, FILL };
enum Skip { SKIP_F, SKIP_M, SKIP_B };

bool ShouldSkip(Skip skip) {
  return skip == SKIP_F ? SkipFramed() : skip == SKIP_M ? SkipPainted() : SkipBracketed();
}

Symbol** RememberedOf(Family family) {
  PictReaderState& r = gPictReader;
  return family == RECT ? &r.sameRectSymbol : family == RRECT ? &r.sameRRectSymbol
                                                              : &r.sameOvalSymbol;
}

SymbolRect* BaseOf(Family family) {
  PictReaderState& r = gPictReader;
  return family == RECT ? &r.sameRectBase : family == RRECT ? &r.sameRRectBase : &r.sameOvalBase;
}

bool SameRect(const SymbolRect& a, const SymbolRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

uint8_t TypeOf(Family family) {
  return family == RECT ? SYM_RECTANGLE : family == RRECT ? SYM_ROUND_RECT : SYM_ELLIPSE;
}

// Reads the rectangle into lastRect. A read that falls short keeps the
// earlier sides for the words it did not get.
int16_t ReadLastRect() {
  PictRect rect = ToPict(gPictReader.lastRect);
  const int16_t result = ReadPictRect(&rect);
  gPictReader.lastRect = FromPict(rect);
  return result;
}

// A new symbol of the family on lastRect with the verb's attributes.
int16_t MakeShape(Family family, Verb verb, bool inset, Symbol** made) {
  const int16_t created = NewPictSymbol();
  if (created != 0) return created;
  Symbol* s = LastSymbol();
  *made = s;
  s->type = TypeOf(family);
  SymbolRect frame = LessOrigin(gPictReader.lastRect);
  if (inset) InsetByPen(&frame);
  s->frame = frame;
  s->fill.box.shapeRect = frame;
  if (family == RRECT) {
    const PictPoint oval = gPictReader.ovalSize;
    s->fill.box.cornerSize = oval.h < oval.v ? oval.h : oval.v;
  }
  if (verb == FRAME) {
    SetOutline(s);
    return 0;
  }
  return SetNewFill(s, verb == PAINT);
}

// The opcodes with a rectangle: read it, then draw unless skipped; the new
// shape becomes the family's remembered one.
int16_t ShapeWithRect(Family family, Verb verb, Skip skip) {
  if (ReadLastRect() != 0) return ERR_READ;
  if (ShouldSkip(skip)) return 0;
  Symbol* s = nullptr;
  const bool inset = verb == FRAME && family != RRECT;
  const int16_t result = MakeShape(family, verb, inset, &s);
  if (s != nullptr) {
    *RememberedOf(family) = s;
    *BaseOf(family) = LessOrigin(gPictReader.lastRect);
  }
  return result;
}

// The remembered shape of the family when it stands where lastRect lies
// now (an Origin opcode in between moves lastRect), else 0: a Same opcode
// never moves a shape drawn elsewhere.
Symbol* RememberedOnLastRect(Family family) {
  Symbol* s = *RememberedOf(family);
  return s != nullptr && SameRect(*BaseOf(family), LessOrigin(gPictReader.lastRect)) ? s : nullptr;
}

// Same outline: gives the remembered shape the pen's outline, its geometry
// taken from lastRect and inset once (a repeated opcode changes nothing
// more); without one, a new outlined shape on lastRect.
int16_t SameOutline(Family family) {
  if (SkipFramed()) return 0;
  const PictReaderState& r = gPictReader;
  if (Symbol* s = RememberedOnLastRect(family)) {
    PenAttributes(&s->penColor, &s->penStyle);
    s->penWidth = r.penSize.h;
    s->penHeight = r.penSize.v;
    SymbolRect frame = LessOrigin(r.lastRect);
    if (family == RECT) {
      InsetByPen(&frame, 4);
    } else if (family == RRECT) {
      frame.right -= 1;
      frame.bottom -= 1;
    } else {
      return 0;  // an ellipse keeps its geometry
    }
    s->frame = frame;
    s->fill.box.shapeRect = frame;
    return 0;
  }
  Symbol* s = nullptr;
  const int16_t result = MakeShape(family, FRAME, family == RECT, &s);
  if (result != 0) return result;
  const SymbolRect& last = r.lastRect;
  if (last.right - last.left < r.penSize.h || last.bottom - last.top < r.penSize.v) {
    // The pen would cover the whole shape.
    s->penStyle = 5;
    s->fill.fillColor = r.fgColor;
    s->fill.fillStyle = FILL_SOLID;
  }
  return 0;
}

// Same paint and fill: the remembered shape gets the fill; without one, a
// new painted or filled shape on lastRect. The shape filled goes to *painted.
int16_t SameFill(Family family, bool paint, Symbol** painted) {
  if (SkipFramed()) return 0;
  if (Symbol* s = RememberedOnLastRect(family)) {
    *painted = s;
    return SetFill(s, paint);
  }
  return MakeShape(family, paint ? PAINT : FILL, false, painted);
}

}  // namespace

int16_t OpFrameRect() { return ShapeWithRect(RECT, FRAME, SKIP_F); }
int16_t OpFillRect() { return ShapeWithRect(RECT, FILL, SKIP_F); }
int16_t OpFrameRoundRect() { return ShapeWithRect(RRECT, FRAME, SKIP_F); }
int16_t OpPaintRoundRect() { return ShapeWithRect(RRECT, PAINT, SKIP_B); }
int16_t OpFillRoundRect() { return ShapeWithRect(RRECT, FILL, SKIP_F); }
int16_t OpFrameOval() { return ShapeWithRect(OVAL, FRAME, SKIP_F); }
int16_t OpPaintOval() { return ShapeWithRect(OVAL, PAINT, SKIP_B); }
int16_t OpFillOval() { return ShapeWithRect(OVAL, FILL, SKIP_F); }

// PaintRect's rectangle is not checked for a short read: the data has
// ended, so nothing is drawn and the loop stops at the next opcode.
int16_t OpPaintRect() {
  const int16_t result = ShapeWithRect(RECT, PAINT, SKIP_M);
  return result == ERR_READ ? 0 : result;
}

// Erasing paints the background: nothing is drawn, only lastRect changes.
// (EraseRect's short read is not checked; eraseOval's is, as for ovals.)
int16_t OpEraseRect() {
  ReadLastRect();
  return 0;
}
int16_t OpEraseOval() { return ReadLastRect(); }

int16_t OpInvertRect() {
  if (ReadLastRect() != 0) return ERR_READ;
  if (SkipFramed()) return 0;
  PictReaderState& r = gPictReader;

  int16_t result = NewPictSymbol();
  if (result != 0) return result;
  LastSymbol()->type = SYM_SET_ROP2;
  LastSymbol()->penStyle = r.hiliteOn ? PICT_R2_NOTXORPEN : PICT_R2_NOT;

  result = NewPictSymbol();
  if (result != 0) return result;
  Symbol* s = LastSymbol();
  s->type = SYM_RECTANGLE;
  s->frame = LessOrigin(r.lastRect);
  s->fill.box.shapeRect = s->frame;
  s->fill.fillStyle = FILL_SOLID;
  s->fill.fillColor = r.bgColor;
  s->penStyle = 5;
  s->penColor = 0xFFFFFF;
  r.sameRectSymbol = s;
  r.sameRectBase = s->frame;

  result = NewPictSymbol();
  if (result != 0) return result;
  LastSymbol()->type = SYM_SET_ROP2;
  LastSymbol()->penStyle = r.currentRop2;
  return 0;
}

int16_t OpFrameSameRect() { return SameOutline(RECT); }
int16_t OpFrameSameRRect() { return SameOutline(RRECT); }
int16_t OpFrameSameOval() { return SameOutline(OVAL); }

int16_t OpPaintSameRect() {
  Symbol* painted = nullptr;
  return SameFill(RECT, true, &painted);
}
int16_t OpFillSameRect() {
  Symbol* filled = nullptr;
  return SameFill(RECT, false, &filled);
}
int16_t OpPaintSameRRect() {
  Symbol* painted = nullptr;
  return SameFill(RRECT, true, &painted);
}
int16_t OpFillSameRRect() {
  Symbol* painted = nullptr;
  return SameFill(RRECT, false, &painted);
}
int16_t OpPaintSameOval() {
  Symbol* painted = nullptr;
  return SameFill(OVAL, true, &painted);
}
int16_t OpFillSameOval() {
  Symbol* painted = nullptr;
  return SameFill(OVAL, false, &painted);
}

int16_t TextBackground() {
  PictReaderState& r = gPictReader;
  const uint16_t mode = r.textMode;
  const bool inverting = mode == 4 || mode == 5 || mode == 6 || mode == 12 || mode == 13 ||
                         mode == 14;
  // Only the rectangle drawn right before the text is its background; an
  // earlier, unrelated rectangle is never repainted.
  if (!inverting || !r.rectBeforeText) return 0;
  const PictPoint pen = r.penSize;
  r.penSize = {1, 1};
  Symbol* painted = nullptr;
  const int16_t result = SameFill(RECT, true, &painted);
  if (painted != nullptr) painted->fill.fillColor = r.fgColor;
  r.penSize = pen;
  return result;
}
