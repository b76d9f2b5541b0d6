// Rotation, group and mirror transforms that both writers apply to a
// symbol's coordinates just before writing it, the off-axis test that sends
// a shape down the polygon route, and the collection of points into the
// polygon of an open Closed_path.
//
// Order of a transform: the symbol's own rotation, its own stretch and
// origin (only when gGroupScaling is 1), then every gPath entry from the
// top down, then every gComp entry from the top down (each: rotation, then
// scale and origin when gGroupScaling is 1), and last the mirroring of the
// whole picture. Everything works in place and cannot fail.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

// ---- converter-wide switches -------------------------------------------------

// 1: the transforms apply stretch scales and origin offsets; 0: only
// rotations and mirroring. 0 at load.
extern int16_t gGroupScaling;

// Flipped axes of the picture: 0 none, 1 y, 2 x and y, 3 x. 0 at load.
extern int16_t gOrientation;

// -1: no mirroring; otherwise an orientation code. An axis is mirrored when
// exactly one of gOrientation and gMirrorMode flips it. -1 at load.
extern int16_t gMirrorMode;

// The area within which mirroring reflects: x -> right - x + left,
// y -> bottom - y + top.
extern SymbolRect gMirrorFrame;

// The axes the final mirroring step turns over: those that exactly one of
// gOrientation and gMirrorMode flips; none while gMirrorMode is -1. Whatever
// a writer places without the transforms (a pixel map's destination) must
// be mirrored on the same axes to stay with the shapes around it.
struct MirrorAxes {
  bool x;
  bool y;
};
MirrorAxes PictureMirrorAxes();

// The final mirroring step alone, for a rectangle that takes none of the
// other transforms (a clip): mirrored on PictureMirrorAxes within
// gMirrorFrame, the sides on a mirrored axis exchanged.
void MirrorPictureRect(SymbolRect* rect);

// The path polygon a writer is collecting for an open Closed_path, and
// whether one is open. Both writers share them; AppendPathPoints adds to
// pathSymbol->fill.poly.
extern Symbol* pathSymbol;
extern int16_t pathPending;

// Empties both group stacks and forgets the path polygon: where a writer
// starts, and where a walk that failed midway may have left them.
void ResetGroupsAndPath();

// ---- angles and rotations ----------------------------------------------------

// Sine and cosine of a rotation in tenths of a degree. The angle is
// rotation / 1800 x 3.14159 (that constant, not a finer pi) and the angle,
// sine and cosine are each rounded to single precision, so a right angle
// leaves a cosine of about 1.3e-6 rather than 0.
struct RotationAngle {
  float s;
  float c;
};
RotationAngle AngleOfRotation(int16_t rotation);

// Rotates (x, y) about (px, py): x' = trunc(dy s + dx c + px),
// y' = trunc(dy c - dx s + py), with dx = x - px and dy = y - py.
void RotateAbout(SymbolPoint* p, int32_t px, int32_t py, RotationAngle angle);

// Rotates the point about r's pivot by r's rotation.
void RotatePoint(SymbolPoint* p, const Symbol* r);

// Rotates t's start and end points about t's own pivot by r's rotation.
void RotateLinePoints(Symbol* t, const Symbol* r);

// Right angles only (r->rotation a multiple of 900, else nothing changes):
// rotates t's arcStart and arcEnd about t's pivot by r's rotation, and
// replaces arcFrame by the bounds of its corners so rotated (products
// truncated one by one).
void RotateArcPoints(Symbol* t, const Symbol* r);

// Right angles only: replaces the rectangle by the bounds of its four
// corners rotated about r's pivot by r's rotation.
void RotateRectPoints(SymbolRect* rect, const Symbol* r);

// Rotates every point about r's pivot by r's rotation.
void RotatePointArray(SymbolPoint* points, int32_t count, const Symbol* r);

// 1 when s, or the symbol of any gPath or gComp entry, has a rotation that
// is not a multiple of 900 (-900 is on the axes, -450 is not); else 0.
int16_t IsRotatedOffAxis(const Symbol* s);

// The route of an off-axis rectangle: the box symbol becomes a closed
// polygon of five points round its shapeRect (corners as 16-bit values).
// false, with the symbol unchanged, when there is no memory for the points.
bool BoxToClosedPolygon(Symbol* s);

// ---- the path polygon ---------------------------------------------------------

// Adds count points to pathSymbol's polygon, old points first. An empty
// polygon adopts the array; otherwise a new array holds both and the old
// ones are freed. On success (0) the array belongs to the path: the caller
// forgets it. A total above 32767 points returns ERR_ARC_POINTS, no memory
// for the joined array ERR_NO_MEMORY, both with nothing changed (the caller
// keeps its array). No open path symbol, or a negative count: ERR_BAD_FORMAT, nothing
// taken.
int16_t AppendPathPoints(SymbolPoint* points, int32_t count);

// ---- the transforms ---------------------------------------------------------

// A Label's text point. Own rotation about the Label's pivot; an enclosing
// group's rotation turns the point about the Label's pivot as well.
void TransformLabel(SymbolPoint* p, const Symbol* s);

// A Line's start and end points.
void TransformLine(Symbol* s);

// An Arc's, Clockwise_arc's, Pie's or Chord's arcStart, arcEnd and arcFrame
// (rotations at right angles only).
void TransformArc(Symbol* s);

// A rectangle belonging to s (shapeRect, frame, a bounding box): rotations
// at right angles only, about each rotation source's pivot.
void TransformRect(SymbolRect* rect, const Symbol* s);

// A point array belonging to s.
void TransformPolygon(SymbolPoint* points, int32_t count, const Symbol* s);
