// The arc opcodes: outlined Arcs and painted or filled Pies on the arc's
// rectangle, with the points at the start and end angles.
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "picture/curves/curves.h"
#include "picture/pict_reader/pict_read_shape_util.h"
#include "picture/pict_reader/pict_reader.h"

using namespace pictshape;

namespace {

enum Verb { FRAME, PAINT, FILL, ERASE };

// Reads the rectangle (unless `sameArc`) into lastArcRect, then the angles.
int16_t ReadArc(bool sameArc) {
  PictReaderState& r = gPictReader;
  if (!sameArc) {
    PictRect rect;
    if (ReadPictRect(&rect) != 0) return ERR_READ;
    r.lastArcRect = FromPict(rect);
  }
  int16_t start, sweep;
  if (PictReadShort(&start) != 0 || PictReadShort(&sweep) != 0) return ERR_READ;
  r.arcStartAngle = start;
  r.arcSweep = sweep;
  return 0;
}

int16_t ArcShape(bool sameArc, Verb verb, bool skip) {
  if (ReadArc(sameArc) != 0) return ERR_READ;
  if (verb == ERASE || skip) return 0;
  const PictReaderState& r = gPictReader;
  // QuickDraw draws nothing for an arc without sweep; as a metafile Arc or
  // Pie the equal end points would make the whole ellipse.
  if (r.arcSweep == 0) return 0;

  const SymbolRect frame = LessOrigin(r.lastArcRect);
  const int32_t ch = (frame.left + frame.right) / 2;
  const int32_t cv = (frame.top + frame.bottom) / 2;
  const int32_t rh = abs(r.lastArcRect.right - r.lastArcRect.left) / 2;
  const int32_t rv = abs(r.lastArcRect.bottom - r.lastArcRect.top) / 2;
  int32_t sh, sv, eh, ev;
  PointOnArc(ch, cv, rh, rv, r.arcStartAngle % 360, &sh, &sv);
  PointOnArc(ch, cv, rh, rv, (r.arcStartAngle + r.arcSweep) % 360, &eh, &ev);
  // Points in one direction from the centre (equal, or a pixel apart on
  // one ray) make the whole ellipse: a metafile takes only their
  // directions. That is right for a sweep of half a turn or more, whose
  // points only met by rounding on a small ellipse; a smaller sweep is as
  // nothing.
  if (ArcEndsOnOneRay(frame, sh, sv, eh, ev) && abs(r.arcSweep) < 180) return 0;

  const int16_t created = NewPictSymbol();
  if (created != 0) return created;
  Symbol* s = LastSymbol();
  s->type = verb == FRAME ? SYM_ARC : SYM_PIE;
  s->frame = frame;
  s->fill.arc.arcFrame = frame;
  SymbolPoint start = {static_cast<int16_t>(sh), static_cast<int16_t>(sv)};
  SymbolPoint end = {static_cast<int16_t>(eh), static_cast<int16_t>(ev)};
  // A positive sweep runs clockwise; the symbol's arc runs counter-clockwise.
  if (r.arcSweep > 0) {
    const SymbolPoint t = start;
    start = end;
    end = t;
  }
  s->fill.arc.arcStart = start;
  s->fill.arc.arcEnd = end;
  if (verb == FRAME) {
    SetOutline(s);
    return 0;
  }
  return SetNewFill(s, verb == PAINT);
}

}  // namespace

int16_t OpFrameArc() { return ArcShape(false, FRAME, SkipFramed()); }
int16_t OpPaintArc() { return ArcShape(false, PAINT, SkipPainted()); }
// fillArc fills with the fill pattern, as fillSameArc and the other fill
// verbs do, not with the pen.
int16_t OpFillArc() { return ArcShape(false, FILL, SkipPainted()); }
int16_t OpEraseArc() { return ArcShape(false, ERASE, true); }
int16_t OpFrameSameArc() { return ArcShape(true, FRAME, SkipFramed()); }
int16_t OpPaintSameArc() { return ArcShape(true, PAINT, SkipFramed()); }
int16_t OpEraseSameArc() { return ArcShape(true, ERASE, true); }
int16_t OpFillSameArc() { return ArcShape(true, FILL, SkipFramed()); }
