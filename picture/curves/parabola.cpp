// Parabolas through three control points, flattened into polylines in
// single precision.
#include <stdlib.h>

#include "hostif/converter_codes.h"
#include "common/byteorder.h"
#include "picture/curves/curves.h"
#include "picture/curves/geometry_int.h"

namespace {

struct Controls {
  int32_t x0, y0, x1, y1, x2, y2;
  explicit Controls(const SymbolPoint c[3])
      : x0(c[0].x), y0(c[0].y), x1(c[1].x), y1(c[1].y), x2(c[2].x), y2(c[2].y) {}
};

float F(int32_t v) { return static_cast<float>(v); }

// Mode 2 when the second slope is the steeper (or, with `orEqual`, as
// steep), else 3; x1 on x0 or x2 is mode 3 without slopes.
int16_t SlopeMode(int32_t rise1, int32_t run1, int32_t rise2, int32_t run2, bool orEqual) {
  if (run1 == 0 || run2 == 0) return 3;
  float s1 = F(rise1) / F(run1);
  float s2 = F(rise2) / F(run2);
  return (orEqual ? s2 >= s1 : s2 > s1) ? 2 : 3;
}

int64_t Trunc(float v) { return TruncToInt64(static_cast<double>(v)); }

// trunc(v0 + i x (v2 - v0) / (n - 1)): the i-th of n evenly spaced values.
int64_t Spaced(int32_t v0, int32_t v2, int32_t i, int32_t n) {
  return Trunc(F(v0) + F(i) * F(v2 - v0) / F(n - 1));
}

// (a - b)^2 / (c - d) / 2, the parabola's k.
float HalfRatio(int32_t a, int32_t b, int32_t c, int32_t d) {
  float diff = F(a - b);
  return diff * diff / F(c - d) / 2.0f;
}

// offset + trunc((v - vertex)^2 / (2k)).
int64_t Along(int32_t offset, int64_t v, int32_t vertex, float k) {
  float d = static_cast<float>(v - vertex);
  return offset + Trunc(d * d / (2.0f * k));
}

}  // namespace

int16_t ParabolaMode(const SymbolPoint control[3]) {
  const Controls p(control);
  int16_t mode = PARABOLA_NO_MODE;
  // Monotone cases, P1 between P0 and P2 in both coordinates; a later
  // match replaces an earlier one.
  if (p.x0 <= p.x1 && p.x1 <= p.x2 && p.y0 <= p.y1 && p.y1 <= p.y2)
    mode = SlopeMode(p.y1 - p.y0, p.x1 - p.x0, p.y2 - p.y1, p.x2 - p.x1, false);
  if (p.x0 >= p.x1 && p.x1 >= p.x2 && p.y0 <= p.y1 && p.y1 <= p.y2)
    mode = SlopeMode(p.y1 - p.y0, p.x0 - p.x1, p.y2 - p.y1, p.x1 - p.x2, false);
  if (p.x0 <= p.x1 && p.x1 <= p.x2 && p.y0 >= p.y1 && p.y1 >= p.y2)
    mode = SlopeMode(p.y0 - p.y1, p.x1 - p.x0, p.y1 - p.y2, p.x2 - p.x1, true);
  if (p.x0 >= p.x1 && p.x1 >= p.x2 && p.y0 >= p.y1 && p.y1 >= p.y2)
    mode = SlopeMode(p.y0 - p.y1, p.x0 - p.x1, p.y1 - p.y2, p.x1 - p.x2, true);
  // P1 the vertex: beyond both ends in one coordinate, strictly between
  // them in the other.
  const bool xBeyond = (p.x1 > p.x0 && p.x1 > p.x2) || (p.x1 < p.x0 && p.x1 < p.x2);
  const bool yBeyond = (p.y1 > p.y0 && p.y1 > p.y2) || (p.y1 < p.y0 && p.y1 < p.y2);
  const bool xBetween = (p.x0 < p.x1 && p.x1 < p.x2) || (p.x0 > p.x1 && p.x1 > p.x2);
  const bool yBetween = (p.y0 < p.y1 && p.y1 < p.y2) || (p.y0 > p.y1 && p.y1 > p.y2);
  if (xBeyond && yBetween) mode = 0;
  if (yBeyond && xBetween) mode = 1;
  return mode;
}

int16_t ParabolaPointCount(const SymbolPoint control[3], int16_t* mode) {
  const Controls p(control);
  int32_t n = 0;
  switch (*mode) {
    case 0:
      n = abs(p.y2 - p.y1) + abs(p.y1 - p.y0);
      break;
    case 1:
      n = abs(p.x1 - p.x0) + abs(p.x2 - p.x1);
      break;
    case 2:
      if (p.x0 == p.x2 || (p.y1 == p.y0 && p.y0 == p.y2)) *mode = PARABOLA_NO_MODE;
      n = abs(p.y2 - p.y0);
      break;
    case 3:
      if (p.y0 == p.y2 || (p.x1 == p.x0 && p.x0 == p.x2)) *mode = PARABOLA_NO_MODE;
      n = abs(p.x2 - p.x0);
      break;
    default:
      *mode = PARABOLA_NO_MODE;
      break;
  }
  if (*mode == PARABOLA_NO_MODE) return 3;
  n /= 10;
  if (n < 4) n = 4;
  if (n > 20) n = 20;
  return static_cast<int16_t>(n + 1);
}

void ParabolaPoints(const SymbolPoint control[3], SymbolPoint* out, int16_t mode, int32_t n) {
  if (n < 2) return;
  const Controls p(control);
  out[0] = control[0];
  out[n - 1] = control[2];
  float k0 = 0, k2 = 0, k = 0;
  switch (mode) {
    case 0:
      k0 = HalfRatio(p.y0, p.y1, p.x0, p.x1);
      k2 = HalfRatio(p.y2, p.y1, p.x2, p.x1);
      break;
    case 1:
      k0 = HalfRatio(p.x0, p.x1, p.y0, p.y1);
      k2 = HalfRatio(p.x2, p.x1, p.y2, p.y1);
      break;
    case 2:
      k = HalfRatio(p.y0, p.y2, p.x0, p.x2);
      break;
    case 3:
      k = HalfRatio(p.x0, p.x2, p.y0, p.y2);
      break;
    default:
      return;
  }
  for (int32_t i = 1; i <= n - 2; ++i) {
    int64_t x = 0, y = 0;
    switch (mode) {
      case 0: {
        y = Spaced(p.y0, p.y2, i, n);
        bool p0Side = (y < p.y1 && p.y1 > p.y0) || (y > p.y1 && p.y1 < p.y0);
        x = Along(p.x1, y, p.y1, p0Side ? k0 : k2);
        break;
      }
      case 1: {
        x = Spaced(p.x0, p.x2, i, n);
        bool p0Side = (x < p.x1 && p.x1 > p.x0) || (x > p.x1 && p.x1 < p.x0);
        y = Along(p.y1, x, p.x1, p0Side ? k0 : k2);
        break;
      }
      case 2:
        y = Spaced(p.y0, p.y2, i, n);
        x = Along(p.x2, y, p.y2, k);
        break;
      default:
        x = Spaced(p.x0, p.x2, i, n);
        y = Along(p.y2, x, p.x2, k);
        break;
    }
    out[i] = {Keep16(x), Keep16(y)};
  }
}

int16_t ParabolaToPolyline(Symbol* s) {
  if (SymbolLayoutOf(s->type) != LAYOUT_PARABOLA) return ERR_BAD_FORMAT;
  if (s->fill.parabola.flattened != 0) return ERR_OK;

  // The array takes the place of the control points: copy them out first.
  SymbolPoint control[3] = {s->fill.parabola.control[0], s->fill.parabola.control[1],
                            s->fill.parabola.control[2]};
  int16_t mode = ParabolaMode(control);
  const int16_t n = ParabolaPointCount(control, &mode);
  SymbolPoint* points = AllocPoints(n);
  if (points == nullptr) return ReportError(ERR_NO_MEMORY);
  if (mode == PARABOLA_NO_MODE) {
    for (int i = 0; i < 3; ++i) points[i] = control[i];
  } else {
    ParabolaPoints(control, points, mode, n);
  }
  s->fill.poly.points = points;
  s->fill.poly.pointCount = n;
  s->fill.parabola.flattened = 1;
  return ERR_OK;
}
