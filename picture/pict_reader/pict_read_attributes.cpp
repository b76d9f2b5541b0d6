// The drawing state of the PICT reader turned into symbol fields: new
// symbols, classic colours, face styles, the outline and fill of shapes in
// QuickDraw's transfer modes, pattern DIBs, text colours and points on arcs.
#include <math.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// What a transfer mode makes of a pattern's ink.
enum Ink : uint8_t { FG, BG, BLACK, WHITE, NONE };

uint32_t InkColor(Ink ink) {
  switch (ink) {
    case FG: return gPictReader.fgColor;
    case BG: return gPictReader.bgColor;
    case BLACK: return kBlack;
    default: return kWhite;
  }
}

// Modes m and m + 8 act alike; modes above 15 act as mode 0.
int ModeIndex(uint16_t mode) { return mode > 15 ? 0 : mode & 7; }

bool DarkPattern(uint16_t kind) { return kind == FILL_SOLID || kind == FILL_PATTERN; }

constexpr uint32_t kPatternDibSize = 80;

}  // namespace

int16_t NewPictSymbol() {
  Symbol* s = static_cast<Symbol*>(RtCalloc(1, sizeof(Symbol)));
  if (s == nullptr) return ReportError(ERR_NO_MEMORY);
  AppendSymbol(&gPictReader.list, s);
  return 0;
}

void QuickDrawColor(uint32_t* value) {
  switch (*value) {
    case 33: *value = 0x000000; break;   // black
    case 205: *value = 0x0000FF; break;  // red
    case 341: *value = 0x00FF00; break;  // green
    case 409: *value = 0xFF0000; break;  // blue
    case 273: *value = 0xFFFF00; break;  // cyan
    case 137: *value = 0xFF00FF; break;  // magenta
    case 69: *value = 0x00FFFF; break;   // yellow
    default: *value = kWhite; break;     // white (30) and anything else
  }
}

uint8_t FaceToStyle(uint16_t face) {
  uint8_t style = 0;
  if (face & 0x01) style |= 1;  // bold
  if (face & 0x02) style |= 2;  // italic
  if (face & 0x04) style |= 8;  // underline
  return style;
}

int16_t PenAttributes(uint32_t* color, uint8_t* penStyle) {
  const PictReaderState& r = gPictReader;
  static const Ink kDarkPen[8] = {FG, FG, BLACK, BG, BG, NONE, WHITE, NONE};
  static const Ink kWhitePen[8] = {BG, BG, NONE, NONE, FG, FG, NONE, BG};
  const Ink ink = (DarkPattern(r.penPatternKind) ? kDarkPen : kWhitePen)[ModeIndex(r.penMode)];
  *penStyle = ink == NONE ? 5 : 0;  // 5: no outline
  *color = ink == NONE ? kWhite : InkColor(ink);
  return 0;
}

int16_t PaintAttributes(uint32_t* color, uint8_t* fillStyle, Symbol* s) {
  const PictReaderState& r = gPictReader;
  const int mode = ModeIndex(r.penMode);
  if (r.penPatternKind == FILL_PATTERN) {
    // The pattern's 1 bits take the colour, its 0 bits backColor.
    static const Ink kBits1[8] = {FG, FG, BLACK, BG, BG, WHITE, WHITE, WHITE};
    static const Ink kBits0[8] = {BG, WHITE, WHITE, WHITE, FG, FG, BLACK, BG};
    const int16_t attached = AttachPatternDib(s, r.penPattern);
    if (attached != 0) return attached;
    *fillStyle = FILL_PATTERN;
    *color = InkColor(kBits1[mode]);
    s->backColor = InkColor(kBits0[mode]);
    return 0;
  }
  // NONE: hollow, the colour left as it was.
  static const Ink kBlackPen[8] = {FG, FG, WHITE, FG, BG, NONE, NONE, WHITE};
  static const Ink kWhitePen[8] = {BG, NONE, NONE, NONE, FG, FG, BLACK, BG};
  const Ink ink = (r.penPatternKind == FILL_HOLLOW ? kWhitePen : kBlackPen)[mode];
  if (ink == NONE) {
    *fillStyle = FILL_HOLLOW;
    return 0;
  }
  *fillStyle = FILL_SOLID;
  *color = InkColor(ink);
  return 0;
}

int16_t FillAttributes(uint32_t* color, uint8_t* fillStyle, Symbol* s) {
  const PictReaderState& r = gPictReader;
  if (r.fillPatternKind == FILL_PATTERN) {
    const int16_t attached = AttachPatternDib(s, r.fillPattern);
    if (attached != 0) return attached;
    *fillStyle = FILL_PATTERN;
    *color = r.fgColor;
    s->backColor = r.bgColor;
    return 0;
  }
  // A white fill pattern paints the shape in the background colour.
  *fillStyle = FILL_SOLID;
  *color = r.fillPatternKind == FILL_SOLID ? r.fgColor : r.bgColor;
  return 0;
}

int16_t AttachPatternDib(Symbol* s, const uint8_t pattern[8]) {
  uint8_t* dib = static_cast<uint8_t*>(RtMalloc(kPatternDibSize));
  if (dib == nullptr) return ReportError(ERR_NO_MEMORY);
  memset(dib, 0, kPatternDibSize);
  PutLE32(dib + 0, 40);   // biSize
  PutLE32(dib + 4, 8);    // biWidth
  PutLE32(dib + 8, 8);    // biHeight: rows bottom-up
  PutLE16(dib + 12, 1);   // biPlanes
  PutLE16(dib + 14, 1);   // biBitCount
  PutLE32(dib + 20, 32);  // biSizeImage
  // Colour 0 black (40..43 stay 0); colour 1 white.
  dib[44] = dib[45] = dib[46] = 0xFF;
  // The pattern's first byte is the top row, stored last.
  for (int k = 0; k < 8; ++k) dib[48 + 4 * k] = pattern[7 - k];
  RtFree(s->extraData);
  s->extraData = dib;
  return 0;
}

void TextColorForMode(uint32_t* color) {
  const uint16_t mode = gPictReader.textMode;
  const bool background = mode <= 15 && (mode & 7) >= 3;
  *color = background ? gPictReader.bgColor : gPictReader.fgColor;
}

void PointOnArc(int32_t centreH, int32_t centreV, int32_t radiusH, int32_t radiusV,
                int32_t angle, int32_t* h, int32_t* v) {
  // QuickDraw angles run clockwise from 12 o'clock; v grows downward.
  const double t = (angle - 90) / 360.0 * 6.283185;
  *h = centreH + static_cast<int32_t>(trunc(cos(t) * radiusH));
  *v = centreV + static_cast<int32_t>(trunc(sin(t) * radiusV));
}

char* CopyHeapString(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = strlen(text);
  char* copy = static_cast<char*>(RtMalloc(length + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, length + 1);
  return copy;
}
