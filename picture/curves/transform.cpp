// The transforms that bring a symbol's geometry into picture space: own
// rotation, own stretch and origin, the enclosing path groups, then the
// enclosing composites, then the mirroring of the whole picture.
#include "picture/curves/transform.h"

#include "picture/curves/geometry_int.h"
#include "picture/model/group_stack.h"

int16_t gGroupScaling = 0;
int16_t gOrientation = 0;
int16_t gMirrorMode = -1;
SymbolRect gMirrorFrame = {0, 0, 0, 0};

namespace {

// Which axes an orientation code flips; codes outside 0..3 flip none.
bool FlipsX(int16_t code) { return code == 2 || code == 3; }
bool FlipsY(int16_t code) { return code == 1 || code == 2; }

// One scaled coordinate: trunc(scale x value) kept to 16 bits.
int64_t ScaleValue(float scale, int64_t value) {
  return Keep16(TruncToInt64(static_cast<double>(scale) * static_cast<double>(value)));
}

void ScalePoint(SymbolPoint* p, float xs, float ys, int16_t ox, int16_t oy) {
  p->x = Keep16(ScaleValue(xs, p->x) + ox);
  p->y = Keep16(ScaleValue(ys, p->y) + oy);
}

void ScaleRect(SymbolRect* r, float xs, float ys, int16_t ox, int16_t oy) {
  r->left = Keep32(ScaleValue(xs, r->left) + ox);
  r->right = Keep32(ScaleValue(xs, r->right) + ox);
  r->top = Keep32(ScaleValue(ys, r->top) + oy);
  r->bottom = Keep32(ScaleValue(ys, r->bottom) + oy);
}

void MirrorPoint(SymbolPoint* p, bool mx, bool my) {
  const SymbolRect& m = gMirrorFrame;
  if (mx) p->x = Keep16(int64_t{m.right} - p->x + m.left);
  if (my) p->y = Keep16(int64_t{m.bottom} - p->y + m.top);
}

// A rectangle keeps its order: the sides on a mirrored axis are exchanged.
void MirrorRect(SymbolRect* r, bool mx, bool my) {
  const SymbolRect& m = gMirrorFrame;
  if (mx) {
    int64_t left = int64_t{m.right} - r->right + m.left;
    int64_t right = int64_t{m.right} - r->left + m.left;
    r->left = Keep32(left);
    r->right = Keep32(right);
  }
  if (my) {
    int64_t top = int64_t{m.bottom} - r->bottom + m.top;
    int64_t bottom = int64_t{m.bottom} - r->top + m.top;
    r->top = Keep32(top);
    r->bottom = Keep32(bottom);
  }
}

// The steps of every transform, over one kind of geometry G, which offers
// Rotate(source), Scale(xScale, yScale, originX, originY) and Mirror(mx, my).
template <class G>
void ApplyTransform(G& g, const Symbol* s) {
  // Own rotation: only positive angles are applied here.
  if (s->rotation > 0) g.Rotate(s);
  if (gGroupScaling == 1) {
    g.Scale(GroupScale(s->frame.left, s->frame.right, s->stretchX),
            GroupScale(s->frame.top, s->frame.bottom, s->stretchY), s->originX, s->originY);
  }
  for (const GroupStack* stack : {&gPath, &gComp}) {
    int top = stack->top < GROUP_STACK_SIZE ? stack->top : GROUP_STACK_SIZE - 1;
    for (int i = top; i >= 0; --i) {
      const GroupStackEntry& entry = stack->entries[i];
      const Symbol* group = entry.symbol;
      if (group == nullptr) continue;
      if (group->rotation > 0) g.Rotate(group);
      if (gGroupScaling == 1) g.Scale(entry.xScale, entry.yScale, group->originX, group->originY);
    }
  }
  const MirrorAxes axes = PictureMirrorAxes();
  if (axes.x || axes.y) g.Mirror(axes.x, axes.y);
}

}  // namespace

MirrorAxes PictureMirrorAxes() {
  if (gMirrorMode == -1) return {false, false};
  return {FlipsX(gOrientation) != FlipsX(gMirrorMode), FlipsY(gOrientation) != FlipsY(gMirrorMode)};
}

void MirrorPictureRect(SymbolRect* rect) {
  const MirrorAxes axes = PictureMirrorAxes();
  MirrorRect(rect, axes.x, axes.y);
}

namespace {

struct LabelPoint {
  SymbolPoint* p;
  const Symbol* label;
  // A group's angle turns the text point about the Label's own pivot, as
  // the Label's own angle does.
  void Rotate(const Symbol* source) {
    RotateAbout(p, label->pivotX, label->pivotY, AngleOfRotation(source->rotation));
  }
  void Scale(float xs, float ys, int16_t ox, int16_t oy) { ScalePoint(p, xs, ys, ox, oy); }
  void Mirror(bool mx, bool my) { MirrorPoint(p, mx, my); }
};

struct LinePoints {
  Symbol* s;
  void Rotate(const Symbol* source) { RotateLinePoints(s, source); }
  void Scale(float xs, float ys, int16_t ox, int16_t oy) {
    SymbolPoint start = {s->line.startX, s->line.startY};
    SymbolPoint end = {s->line.endX, s->line.endY};
    ScalePoint(&start, xs, ys, ox, oy);
    ScalePoint(&end, xs, ys, ox, oy);
    Store(start, end);
  }
  void Mirror(bool mx, bool my) {
    SymbolPoint start = {s->line.startX, s->line.startY};
    SymbolPoint end = {s->line.endX, s->line.endY};
    MirrorPoint(&start, mx, my);
    MirrorPoint(&end, mx, my);
    Store(start, end);
  }
  void Store(SymbolPoint start, SymbolPoint end) {
    s->line.startX = start.x;
    s->line.startY = start.y;
    s->line.endX = end.x;
    s->line.endY = end.y;
  }
};

struct ArcParts {
  Symbol* s;
  void Rotate(const Symbol* source) { RotateArcPoints(s, source); }
  void Scale(float xs, float ys, int16_t ox, int16_t oy) {
    ScalePoint(&s->fill.arc.arcStart, xs, ys, ox, oy);
    ScalePoint(&s->fill.arc.arcEnd, xs, ys, ox, oy);
    ScaleRect(&s->fill.arc.arcFrame, xs, ys, ox, oy);
  }
  // Start and end are mirrored as points and not exchanged.
  void Mirror(bool mx, bool my) {
    MirrorPoint(&s->fill.arc.arcStart, mx, my);
    MirrorPoint(&s->fill.arc.arcEnd, mx, my);
    MirrorRect(&s->fill.arc.arcFrame, mx, my);
  }
};

struct RectSides {
  SymbolRect* r;
  void Rotate(const Symbol* source) { RotateRectPoints(r, source); }
  void Scale(float xs, float ys, int16_t ox, int16_t oy) { ScaleRect(r, xs, ys, ox, oy); }
  void Mirror(bool mx, bool my) { MirrorRect(r, mx, my); }
};

struct PointArray {
  SymbolPoint* points;
  int32_t count;
  void Rotate(const Symbol* source) { RotatePointArray(points, count, source); }
  void Scale(float xs, float ys, int16_t ox, int16_t oy) {
    for (int32_t i = 0; i < count; ++i) ScalePoint(&points[i], xs, ys, ox, oy);
  }
  void Mirror(bool mx, bool my) {
    for (int32_t i = 0; i < count; ++i) MirrorPoint(&points[i], mx, my);
  }
};

}  // namespace

void TransformLabel(SymbolPoint* p, const Symbol* s) {
  LabelPoint g{p, s};
  ApplyTransform(g, s);
}

void TransformLine(Symbol* s) {
  LinePoints g{s};
  ApplyTransform(g, s);
}

void TransformArc(Symbol* s) {
  ArcParts g{s};
  ApplyTransform(g, s);
}

void TransformRect(SymbolRect* rect, const Symbol* s) {
  RectSides g{rect};
  ApplyTransform(g, s);
}

void TransformPolygon(SymbolPoint* points, int32_t count, const Symbol* s) {
  if (points == nullptr || count <= 0) return;
  PointArray g{points, count};
  ApplyTransform(g, s);
}
