// The metafile writer's shape handlers: pen and brush selection, shapes with
// their polygon fallbacks, curves, polylines and polygons, groups and paths,
// region spans, raster operations and clipping.
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/model/group_stack.h"
#include "picture/curves/transform.h"
#include "picture/wmf_writer/wmf_emitters.h"
#include "picture/wmf_writer/wmf_writer.h"

namespace {

// The first Closed_path on the path stack, from the bottom entry upward.
const Symbol* OutermostClosedPath() {
  for (int i = 0; i <= gPath.top; ++i)
    if (gPath.entries[i].symbol != nullptr && gPath.entries[i].symbol->type == SYM_CLOSED_PATH)
      return gPath.entries[i].symbol;
  return nullptr;
}

bool InPath() { return pathPending == 1; }

int16_t EmitBox(uint16_t function, const SymbolRect& r) {
  const int32_t v[] = {r.bottom, r.right, r.top, r.left};
  return EmitWordRecord(function, v, 4);
}

void FreePoints(Symbol* s) {
  FreeBlock(s->fill.poly.points);
  s->fill.poly.points = nullptr;
}

int16_t WritePointRecord(Symbol* s, uint16_t function) {
  PointGeometry& poly = s->fill.poly;
  if (poly.points == nullptr || poly.pointCount <= 0) {
    FreePoints(s);
    return 0;
  }
  TransformPolygon(poly.points, poly.pointCount, s);
  if (InPath()) {
    const int16_t rc = AppendPathPoints(poly.points, poly.pointCount);
    if (rc == 0) poly.points = nullptr;
    return rc;
  }
  SelectWmfPen(s);
  if (function == META_POLYGON) SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
  const int16_t rc = EmitPolyRecord(function, poly.points, poly.pointCount);
  FreePoints(s);
  return rc;
}

// Arc, Pie and Chord records: the start and end points, then the frame.
int16_t EmitArcRecord(uint16_t function, Symbol* s, bool exchange) {
  SelectWmfPen(s);
  SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
  if (int16_t rc = WmfRecordHeader(11, function)) return rc;
  TransformArc(s);
  const ArcGeometry& a = s->fill.arc;
  const SymbolPoint& first = exchange ? a.arcStart : a.arcEnd;
  const SymbolPoint& second = exchange ? a.arcEnd : a.arcStart;
  const int32_t v[] = {first.y, first.x, second.y, second.x, a.arcFrame.bottom,
                       a.arcFrame.right, a.arcFrame.top, a.arcFrame.left};
  return WmfWriteWords(v, 8);
}

int16_t EmitRawSaveDC() { return EmitWordRecord(META_SAVEDC, nullptr, 0); }
int16_t EmitRawRestoreDC() {
  const int32_t v[] = {-1};
  return EmitWordRecord(META_RESTOREDC, v, 1);
}

int16_t SelectCurrentObjects(uint16_t offset) {
  for (uint16_t slot = 0; slot < 3; ++slot)
    if (int16_t rc = EmitSelectObject(static_cast<uint16_t>(slot + offset))) return rc;
  return 0;
}

}  // namespace

// ---- pen and brush -------------------------------------------------------------

void SelectWmfPen(const Symbol* s) {
  const Symbol* path = OutermostClosedPath();
  const WmfPen pen = {s->penStyle & 0x0F, s->penWidth, s->penHeight,
                      path != nullptr ? path->penColor : s->penColor};
  WmfPen& current = gWmfWriter.pen;
  if (pen.style == current.style && pen.color == current.color && pen.width == current.width &&
      pen.height == current.height)
    return;
  current = pen;
  EmitSelectAndDelete(WMF_SLOT_PEN, 3);
  EmitCreatePenIndirect(pen.style, pen.width, pen.height, pen.color, WMF_SLOT_PEN);
}

void SelectWmfBrush(uint32_t fillColor, uint8_t fillStyle, const Symbol* s) {
  const Symbol* path = OutermostClosedPath();
  WmfWriterBrush brush = gWmfWriter.brush;
  // A brush that sets no hatch keeps the current one; a pattern brush's
  // "hatch" is its DIB's address, which must not reach the file.
  if (brush.style == 5) brush.hatch = 0;
  brush.color = path != nullptr ? path->fill.fillColor : fillColor;
  const uint32_t f = fillStyle;
  if ((f & 0xC0) == 0xC0) {
    brush.style = 2;
    brush.hatch = f - 0xC0;
  } else if ((f & 0x40) != 0) {
    brush.style = 0;
  } else if (f == 0) {
    brush.style = 1;
  } else if ((f & 0x80) != 0) {
    brush.style = 0;
    brush.color = fillColor;
  } else if ((f & 0x10) != 0) {
    if (s->extraData != nullptr) {
      brush.style = 5;
      brush.color = 0;
      brush.hatch = reinterpret_cast<uintptr_t>(s->extraData);
    } else {
      // A pattern without its DIB is drawn solid in the fill colour.
      brush.style = 0;
      brush.color = fillColor;
    }
  }
  WmfWriterBrush& current = gWmfWriter.brush;
  if (brush.style == current.style && brush.hatch == current.hatch && brush.color == current.color &&
      brush.style != 5 && brush.style != 3)
    return;
  current = brush;
  EmitSelectAndDelete(WMF_SLOT_BRUSH, 3);
  if (brush.style == 5 || brush.style == 3) {
    EmitSetBkColor(fillColor);
    EmitSetTextColor(s->backColor);
  }
  // A pattern's 0 bits paint in the text colour, its 1 bits in the
  // background colour, as set above.
  const uint32_t patternColours[2] = {s->backColor, fillColor};
  const int16_t rc =
      brush.style == 5
          ? EmitCreateDIBPatternBrush(reinterpret_cast<const uint8_t*>(brush.hatch), patternColours, WMF_SLOT_BRUSH)
          : EmitCreateBrushIndirect(brush.style, brush.color, brush.hatch, WMF_SLOT_BRUSH);
  if (rc != 0 && rc != ERR_WRITE) {
    // The pattern could not be written; slot 1 must still be filled, or every
    // later object would land in the wrong slot.
    current.style = 0;
    current.color = fillColor;
    if (brush.style == 5) current.hatch = 0;
    EmitCreateBrushIndirect(0, fillColor, current.hatch, WMF_SLOT_BRUSH);
  }
}

// ---- shapes --------------------------------------------------------------------

int16_t WmfWriteRectangle(Symbol* s) {
  if (IsRotatedOffAxis(s) == 0 && !InPath()) {
    SelectWmfPen(s);
    SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
    TransformRect(&s->fill.box.shapeRect, s);
    return EmitBox(META_RECTANGLE, s->fill.box.shapeRect);
  }
  if (!BoxToClosedPolygon(s)) return ReportError(ERR_NO_MEMORY);
  return WmfWritePolygon(s);
}

int16_t WmfWriteRoundRect(Symbol* s) {
  if (IsRotatedOffAxis(s) != 0 || InPath()) return WmfWriteRectangle(s);
  SelectWmfPen(s);
  SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
  if (int16_t rc = WmfRecordHeader(9, META_ROUNDRECT)) return rc;
  const int32_t corner[] = {s->fill.box.cornerSize, s->fill.box.cornerSize};
  if (int16_t rc = WmfWriteWords(corner, 2)) return rc;
  TransformRect(&s->fill.box.shapeRect, s);
  const SymbolRect& r = s->fill.box.shapeRect;
  const int32_t v[] = {r.bottom, r.right, r.top, r.left};
  return WmfWriteWords(v, 4);
}

int16_t WmfWriteEllipse(Symbol* s) {
  // An Ellipse record cannot turn by an angle off the axes, whether the
  // rotation is the ellipse's own or an enclosing group's.
  if (InPath() || s->rotation != 0 || IsRotatedOffAxis(s) != 0) {
    if (int16_t rc = EllipseToPolygon(s)) return rc;
    return WmfWritePolygon(s);
  }
  SelectWmfPen(s);
  SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
  if (int16_t rc = WmfRecordHeader(7, META_ELLIPSE)) return rc;
  TransformRect(&s->fill.box.shapeRect, s);
  const SymbolRect& r = s->fill.box.shapeRect;
  const int32_t v[] = {r.bottom, r.right, r.top, r.left};
  return WmfWriteWords(v, 4);
}

int16_t WmfWriteArc(Symbol* s) {
  if (IsRotatedOffAxis(s) != 0 || InPath()) {
    if (gOrientation == 1) s->type = s->type == SYM_ARC ? SYM_CLOCKWISE_ARC : SYM_ARC;
    const int16_t rc = s->type == SYM_ARC ? ArcToPoints(s) : ClockwiseArcToPoints(s);
    if (rc != 0) return rc;
    return WmfWritePolyline(s);
  }
  return EmitArcRecord(META_ARC, s, s->type == SYM_CLOCKWISE_ARC);
}

namespace {
int16_t WritePieOrChord(Symbol* s, uint16_t function) {
  if (IsRotatedOffAxis(s) != 0 || InPath()) {
    if (int16_t rc = ArcToPoints(s)) return rc;
    return WmfWritePolygon(s);
  }
  return EmitArcRecord(function, s, false);
}
}  // namespace

int16_t WmfWritePie(Symbol* s) { return WritePieOrChord(s, META_PIE); }
int16_t WmfWriteChord(Symbol* s) { return WritePieOrChord(s, META_CHORD); }

int16_t WmfWriteParabola(Symbol* s) {
  if (int16_t rc = ParabolaToPolyline(s)) return rc;
  return s->type == SYM_CLOSED_PARABOLA ? WritePointRecord(s, META_POLYGON)
                                        : WritePointRecord(s, META_POLYLINE);
}

int16_t WmfWriteBezier(Symbol* s) {
  if (int16_t rc = BezierToPolyline(s)) return rc;
  return s->type == SYM_CLOSED_BEZIER ? WritePointRecord(s, META_POLYGON)
                                      : WritePointRecord(s, META_POLYLINE);
}

int16_t WmfWriteSpline(Symbol* s) {
  return s->type == SYM_CLOSED_SPLINE ? WritePointRecord(s, META_POLYGON)
                                      : WritePointRecord(s, META_POLYLINE);
}

int16_t WmfWritePolyline(Symbol* s) { return WritePointRecord(s, META_POLYLINE); }
int16_t WmfWritePolygon(Symbol* s) { return WritePointRecord(s, META_POLYGON); }

int16_t WmfWriteLine(Symbol* s) {
  SelectWmfPen(s);
  TransformLine(s);
  if (int16_t rc = EmitMoveTo(s->line.startX, s->line.startY)) return rc;
  if (int16_t rc = EmitLineTo(s->line.endX, s->line.endY)) return rc;
  if (!InPath()) return 0;
  SymbolPoint* p = AllocPoints(2);
  if (p == nullptr) return ReportError(ERR_NO_MEMORY);
  p[0] = {s->line.startX, s->line.startY};
  p[1] = {s->line.endX, s->line.endY};
  const int16_t rc = AppendPathPoints(p, 2);
  if (rc != 0) FreeBlock(p);
  return rc;
}

// ---- groups and paths ------------------------------------------------------------

int16_t WmfWriteComposite(Symbol* s) { return PushGroup(&gComp, s); }

int16_t WmfWritePath(Symbol* s) {
  if (int16_t rc = PushGroup(&gPath, s)) return rc;
  if (s->type == SYM_CLOSED_PATH) {
    if (pathPending == 1 && pathSymbol != nullptr && pathSymbol->fill.poly.points != nullptr)
      FlushWmfPathPolygon(pathSymbol);
    pathPending = 1;
    pathSymbol = s;
    s->fill.poly.points = nullptr;
    s->fill.poly.pointCount = 0;
  }
  return 0;
}

int16_t FlushWmfPathPolygon(Symbol* path) {
  if (path == nullptr || path->fill.poly.pointCount <= 0 || path->fill.poly.points == nullptr)
    return 0;
  SelectWmfPen(path);
  SelectWmfBrush(path->fill.fillColor, path->fill.fillStyle, path);
  const int16_t rc = EmitPolyRecord(META_POLYGON, path->fill.poly.points, path->fill.poly.pointCount);
  FreePoints(path);
  path->fill.poly.pointCount = 0;
  return rc;
}

// ---- region spans, raster operation, clipping ---------------------------------------

int16_t WmfWritePaintRgn(Symbol* s) {
  SelectWmfPen(s);
  SelectWmfBrush(s->fill.fillColor, s->fill.fillStyle, s);
  const int16_t* words = reinterpret_cast<const int16_t*>(s->fill.poly.points);
  int32_t n = s->fill.poly.pointCount;
  if (words == nullptr || n <= 0) return 0;
  // Never read past the block the scan data came in.
  const size_t block = RtSize(words);
  if (block != 0 && static_cast<size_t>(n) > block / 2) n = static_cast<int32_t>(block / 2);
  int32_t y = words[0];
  for (int32_t i = 1; i < n;) {
    if (words[i] == 0x7FFF) {
      if (i + 1 >= n) break;
      y = words[i + 1];
      i += 2;
      continue;
    }
    if (i + 1 >= n) break;
    if (int16_t rc = EmitMoveTo(words[i], y)) return rc;
    if (int16_t rc = EmitLineTo(words[i + 1], y)) return rc;
    i += 2;
  }
  return 0;
}

int16_t WmfWriteSetROP2(Symbol* s) {
  gWmfWriter.currentRop2 = s->penStyle;
  return EmitSetROP2(s->penStyle);
}

// A Clip replaces the clip before it. Each Clip opens a SaveDC scope that
// the next Clip (or the end of the file) closes with RestoreDC. The stock
// objects are selected while the state is saved, so the restore never
// reselects an object that was deleted in the meantime; the current ones
// are selected again inside the scope.
int16_t WmfWriteClip(Symbol* s) {
  gWmfWriter.clipSeen = 1;
  int16_t rc = gWmfWriter.clipScoped != 0 ? EmitRawRestoreDC() : SelectCurrentObjects(3);
  if (rc == 0) rc = EmitRawSaveDC();
  if (rc == 0) rc = SelectCurrentObjects(0);
  if (rc == 0 && gWmfWriter.clipScoped != 0)
    rc = EmitSetROP2(gWmfWriter.currentRop2);
  if (rc != 0) return rc;
  gWmfWriter.clipScoped = 1;
  return EmitBox(META_INTERSECTCLIPRECT, s->frame);
}

int16_t CloseWmfClipScope() {
  if (gWmfWriter.clipScoped == 0) return 0;
  gWmfWriter.clipScoped = 0;
  return EmitRawRestoreDC();
}
