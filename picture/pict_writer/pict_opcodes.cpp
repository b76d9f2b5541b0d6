#include "picture/pict_writer/pict_opcodes.h"

#include <math.h>
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"

namespace {

// A real number truncated toward zero, keeping only its low 16 bits (as the
// picture's words do). Values beyond any coordinate are pinned first, so the
// conversion itself is always defined.
int16_t Trunc16(double value) {
  if (!(value == value)) return 0;  // NaN
  double t = trunc(value);
  if (t > 4.0e18) t = 4.0e18;
  if (t < -4.0e18) t = -4.0e18;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(t)));
}

int16_t Scale(int32_t value, float divisor) {
  // The driver never sets a divisor of 0; should one arrive, the value goes
  // out unscaled rather than as a division by zero.
  if (divisor == 0.0f) return static_cast<int16_t>(value);
  return Trunc16(static_cast<double>(value) / static_cast<double>(divisor));
}

// Collects the bytes of one opcode's data and writes them in few calls.
class OpcodeBuffer {
 public:
  int16_t Word(uint16_t value) {
    if (used_ + 2 > sizeof bytes_) {
      int16_t status = Flush();
      if (status != 0) return status;
    }
    PutBE16(bytes_ + used_, value);
    used_ += 2;
    return 0;
  }
  int16_t Point(int16_t v, int16_t h) {
    int16_t status = Word(static_cast<uint16_t>(v));
    return status != 0 ? status : Word(static_cast<uint16_t>(h));
  }
  int16_t Flush() {
    int16_t status = PutBytes(bytes_, static_cast<int32_t>(used_));
    used_ = 0;
    return status;
  }

 private:
  uint8_t bytes_[512];
  size_t used_ = 0;
};

struct ScaledPoint {
  int16_t x;
  int16_t y;
  bool operator==(const ScaledPoint&) const = default;
};

ScaledPoint ScalePoint(SymbolPoint p) { return {ScaleX(p.x), ScaleY(p.y)}; }

// How a polygon opcode ends: as the points stand; with the first point once
// more, always (a closed polygon); or with the first point appended when the
// last differs from it, before repeats are dropped (an outline).
enum class PolyClose { kNone, kAlways, kIfOpen };

// The scaled points of a polygon, repeats of the point before dropped.
class ScaledPoints {
 public:
  ScaledPoints(const SymbolPoint* points, int32_t count, PolyClose close)
      : points_(points), count_(count), close_(close) {
    if (close == PolyClose::kIfOpen && count > 0 &&
        (points[count - 1].x != points[0].x || points[count - 1].y != points[0].y))
      extra_ = 1;
  }
  // Calls emit(ScaledPoint) for each point in turn; stops at the first
  // non-zero result and returns it.
  template <typename Emit>
  int16_t ForEach(Emit emit) const {
    if (count_ <= 0) return 0;
    ScaledPoint first = ScalePoint(points_[0]);
    ScaledPoint last = first;
    int16_t status = emit(first);
    for (int32_t i = 1; status == 0 && i < count_ + extra_; ++i) {
      ScaledPoint p = ScalePoint(points_[i < count_ ? i : 0]);
      if (p == last) continue;
      last = p;
      status = emit(p);
    }
    if (status == 0 && close_ == PolyClose::kAlways) status = emit(first);
    return status;
  }
  int32_t Count() const {
    int32_t n = 0;
    ForEach([&n](ScaledPoint) -> int16_t { ++n; return 0; });
    return n;
  }

 private:
  const SymbolPoint* points_;
  int32_t count_;
  PolyClose close_;
  int32_t extra_ = 0;
};

// One polygon opcode: size, bounds and the given scaled points.
int16_t PutPolyOpcode(uint8_t opcode, const ScaledPoint* points, int32_t count,
                      const SymbolRect& bounds) {
  int16_t status = PutOpcode(opcode);
  if (status == 0) status = PutWord(static_cast<uint16_t>(10 + 4 * count));
  if (status == 0) status = PutRect(bounds);
  OpcodeBuffer out;
  for (int32_t i = 0; status == 0 && i < count; ++i) status = out.Point(points[i].y, points[i].x);
  return status != 0 ? status : out.Flush();
}

// An outline over more points than one opcode carries, as a run of
// FramePolys each starting where the one before ended, so it is unbroken.
int16_t PutSplitFramePoly(const ScaledPoints& source, int32_t total, const SymbolRect& bounds) {
  ScaledPoint* scaled =
      static_cast<ScaledPoint*>(RtMalloc(static_cast<size_t>(total) * sizeof(ScaledPoint)));
  if (scaled == nullptr) return ReportError(ERR_NO_MEMORY);
  int32_t kept = 0;
  source.ForEach([&](ScaledPoint p) -> int16_t { scaled[kept++] = p; return 0; });
  int16_t status = 0;
  for (int32_t first = 0; status == 0 && first + 1 < kept;) {
    int32_t n = kept - first;
    if (n > PICT_MAX_POLY_POINTS) n = PICT_MAX_POLY_POINTS;
    status = PutPolyOpcode(PICT_FRAME_POLY, scaled + first, n, bounds);
    first += n - 1;
  }
  RtFree(scaled);
  return status;
}

int16_t PutPolygon(uint8_t opcode, const SymbolPoint* points, int32_t count, PolyClose close,
                   const SymbolRect& bounds) {
  if (points == nullptr || count <= 0) return 0;
  ScaledPoints source(points, count, close);
  // The size is known before anything is written, so it needs no patching.
  int32_t total = source.Count();
  if (total > PICT_MAX_POLY_POINTS) {
    // An area cannot be painted in pieces; an outline can be drawn in them.
    if (opcode != PICT_FRAME_POLY) return ERR_BAD_FORMAT;
    return PutSplitFramePoly(source, total, bounds);
  }
  int16_t status = PutOpcode(opcode);
  if (status == 0) status = PutWord(static_cast<uint16_t>(10 + 4 * total));
  if (status == 0) status = PutRect(bounds);
  if (status != 0) return status;
  OpcodeBuffer out;
  status = source.ForEach([&out](ScaledPoint p) { return out.Point(p.y, p.x); });
  return status != 0 ? status : out.Flush();
}

}  // namespace

int16_t PutBytes(const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  int32_t written = StreamWrite(bytes, 1, count, gPictWriter.stream);
  return written == count ? 0 : ERR_WRITE;
}

int16_t PutOpcode(uint8_t opcode) {
  if (gPictWriter.outputVersion == 1) return PutByte(opcode);
  uint8_t bytes[2] = {0, opcode};
  return PutBytes(bytes, 2);
}

int16_t PutByte(uint8_t value) { return PutBytes(&value, 1); }

int16_t PutWord(uint16_t value) {
  uint8_t bytes[2];
  PutBE16(bytes, value);
  return PutBytes(bytes, 2);
}

int16_t PutLong(uint32_t value) {
  uint8_t bytes[4];
  PutBE32(bytes, value);
  return PutBytes(bytes, 4);
}

int16_t ScaleX(int32_t x) { return Scale(x, gPictWriter.divisorX); }
int16_t ScaleY(int32_t y) { return Scale(y, gPictWriter.divisorY); }

int16_t PutRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  uint8_t bytes[8];
  PutBE16(bytes, static_cast<uint16_t>(ScaleY(top)));
  PutBE16(bytes + 2, static_cast<uint16_t>(ScaleX(left)));
  PutBE16(bytes + 4, static_cast<uint16_t>(ScaleY(bottom)));
  PutBE16(bytes + 6, static_cast<uint16_t>(ScaleX(right)));
  return PutBytes(bytes, 8);
}

int16_t PutPoint(SymbolPoint point) {
  uint8_t bytes[4];
  PutBE16(bytes, static_cast<uint16_t>(ScaleY(point.y)));
  PutBE16(bytes + 2, static_cast<uint16_t>(ScaleX(point.x)));
  return PutBytes(bytes, 4);
}

int16_t PictAngle(int16_t dx, int16_t dy, int16_t a, int16_t b) {
  if (dx == 0 && dy == 0) return 0;
  if (dy == 0) return dx < 0 ? 270 : 90;
  // Stretch the ellipse to a circle along its shorter axis.
  if (b < a)
    dy = b == 0 ? 0 : Trunc16(static_cast<double>(a) * dy / b);
  else
    dx = a == 0 ? 0 : Trunc16(static_cast<double>(b) * dx / a);
  int32_t t;
  if (dy != 0)
    t = static_cast<int32_t>(trunc(atan(static_cast<double>(dx) / dy) * 180.0 / 3.1415926));
  else
    t = dx < 0 ? 270 : 90;
  return static_cast<int16_t>(dy < 0 ? (360 - t) % 360 : (180 - t) % 360);
}

void ArcAngles(const SymbolRect& rect, SymbolPoint start, SymbolPoint end, int16_t* startAngle,
               int16_t* arcAngle) {
  int64_t cx = (static_cast<int64_t>(rect.right) + rect.left) / 2;
  int64_t cy = (static_cast<int64_t>(rect.top) + rect.bottom) / 2;
  int64_t halfW = (static_cast<int64_t>(rect.right) - rect.left) / 2;
  int64_t halfH = (static_cast<int64_t>(rect.bottom) - rect.top) / 2;
  int16_t a = static_cast<int16_t>(halfW < 0 ? -halfW : halfW);
  int16_t b = static_cast<int16_t>(halfH < 0 ? -halfH : halfH);
  int16_t from = PictAngle(static_cast<int16_t>(end.x - cx), static_cast<int16_t>(end.y - cy), a, b);
  int16_t to = PictAngle(static_cast<int16_t>(start.x - cx), static_cast<int16_t>(start.y - cy), a, b);
  int16_t sweep = static_cast<int16_t>((to + 360 - from) % 360);
  // Windows draws the whole ellipse only when start and end lie on one ray;
  // ends that round to one angle are the shortest sweep a PICT can hold, or
  // the longest short of the whole, whichever way round they lie (on the
  // y-down page the counter-clockwise turn from start to end is negative).
  if (sweep == 0 && !ArcEndsOnOneRay(rect, start, end)) {
    sweep = ArcRayTurn(rect, start, end) > 0 ? 359 : 1;
  } else if (sweep == 0) {
    sweep = 360;
  }
  *startAngle = from;
  *arcAngle = sweep;
}

int16_t PutArcAngles(const SymbolRect& rect, SymbolPoint start, SymbolPoint end) {
  int16_t status = PutRect(rect);
  if (status != 0) return status;
  int16_t startAngle = 0;
  int16_t arcAngle = 0;
  ArcAngles(rect, start, end, &startAngle, &arcAngle);
  status = PutWord(static_cast<uint16_t>(startAngle));
  return status != 0 ? status : PutWord(static_cast<uint16_t>(arcAngle));
}

int16_t PutPieLines(const SymbolRect& rect, SymbolPoint start, SymbolPoint end) {
  SymbolPoint centre = {static_cast<int16_t>((static_cast<int64_t>(rect.right) + rect.left) / 2),
                        static_cast<int16_t>((static_cast<int64_t>(rect.top) + rect.bottom) / 2)};
  // The edges end where their rays meet the ellipse, as Windows draws them,
  // not at points the record placed off the curve.
  start = RadialPointOnEllipse(rect, start);
  end = RadialPointOnEllipse(rect, end);
  int16_t status = PutOpcode(PICT_LINE);
  if (status == 0) status = PutPoint(end);
  if (status == 0) status = PutPoint(centre);
  if (status == 0) status = PutOpcode(PICT_LINE);
  if (status == 0) status = PutPoint(centre);
  if (status == 0) status = PutPoint(start);
  return status;
}

int16_t PutClosedPoly(uint8_t opcode, const SymbolPoint* points, int32_t count,
                      const SymbolRect& bounds) {
  return PutPolygon(opcode, points, count, PolyClose::kAlways, bounds);
}

int16_t PutOpenPoly(const SymbolPoint* points, int32_t count, const SymbolRect& bounds) {
  return PutPolygon(PICT_FRAME_POLY, points, count, PolyClose::kNone, bounds);
}

int16_t PutOutlinePoly(const SymbolPoint* points, int32_t count, const SymbolRect& bounds) {
  return PutPolygon(PICT_FRAME_POLY, points, count, PolyClose::kIfOpen, bounds);
}

int16_t PutPenSize(int16_t width, int16_t height) {
  if (width == gPictWriter.lastPenWidth && height == gPictWriter.lastPenHeight) return 0;
  gPictWriter.lastPenWidth = width;
  gPictWriter.lastPenHeight = height;
  int16_t status = PutOpcode(PICT_PN_SIZE);
  if (status == 0) status = PutWord(static_cast<uint16_t>(height));
  if (status == 0) status = PutWord(static_cast<uint16_t>(width));
  return status;
}

static int16_t PutRgb(uint8_t opcode, uint32_t colorref) {
  uint8_t bytes[8] = {0, opcode};
  for (int i = 0; i < 3; ++i) {
    uint8_t c = static_cast<uint8_t>(colorref >> (8 * i));  // red, green, blue
    bytes[2 + 2 * i] = c;
    bytes[3 + 2 * i] = c;
  }
  if (gPictWriter.outputVersion == 1) return PutBytes(bytes + 1, 7);
  return PutBytes(bytes, 8);
}

int16_t PutForeColor(uint32_t colorref) {
  if (colorref == gPictWriter.lastForeColor) return 0;
  gPictWriter.lastForeColor = colorref;
  return PutRgb(PICT_RGB_FG_COLOR, colorref);
}

int16_t PutBackColor(uint32_t colorref) {
  if (colorref == gPictWriter.lastBackColor) return 0;
  gPictWriter.lastBackColor = colorref;
  return PutRgb(PICT_RGB_BK_COLOR, colorref);
}

int16_t PutPatternWord(uint16_t word) {
  uint8_t bytes[8];
  for (int i = 0; i < 4; ++i) PutBE16(bytes + 2 * i, word);
  return PutBytes(bytes, 8);
}

int16_t PutPenPat(const uint8_t pattern[8]) {
  int16_t status = PutOpcode(PICT_PN_PAT);
  return status != 0 ? status : PutBytes(pattern, 8);
}

uint16_t PenStylePatternWord(uint8_t penStyle) {
  switch (penStyle & 0x0F) {
    case 1: return 0x0F00;  // dash
    case 2: return 0x000F;  // dot
    case 3: return 0x0F0F;  // dash-dot
    case 4: return 0x0FFF;  // dash-dot-dot
    case 5: return 0x0000;  // no pen: every pixel takes the background colour
    default: return 0xFFFF;
  }
}

int16_t PutPenStylePattern(uint8_t penStyle) {
  int16_t status = PutOpcode(PICT_PN_PAT);
  return status != 0 ? status : PutPatternWord(PenStylePatternWord(penStyle));
}

uint16_t TransferModeOfRop2(int16_t rop2) {
  switch (rop2) {
    case 7: return 10;   // XOR pen: patXor
    case 12: return 13;  // no operation
    case 15: return 9;   // merge pen: patOr
    default: return 8;   // patCopy
  }
}

int16_t PutPenMode(int16_t rop2) {
  int16_t status = PutOpcode(PICT_PN_MODE);
  return status != 0 ? status : PutWord(TransferModeOfRop2(rop2));
}
