// The metafile writer's record emitters. Each writes one record (size in
// words, function, parameters in the reverse order of the drawing call's
// arguments, all little-endian) to gWmfWriter.stream, raises
// gWmfWriter.largestRecord, and returns 0 or ERR_WRITE when the stream takes
// nothing. The body writers return ERR_NO_MEMORY for a failed write, and the
// create emitters pass that on.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"
#include "picture/wmf_writer/wmf_writer.h"

struct WmfRecordSizeRow {
  const char* name;   // "" in the closing row
  uint16_t function;
  uint16_t words;     // 0: variable
};

inline constexpr int WMF_RECORD_SIZE_ROWS = 65;
extern const WmfRecordSizeRow WmfRecordSizeTable[WMF_RECORD_SIZE_ROWS + 1];

// The size of the first row with the function (sign-extended), 0 when none.
int32_t WmfRecordWords(uint16_t function);

// Record functions the writer uses.
enum : uint16_t {
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_SETBKMODE = 0x0102,
  META_SETROP2 = 0x0104,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_CREATEDIBPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_TEXTOUT = 0x0521,
  META_ESCAPE = 0x0626,
  META_ROUNDRECT = 0x061C,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_STRETCHDIB = 0x0F43,
};

// The most points one Polyline or Polygon record carries.
inline constexpr int32_t WMF_MAX_RECORD_POINTS = 32767;

// ---- low-level writing ----------------------------------------------------------
// Raises largestRecord to words when larger.
void NoteRecordWords(uint32_t words);
// Writes bytes to the destination: 0 or ERR_WRITE.
int16_t WmfWriteBytes(const void* bytes, int32_t count);
// Size dword and function word (largestRecord raised first).
int16_t WmfRecordHeader(uint32_t words, uint16_t function);
// Parameter words, each the low 16 bits of a value, in one write.
int16_t WmfWriteWords(const int32_t* values, int32_t count);
// A whole record of 16-bit parameters: size 3 + count.
int16_t EmitWordRecord(uint16_t function, const int32_t* values, int32_t count);
// Polyline or Polygon of count points, as x, y pairs. A run longer than a
// record can count is split into records of at most 32767 points that share
// their end points, so no count wraps. A count of 0 or less writes nothing.
int16_t EmitPolyRecord(uint16_t function, const SymbolPoint* points, int32_t count);

// ---- bodies ------------------------------------------------------------------
int16_t WriteLogBrushBody(int32_t style, uint32_t color, uintptr_t hatch);
int16_t WriteLogPenBody(int32_t style, int32_t width, int32_t height, uint32_t color);
int16_t WriteLogFontBody(const WmfLogFont& font);

// ---- emitters ------------------------------------------------------------------
int16_t EmitSelectObject(uint16_t slot);
int16_t EmitDeleteObject(uint16_t slot);
int16_t EmitSetBkColor(uint32_t color);
int16_t EmitSetBkMode(int16_t mode);
int16_t EmitSetTextColor(uint32_t color);
int16_t EmitSetTextAlign(uint8_t alignment);
// The text-alignment flags written for a Label alignment code.
uint16_t WmfTextAlignFlags(uint8_t alignment);
int16_t EmitSetWindowOrg(int32_t x, int32_t y);
int16_t EmitSetWindowExt(int32_t x, int32_t y);
int16_t EmitCreateBrushIndirect(int32_t style, uint32_t color, uintptr_t hatch, uint16_t slot);
int16_t EmitCreateFontIndirect(const WmfLogFont& font, uint16_t slot);
int16_t EmitCreatePenIndirect(int32_t style, int32_t width, int32_t height, uint32_t color,
                              uint16_t slot);
// The palette of the bitmap being written (CurrentDib's colour table).
int16_t EmitCreatePalette(uint16_t slot);
int16_t EmitSelectPalette(uint16_t slot);
int16_t EmitRealizePalette();
// dib: a packed DIB (40-byte info header, colour table, pixels). A
// two-colour DIB takes twoColours (what its 0 bits and its 1 bits paint)
// in place of its own table when they are given.
int16_t EmitCreateDIBPatternBrush(const uint8_t* dib, const uint32_t* twoColours, uint16_t slot);
int16_t EmitSetStretchBltMode();
int16_t EmitSetROP2(int16_t mode);
// SaveDC also snapshots the current pen, brush and font; RestoreDC puts the
// snapshot back (one level).
int16_t EmitSaveDC();
int16_t EmitRestoreDC(int16_t n);
int16_t EmitMoveTo(int32_t x, int32_t y);
int16_t EmitLineTo(int32_t x, int32_t y);
// SelectObject (slot + offset), then DeleteObject (slot).
int16_t EmitSelectAndDelete(uint16_t slot, uint16_t offset);
