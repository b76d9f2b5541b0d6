// Freehand lines, polygons and bezigons: vertex lists, with Bezier control
// points or smoothing, written as POLYGON or POLYLINE.
#include "cgm/converters/attributes.h"
#include "cgm/converters/converters.h"
#include "cgm/converters/coordinates.h"
#include "cgm/converters/curves.h"

using namespace drawrec;

namespace {

CgmPoint Mid(CgmPoint p, CgmPoint q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

CgmPoint VertexPoint(const RecordView& data, size_t at, const IntBounds& b) {
  return {FixedToInt(data.I32(at + 4)) + b.left, FixedToInt(data.I32(at)) + b.top};
}

struct Collected {
  PointList points;      // every point read, control points included
  PointList output;      // the pieces, when any were built
  bool built = false;
  int32_t firstAnchor = -1, lastAnchor = -1;
  bool firstThreePoint = false, lastThreePoint = false;
  int32_t most = INT32_MAX;  // points a curved piece is evaluated with at most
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
      if (span > 1 && curveFit) {
        if (int16_t status = EvaluateBezier(from, span + 1, PieceSteps(from[0], from[span], c->most), &c->output))
          return status;
      } else {
        const CgmPoint straight[2] = {from[0], from[span]};
        if (int16_t status = c->output.Append(straight, 2)) return status;
      }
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
int16_t SmoothThroughMidpoints(const PointList& points, bool closed, int32_t most, PointList* out) {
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
    if (int16_t status = EvaluateBezier(controls, 3, PieceSteps(a, c, most), out)) return status;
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
  return EvaluateBezier(controls, n, PieceSteps(controls[0], controls[n - 1], c->most), &c->output);
}

struct PolyInput {
  RecordView data;
  int32_t numPoints;
  bool flagged, closed;
  uint8_t curveFit;
  int32_t variant;
  IntBounds bounds;
};

// Reads the vertices and builds the outline's pieces into *c; false when
// memory runs out.
bool BuildPoly(const PolyInput& in, Collected* c) {
  if (c->points.Reserve(3 * in.numPoints) != CGM_OK) return false;
  int16_t status = in.flagged ? CollectFlagged(in.data, in.numPoints, in.curveFit == 1, in.bounds, c)
                              : CollectPlain(in.data, in.numPoints, in.bounds, c);
  if (status == CGM_OK && !in.flagged && in.curveFit) {
    c->built = true;
    status = in.variant == 0 ? SmoothThroughMidpoints(c->points, in.closed, c->most, &c->output)
                             : FitCurveThroughPoints(c->points.points(), c->points.count(), in.closed, &c->output,
                                                     c->most);
    // Too few points to smooth: drawn as they are.
    if (status == CGM_OK && c->output.count() == 0) c->built = false;
  }
  if (status == CGM_OK && in.flagged && in.closed && c->firstAnchor >= 0 && (c->firstThreePoint || c->lastThreePoint))
    status = ClosingPiece(c);
  return status == CGM_OK;
}

}  // namespace

int16_t ConvertPolyShape(const HostObject& object, ExportContext& context, int mode) {
  const RecordView data = object.data();
  if (!data.Has(0, kPolyVertices)) return CGM_OK;
  const int32_t numPoints = data.I16(kPolyNumPoints);
  // Nothing to draw without vertices.
  if (numPoints <= 0) return CGM_OK;
  const bool closed = data.U8(kPolyIsClosed) != 0;
  const int32_t variant = object.block.objectVariant;
  const PolyInput in = {data,    numPoints, mode == 0 || variant == 1, closed, data.U8(kPolyCurveFit),
                        variant, ObjectBounds(object.block)};

  Collected c;
  if (!BuildPoly(in, &c)) return CGM_NO_MEMORY;
  // A shape written as a POLYGON (closed, or filled) must fit one element
  // of one partition, which LibreOffice reads whole: one whose smoothing
  // passes that is smoothed again with fewer points a piece, at worst
  // straight between its given points. Open lines are cut into pieces
  // instead, when written.
  if (c.built && c.output.count() > kMostPolylinePoints && (closed || !GetFill(object).hollow)) {
    Collected fewer;
    fewer.most = 1 + (kMostPolylinePoints - 1) / (numPoints + 1);
    if (fewer.most < 2) fewer.most = 2;
    if (!BuildPoly(in, &fewer)) return CGM_NO_MEMORY;
    c.points.Swap(fewer.points);
    c.output.Swap(fewer.output);
    c.built = fewer.built;
  }
  int16_t status;
  PointList& points = c.built ? c.output : c.points;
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
