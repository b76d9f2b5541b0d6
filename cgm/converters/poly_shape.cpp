// Freehand lines, polygons and bezigons: vertex lists, with Bezier control
// points or smoothing, written as POLYGON or POLYLINE.
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/curves.h"
#include "cgm/converters/poly_outline.h"

using namespace drawrec;

namespace {

CgmPoint Mid(CgmPoint p, CgmPoint q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

CgmPoint VertexPoint(const RecordView& data, size_t at, const IntBounds& b) {
  return {FixedToInt(data.I32(at + 4)) + b.left, FixedToInt(data.I32(at)) + b.top};
}

struct Collected {
  PointList points;  // every point read, control points included
  CurveSink pieces;  // the pieces, when any are built
  bool built = false;
  int32_t firstAnchor = -1, lastAnchor = -1;
  bool firstThreePoint = false, lastThreePoint = false;
};

// Reads the flagged form: one-point and three-point vertices. Each pair of
// consecutive anchors gives a piece, curved when curveFit is 1 and there
// are control points between them.
int16_t CollectFlagged(const RecordView& data, int32_t numPoints, bool curveFit, const IntBounds& b, Collected* c) {
  size_t at = kPolyVertices;
  for (int32_t v = 0; v < numPoints; ++v) {
    if (!data.Has(at, 2)) break;
    const bool onePoint = (data.I16(at) & kVertexOnePointFlag) != 0;
    const size_t size = onePoint ? kOnePointVertexSize : kThreePointVertexSize;
    if (!data.Has(at, size)) break;
    int32_t anchor;
    if (onePoint) {
      anchor = c->points.count();
      const CgmPoint point = VertexPoint(data, at + 2, b);
      if (int16_t status = c->points.AppendAll(&point, 1)) return status;
    } else {
      const CgmPoint three[3] = {VertexPoint(data, at + 2, b), VertexPoint(data, at + 10, b),
                                 VertexPoint(data, at + 18, b)};
      anchor = c->points.count() + 1;
      if (int16_t status = c->points.AppendAll(three, 3)) return status;
    }
    if (c->firstAnchor < 0) {
      c->firstAnchor = anchor;
      c->firstThreePoint = !onePoint;
    } else {
      const int32_t previous = c->lastAnchor;
      const CgmPoint* from = c->points.points() + previous;
      const int32_t span = anchor - previous;
      c->built = true;
      const int16_t status = span > 1 && curveFit ? AddCurvedPiece(from, span + 1, &c->pieces)
                                                  : AddStraightPiece(from[0], from[span], &c->pieces);
      if (status) return status;
    }
    c->lastAnchor = anchor;
    c->lastThreePoint = !onePoint;
    at += size;
  }
  return CGM_OK;
}

int16_t CollectPlain(const RecordView& data, int32_t numPoints, const IntBounds& b, Collected* c) {
  for (int32_t v = 0; v < numPoints; ++v) {
    const size_t at = kPolyVertices + static_cast<size_t>(v) * kPlainVertexSize;
    if (!data.Has(at, kPlainVertexSize)) break;
    const CgmPoint point = VertexPoint(data, at, b);
    if (int16_t status = c->points.AppendAll(&point, 1)) return status;
  }
  return CGM_OK;
}

// Quadratic pieces from edge midpoint through each vertex to the next
// edge midpoint.
int16_t SmoothThroughMidpoints(const PointList& points, bool closed, CurveSink* sink) {
  const int32_t n = points.count();
  const CgmPoint* p = points.points();
  if (n < 3) return CGM_OK;
  for (int32_t k = 0; k < n - (closed ? 0 : 2); ++k) {
    CgmPoint a, b, c;
    if (k == 0) {
      a = closed ? Mid(p[0], p[1]) : p[0];
      b = p[1];
      c = Mid(p[1], p[2]);
    } else if (n == k + 2) {
      a = Mid(p[k], p[k + 1]);
      b = p[k + 1];
      c = Mid(p[k + 1], p[0]);
    } else if (n == k + 1) {
      a = Mid(p[k], p[0]);
      b = p[0];
      c = Mid(p[1], p[0]);
    } else {
      a = Mid(p[k], p[k + 1]);
      b = p[k + 1];
      c = !closed && n == k + 3 ? p[k + 2] : Mid(p[k + 1], p[k + 2]);
    }
    const CgmPoint controls[3] = {a, b, c};
    if (int16_t status = AddCurvedPiece(controls, 3, sink)) return status;
  }
  return CGM_OK;
}

// The piece that closes a bezigon whose first or last vertex is curved.
int16_t ClosingPiece(Collected* c) {
  const CgmPoint* p = c->points.points();
  CgmPoint controls[4];
  int32_t n = 0;
  controls[n++] = p[c->lastAnchor];
  if (c->lastThreePoint) controls[n++] = p[c->lastAnchor + 1];
  if (c->firstThreePoint) controls[n++] = p[c->firstAnchor - 1];
  controls[n++] = p[c->firstAnchor];
  if (controls[0].x == controls[n - 1].x && controls[0].y == controls[n - 1].y) return CGM_OK;
  c->built = true;
  return AddCurvedPiece(controls, n, &c->pieces);
}

struct PolyInput {
  RecordView data;
  int32_t numPoints;
  bool flagged, closed;
  uint8_t curveFit;
  int32_t variant;
  IntBounds bounds;
};

// Reads the flagged vertices and builds the outline's pieces into
// c->pieces (or only counts them, when it has no list).
int16_t BuildFlagged(const PolyInput& in, Collected* c) {
  if (int16_t status = c->points.Reserve(3 * in.numPoints)) return status;
  int16_t status = CollectFlagged(in.data, in.numPoints, in.curveFit == 1, in.bounds, c);
  if (status == CGM_OK && in.closed && c->firstAnchor >= 0 && (c->firstThreePoint || c->lastThreePoint))
    status = ClosingPiece(c);
  return status;
}

// The pieces of a plain shape's smoothing, from its points read once.
int16_t SmoothPlain(const PolyInput& in, const PointList& points, CurveSink* sink) {
  if (!in.curveFit) return CGM_OK;
  return in.variant == 0 ? SmoothThroughMidpoints(points, in.closed, sink)
                         : FitCurveThroughPoints(points.points(), points.count(), in.closed, sink);
}

// Points a shape's pieces make when each is evaluated with at most `most`
// (a plain shape's from its points, `plain`).
int16_t CountPoints(const PolyInput& in, const PointList& plain, int32_t most, int64_t* points) {
  Collected c;
  c.pieces.most = most;
  const int16_t status = in.flagged ? BuildFlagged(in, &c) : SmoothPlain(in, plain, &c.pieces);
  *points = c.pieces.points;
  return status;
}

// The most points a curved piece may be evaluated with for the whole to
// stay within `mostPoints`; at least 2, a straight piece, which only a
// shape of more pieces than that can pass.
int16_t ChooseSteps(const PolyInput& in, const PointList& plain, int64_t mostPoints, int32_t* most) {
  int64_t points;
  if (int16_t status = CountPoints(in, plain, INT32_MAX, &points)) return status;
  if (points <= mostPoints) {
    *most = INT32_MAX;
    return CGM_OK;
  }
  // The count grows with the steps a piece may take: the largest that fits.
  int32_t low = 2, high = kMostPieceSteps;
  while (low < high) {
    const int32_t mid = low + (high - low + 1) / 2;
    if (int16_t status = CountPoints(in, plain, mid, &points)) return status;
    if (points <= mostPoints) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  *most = low;
  return CGM_OK;
}

PolyInput ReadPolyInput(const RecordView& data, bool flagged, int32_t variant, const IntBounds& bounds) {
  return {data, data.I16(kPolyNumPoints), flagged, data.U8(kPolyIsClosed) != 0, data.U8(kPolyCurveFit), variant,
          bounds};
}

}  // namespace

int16_t BuildPolyOutline(const RecordView& data, bool flagged, int32_t variant, const IntBounds& bounds,
                         int64_t mostPoints, PointList* outline, int64_t* evaluated) {
  const PolyInput in = ReadPolyInput(data, flagged, variant, bounds);
  *evaluated = 0;
  Collected c;
  if (!in.flagged) {
    if (int16_t status = c.points.Reserve(in.numPoints)) return status;
    if (int16_t status = CollectPlain(in.data, in.numPoints, in.bounds, &c)) return status;
  }
  int32_t most;
  if (int16_t status = ChooseSteps(in, c.points, mostPoints, &most)) return status;
  PointList pieces;
  c.pieces.out = &pieces;
  c.pieces.most = most;
  if (int16_t status = in.flagged ? BuildFlagged(in, &c) : SmoothPlain(in, c.points, &c.pieces)) return status;
  // A plain shape too short to smooth is drawn as it is.
  if (!in.flagged) c.built = c.pieces.started;
  *evaluated = c.pieces.evaluated;
  outline->Swap(c.built ? pieces : c.points);
  return CGM_OK;
}

int16_t ConvertPolyShape(const HostObject& object, ExportContext& context, int mode) {
  const RecordView data = object.data();
  if (!data.Has(0, kPolyVertices)) return CGM_OK;
  const int32_t numPoints = data.I16(kPolyNumPoints);
  // Nothing to draw without vertices.
  if (numPoints <= 0) return CGM_OK;
  const bool closed = data.U8(kPolyIsClosed) != 0;
  const int32_t variant = object.block.objectVariant;
  // A shape written as a POLYGON (closed, or filled) must fit one element
  // of one partition, which LibreOffice reads whole: its curves take fewer
  // points a piece, at worst straight between its given points. An open
  // line is cut into pieces when written, and its smoothing kept within a
  // bound of its own.
  const int64_t mostPoints = closed || !GetFill(object).hollow ? kMostPolylinePoints : kMostOpenOutlinePoints;
  PointList points;
  int64_t evaluated;
  if (BuildPolyOutline(data, mode == 0 || variant == 1, variant, ObjectBounds(object.block), mostPoints, &points,
                       &evaluated) != CGM_OK)
    return CGM_NO_MEMORY;
  int16_t status;
  const Rotation rotation = FindRotation(object);
  for (int32_t i = 0; i < points.count(); ++i) ApplyRotation(rotation, &points[i]);
  if (WriteShapeAttributes(object, context) != CGM_OK) return CGM_WRITE_FAILED;
  for (int32_t i = 0; i < points.count(); ++i) FlipY(context, &points[i].y);

  if (closed) return WritePolygon(context, points.points(), points.count()) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
  if (!context.hollowFill) {
    // An open filled shape: the fill without an edge along its open side,
    // then the outline it really has.
    if ((status = WriteEdgeVisibility(context, 0))) return status;
    if (WritePolygon(context, points.points(), points.count()) != CGM_OK) return CGM_WRITE_FAILED;
  }
  // Without a pen there is no outline; a POLYLINE would be drawn with the
  // line attributes an earlier object left.
  if (!HasPen(object)) return CGM_OK;
  return WritePolyline(context, points.points(), points.count()) == CGM_OK ? CGM_OK : CGM_WRITE_FAILED;
}

int16_t ConvertFreehandOrPolygon(const HostObject& object, ExportContext& context) {
  return ConvertPolyShape(object, context, 1);
}

int16_t ConvertBezigon(const HostObject& object, ExportContext& context) {
  return ConvertPolyShape(object, context, 0);
}
