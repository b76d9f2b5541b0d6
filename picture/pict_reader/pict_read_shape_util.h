// What the PICT shape handlers share: the skip conditions, coordinates less
// the origin offset, the pen inset and the attributes of the three verbs.
#pragma once

#include <stdint.h>

#include "picture/pict_reader/pict_reader.h"

namespace pictshape {

// F: frames and Same opcodes; M: paints and fills; B: paintOval and
// PaintRoundRect, which are drawn with the pen hidden.
inline bool SkipFramed() {
  const PictReaderState& r = gPictReader;
  return (r.penSize.h == 0 && r.penSize.v == 0) || r.hiddenPen || r.rotateBracket ||
         r.skipBracket;
}
inline bool SkipPainted() {
  const PictReaderState& r = gPictReader;
  return r.hiddenPen || r.rotateBracket || r.skipBracket;
}
inline bool SkipBracketed() { return gPictReader.rotateBracket || gPictReader.skipBracket; }

// A rectangle as read, in left, top, right, bottom order.
inline SymbolRect FromPict(const PictRect& p) { return {p.left, p.top, p.right, p.bottom}; }
inline PictRect ToPict(const SymbolRect& r) {
  return {static_cast<int16_t>(r.top), static_cast<int16_t>(r.left),
          static_cast<int16_t>(r.bottom), static_cast<int16_t>(r.right)};
}

// The rectangle with the origin offset subtracted.
inline SymbolRect LessOrigin(const SymbolRect& r) {
  const PictPoint o = gPictReader.originOffset;
  return {r.left - o.h, r.top - o.v, r.right - o.h, r.bottom - o.v};
}

// Moves the sides inward by half the pen on each axis whose pen is wider
// than `minH` (h) or 1 (v).
inline void InsetByPen(SymbolRect* f, int16_t minH = 1) {
  const PictPoint pen = gPictReader.penSize;
  if (pen.h > minH) {
    f->left += pen.h / 2;
    f->right -= pen.h / 2;
  }
  if (pen.v > 1) {
    f->top += pen.v / 2;
    f->bottom -= pen.v / 2;
  }
}

inline void SetOutline(Symbol* s) {
  s->fill.fillStyle = FILL_HOLLOW;
  PenAttributes(&s->penColor, &s->penStyle);
  s->penWidth = gPictReader.penSize.h;
  s->penHeight = gPictReader.penSize.v;
}

// The fill of a painted or filled shape. A pattern DIB that S held is
// released when the new fill has none.
inline int16_t SetFill(Symbol* s, bool painted) {
  uint8_t style = FILL_HOLLOW;
  uint32_t color = s->fill.fillColor;
  const int16_t result = painted ? PaintAttributes(&color, &style, s)
                                 : FillAttributes(&color, &style, s);
  if (result != 0) return result;
  if (style != FILL_PATTERN && s->extraData != nullptr) {
    FreeBlock(s->extraData);
    s->extraData = nullptr;
  }
  s->fill.fillStyle = style;
  s->fill.fillColor = color;
  return 0;
}

// A new painted or filled shape: its fill, and no outline.
inline int16_t SetNewFill(Symbol* s, bool painted) {
  s->penStyle = 5;
  s->penColor = 0xFFFFFF;
  return SetFill(s, painted);
}

// The symbol NewPictSymbol has just appended.
inline Symbol* LastSymbol() { return gPictReader.list.tail; }

}  // namespace pictshape
