// The small writers from which the PICT writer builds every opcode: numbers,
// scaled coordinates, rectangles and points, arc angles, polygons, the pen
// and colour state with the values last written, patterns and the pen mode.
// All write to gPictWriter.stream; each returns 0, ERR_WRITE when a write
// fails or ERR_NO_MEMORY when a work buffer cannot be had.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

// Version 2 opcodes the writer produces.
enum : uint8_t {
  PICT_CLIP = 0x01,
  PICT_TX_FONT = 0x03,
  PICT_TX_FACE = 0x04,
  PICT_PN_SIZE = 0x07,
  PICT_PN_MODE = 0x08,
  PICT_PN_PAT = 0x09,
  PICT_OVAL_SIZE = 0x0B,
  PICT_TX_SIZE = 0x0D,
  PICT_VERSION_OP = 0x11,
  PICT_RGB_FG_COLOR = 0x1A,
  PICT_RGB_BK_COLOR = 0x1B,
  PICT_DEF_HILITE = 0x1E,
  PICT_LINE = 0x20,
  PICT_LONG_TEXT = 0x28,
  PICT_DH_TEXT = 0x29,
  PICT_FONT_NAME = 0x2C,
  PICT_FRAME_RECT = 0x30,
  PICT_PAINT_RECT = 0x31,
  PICT_FRAME_SAME_RECT = 0x38,
  PICT_FRAME_RRECT = 0x40,
  PICT_PAINT_RRECT = 0x41,
  PICT_FRAME_SAME_RRECT = 0x48,
  PICT_FRAME_OVAL = 0x50,
  PICT_PAINT_OVAL = 0x51,
  PICT_FRAME_SAME_OVAL = 0x58,
  PICT_FRAME_ARC = 0x60,
  PICT_PAINT_ARC = 0x61,
  PICT_FRAME_SAME_ARC = 0x68,
  PICT_FRAME_POLY = 0x70,
  PICT_PAINT_POLY = 0x71,
  PICT_BITS_RECT = 0x90,
  PICT_PACK_BITS_RECT = 0x98,
  PICT_DIRECT_BITS_RECT = 0x9A,
  PICT_LONG_COMMENT = 0xA1,
  PICT_END = 0xFF,
};

// The HeaderOp opcode of the version 2 header (written as its whole word).
inline constexpr uint16_t PICT_HEADER_OP = 0x0C00;
inline constexpr uint16_t PICT_VERSION_2 = 0x02FF;

// The most points one polygon opcode can carry: its size word, 10 + 4 per
// point, must stay within 16 bits.
inline constexpr int32_t PICT_MAX_POLY_POINTS = (0xFFFF - 10) / 4;

// Raw bytes to the destination.
int16_t PutBytes(const void* bytes, int32_t count);
// 0x00 and the opcode byte (the opcode byte alone for outputVersion 1).
int16_t PutOpcode(uint8_t opcode);
int16_t PutByte(uint8_t value);
// Big-endian words and longs.
int16_t PutWord(uint16_t value);
int16_t PutLong(uint32_t value);

// A coordinate divided by its axis's divisor, truncated toward zero, cut to
// 16 bits.
int16_t ScaleX(int32_t x);
int16_t ScaleY(int32_t y);

// Scaled top, left, bottom, right.
int16_t PutRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
inline int16_t PutRect(const SymbolRect& r) { return PutRect(r.left, r.top, r.right, r.bottom); }
// Scaled y, then scaled x.
int16_t PutPoint(SymbolPoint point);

// The QuickDraw angle (0 at the top, clockwise) of (dx, dy) seen from the
// centre of an ellipse with half width a and half height b.
int16_t PictAngle(int16_t dx, int16_t dy, int16_t a, int16_t b);
// The scaled rectangle, the start angle and the arc angle of the Windows
// arc from `start` counter-clockwise to `end`. Start and end at one angle
// are the whole ellipse (arc angle 360).
int16_t PutArcAngles(const SymbolRect& rect, SymbolPoint start, SymbolPoint end);
// The angles PutArcAngles writes, computed from the unscaled points.
void ArcAngles(const SymbolRect& rect, SymbolPoint start, SymbolPoint end, int16_t* startAngle,
               int16_t* arcAngle);
// Line from the end point to the centre and Line from the centre to the
// start, each point first taken along its ray onto the ellipse.
int16_t PutPieLines(const SymbolRect& rect, SymbolPoint start, SymbolPoint end);

// The polygon with the opcode, closed by its first point; scaled points that
// repeat the one before are dropped. A polygon that still has more points
// than one opcode can carry: a FramePoly is written as a run of open
// polygons that join end to start, a PaintPoly is refused (ERR_BAD_FORMAT).
int16_t PutClosedPoly(uint8_t opcode, const SymbolPoint* points, int32_t count,
                      const SymbolRect& bounds);
// FramePoly with the points as they stand (repeats dropped); an over-long
// polyline goes out as a run of FramePolys that join end to start.
int16_t PutOpenPoly(const SymbolPoint* points, int32_t count, const SymbolRect& bounds);

// FramePoly of a closed outline: the points with the first one appended
// when the last differs from it (repeats dropped after that).
int16_t PutOutlinePoly(const SymbolPoint* points, int32_t count, const SymbolRect& bounds);

// The pen state: each writes its opcode only when the value differs from
// the one last written.
int16_t PutPenSize(int16_t width, int16_t height);
int16_t PutForeColor(uint32_t colorref);
int16_t PutBackColor(uint32_t colorref);

// The word four times.
int16_t PutPatternWord(uint16_t word);
// PnPattern with the 8 bytes.
int16_t PutPenPat(const uint8_t pattern[8]);
// PnPattern with the Windows pen style's pattern.
int16_t PutPenStylePattern(uint8_t penStyle);
// PnMode with the transfer mode of the ROP2.
int16_t PutPenMode(int16_t rop2);

// Tables behind the last two.
uint16_t PenStylePatternWord(uint8_t penStyle);
uint16_t TransferModeOfRop2(int16_t rop2);
