// Curve flattening: ellipses, arcs, parabolas and Bezier curves turned into
// point lists for the writers, which have no native shape for them (or
// cannot use it for a rotated shape or one inside a path).
//
// Each routine takes a Symbol, replaces its geometry by an owned point
// array in fill.poly (points, pointCount = the number of points made) and
// returns 0 or a result code. On failure the symbol keeps its type and
// geometry and gets no point array. Coordinates are 16-bit; every real is
// brought back to an integer by truncation toward zero.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

// ---- ellipses and arcs --------------------------------------------------------

// The ellipse inscribed in a frame (L, T, R, B), as the routines use it:
// half-axes a = (|R - L| + 1) / 2 and b = (|B - T| + 1) / 2, centre
// cx = (L + R + 1) / 2 and cy = (T + B + 1) / 2 (divisions truncating toward
// zero), and the vertical step between points, step = b / 10 when that is
// above 2, else 2. Computed in 64 bits, so no frame overflows.
struct EllipseFrame {
  int64_t left, top, right, bottom;
  int64_t a, b;
  int64_t cx, cy;
  int64_t step;
};
EllipseFrame EllipseFrameOf(const SymbolRect& frame);

// The horizontal half-chord of the ellipse with half-axes a, b at height v,
// the centre's height being c: q = (1 - (v - c)^2 / b^2) x a x a in double;
// trunc(sqrt(q)) for q > 0, -trunc(sqrt(-q)) for q < 0, 0 for q = 0. A flat
// ellipse (b = 0) has the half-chord a at its own height and 0 elsewhere.
int16_t EllipseOrdinate(int32_t v, int32_t a, int32_t b, int32_t c);

// Ellipse (box layout): shapeRect becomes a closed polygon of 2m + 1
// points, m = (2b + step - 1) / step, running from the top down the right
// side to the bottom and back up the left side to the top. The symbol
// becomes SYM_POLYGON_CLOSED. 0, ERR_NO_MEMORY, or ERR_BAD_FORMAT for a
// symbol without the box layout.
int16_t EllipseToPolygon(Symbol* s);

// Arc types (arc layout): the part of the arcFrame ellipse from arcStart to
// arcEnd, running counter-clockwise on the y-down page (ArcToPoints) or
// clockwise (ClockwiseArcToPoints), becomes an open polyline walked
// quadrant by quadrant in steps of `step` in y; the symbol becomes
// SYM_POLYGON_OPEN. Point 0 is the start point and the last point the end
// point. Windows semantics of the two points:
//  - they are radial points: one lying more than a unit and a half off the
//    ellipse is first moved along its ray from the centre onto the ellipse
//    (onto the frame's centre lines for a frame of zero width or height);
//  - start and end on the same ray (equal points included) make the whole
//    ellipse, from the start point round to it again; ends on two rays
//    whose points on the ellipse lie within two units of each other make
//    those two points when the short way runs in the arc's direction;
//  - an end lying behind the start within the start's quadrant goes the
//    long way round through the other three quadrants.
// Results: 0; ERR_NO_MEMORY; ERR_BAD_FORMAT when the start or the end lies
// at the centre, or for a symbol without the arc layout; ERR_ARC_POINTS
// when the walk would pass 32767 points.
int16_t ArcToPoints(Symbol* s);
int16_t ClockwiseArcToPoints(Symbol* s);

// Where the ray from the centre of the frame through p meets the ellipse,
// as Windows ends an arc and a pie's edges: p itself when it lies within a
// unit and a half of the ellipse (or at the centre), else the meeting point
// truncated to whole units.
SymbolPoint RadialPointOnEllipse(const SymbolRect& frame, SymbolPoint p);

// Whether an arc's start and end lie on one ray from the centre of its frame
// (equal points included), the one case in which Windows draws the whole
// ellipse. Ends that are merely close make a short arc, however close.
bool ArcEndsOnOneRay(const SymbolRect& frame, SymbolPoint start, SymbolPoint end);
// The same for points whose coordinates may not fit a SymbolPoint.
bool ArcEndsOnOneRay(const SymbolRect& frame, int32_t startX, int32_t startY, int32_t endX, int32_t endY);

// The turn from the start's ray to the end's ray about the centre of the
// frame (a cross product, in doubled units): negative when the end lies
// less than half a turn counter-clockwise of the start on the y-down page,
// positive when it lies so clockwise, 0 when both lie on one line.
int64_t ArcRayTurn(const SymbolRect& frame, SymbolPoint start, SymbolPoint end);

// ---- parabolas -----------------------------------------------------------------

// How a parabola through P0, P1, P2 is drawn: 0 P1 the vertex with a
// horizontal axis, 1 P1 the vertex with a vertical axis, 2 P2 the vertex
// with a horizontal axis through P0, 3 P2 the vertex with a vertical axis;
// PARABOLA_NO_MODE when none fits (the polyline of the control points).
constexpr int16_t PARABOLA_NO_MODE = -1;
int16_t ParabolaMode(const SymbolPoint control[3]);

// The number of points for a mode: 5 to 21, or 3 for no mode (a mode whose
// degenerate control points leave no curve counts as no mode; *mode is
// updated then).
int16_t ParabolaPointCount(const SymbolPoint control[3], int16_t* mode);

// Writes n points (n >= 2) of the parabola in the given mode (0 to 3),
// in single precision: point 0 is P0, point n - 1 is P2.
void ParabolaPoints(const SymbolPoint control[3], SymbolPoint* out, int16_t mode, int32_t n);

// Closed_parabola, Open_parabola: the inline control points become a point
// array of ParabolaPointCount points (the parabola's `flattened` is set in
// the same step); the type stays. An already flattened parabola is left as
// it is (0). 0, ERR_NO_MEMORY, or ERR_BAD_FORMAT for another layout.
int16_t ParabolaToPolyline(Symbol* s);

// ---- Bezier curves ------------------------------------------------------------

// Writes n points (n >= 1) of the Bezier curve of controlCount control
// points (1 to 32) at t = i / (n - 1), in double precision by a Horner
// scheme on the binomial coefficients, each coordinate truncated toward
// zero. 0, or ERR_BAD_FORMAT for counts outside those ranges.
int16_t BezierSegmentPoints(const SymbolPoint* control, SymbolPoint* out, int32_t controlCount,
                            int32_t n);

// The points a cubic segment gets: min(sx, sy) / 10 limited to 4 to 20,
// sx and sy the sums of the x and y distances between its four control
// points (summed in 32 bits).
int32_t BezierSegmentPointCount(const SymbolPoint control[4]);

// Point types: pointCount control points Q0 .. Q3k (k = (pointCount - 1) / 3
// whole segments, each sharing its last point with the next; points beyond
// the last whole segment are ignored) become the polyline through the
// segments, 1 + the sum of (m_j - 1) points; the control array is released
// and the type stays. Fewer than 4 control points, or none, leave the
// symbol as it is (0). A polyline over 32767 points: ERR_ARC_POINTS; no
// memory: ERR_NO_MEMORY; the symbol unchanged in both. ERR_BAD_FORMAT for a symbol
// without the point layout.
int16_t BezierToPolyline(Symbol* s);
