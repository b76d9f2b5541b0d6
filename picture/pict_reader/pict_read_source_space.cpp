// A picture with the extended header draws in the units of its source
// rectangle; the picture lands on its frame, so a source of another size
// (another resolution) is scaled to the frame once the picture is read.
#include <stdint.h>

#include "picture/model/symbol.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

// x' = origin + (x - origin) x to / from, truncated toward zero.
struct AxisScale {
  int64_t origin;
  int64_t to;
  int64_t from;
  int32_t At(int64_t v) const { return static_cast<int32_t>(origin + (v - origin) * to / from); }
  // A length: a pen or a font keeps at least one unit when it had one.
  int16_t Length(int64_t v) const {
    const int64_t scaled = v * to / from;
    return static_cast<int16_t>(scaled == 0 && v != 0 ? (v < 0 ? -1 : 1) : scaled);
  }
};

struct Scale {
  AxisScale x;
  AxisScale y;
  void Point(SymbolPoint* p) const {
    p->x = static_cast<int16_t>(x.At(p->x));
    p->y = static_cast<int16_t>(y.At(p->y));
  }
  void Rect(SymbolRect* r) const {
    r->left = x.At(r->left);
    r->right = x.At(r->right);
    r->top = y.At(r->top);
    r->bottom = y.At(r->bottom);
  }
  void XY(int16_t* px, int16_t* py) const {
    *px = static_cast<int16_t>(x.At(*px));
    *py = static_cast<int16_t>(y.At(*py));
  }
};

void ScaleSymbol(Symbol* s, const Scale& k) {
  k.Rect(&s->frame);
  k.XY(&s->originX, &s->originY);
  k.XY(&s->pivotX, &s->pivotY);
  s->penWidth = k.x.Length(s->penWidth);
  s->penHeight = k.y.Length(s->penHeight);
  switch (SymbolLayoutOf(s->type)) {
    case LAYOUT_POINTS:
      for (int32_t i = 0; s->fill.poly.points != nullptr && i < s->fill.poly.pointCount; ++i)
        k.Point(&s->fill.poly.points[i]);
      break;
    case LAYOUT_PARABOLA:
      if (s->fill.parabola.flattened == 0)
        for (SymbolPoint& p : s->fill.parabola.control) k.Point(&p);
      break;
    case LAYOUT_BOX:
      k.Rect(&s->fill.box.shapeRect);
      s->fill.box.cornerSize = k.x.Length(s->fill.box.cornerSize);
      break;
    case LAYOUT_ARC:
      k.Point(&s->fill.arc.arcStart);
      k.Point(&s->fill.arc.arcEnd);
      k.Rect(&s->fill.arc.arcFrame);
      break;
    case LAYOUT_LINE:
      k.XY(&s->line.startX, &s->line.startY);
      k.XY(&s->line.endX, &s->line.endY);
      break;
    case LAYOUT_LABEL:
      s->label.height = k.y.Length(s->label.height);
      s->label.width = k.x.Length(s->label.width);
      s->label.charExtra = static_cast<int16_t>(s->label.charExtra * k.x.to / k.x.from);
      for (int i = 0; s->label.spacing != nullptr && i < s->label.spacingCount; ++i)
        s->label.spacing[i] = static_cast<int16_t>(s->label.spacing[i] * k.x.to / k.x.from);
      break;
    default:
      break;  // a bitmap's destination is its frame; the rest carry no coordinates
  }
  for (Symbol* child = s->children; child != nullptr; child = child->next) ScaleSymbol(child, k);
}

}  // namespace

void MapSourceToFrame() {
  PictReaderState& r = gPictReader;
  if (!r.sourcePlaced) return;
  const PictRect& frame = r.headerFrame;
  const int32_t width = frame.right - frame.left;
  const int32_t height = frame.bottom - frame.top;
  // A frame without size has nothing to scale to: the drawing keeps the
  // source's size.
  if (width > 0 && height > 0 && (width != r.sourceWidth || height != r.sourceHeight)) {
    const Scale k = {{frame.left, width, r.sourceWidth}, {frame.top, height, r.sourceHeight}};
    for (Symbol* s = r.list.head; s != nullptr; s = s->next) ScaleSymbol(s, k);
    r.picFrame = frame;
    pictureBounds.right = frame.right + 1;
    pictureBounds.bottom = frame.bottom + 1;
  }
}
