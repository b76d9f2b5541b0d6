// The metafile reader's record table and its handlers. A handler takes its
// record's parameters from the parameter buffer (wmf_state.h), changes the
// drawing state or appends symbols, and returns 0 to go on or the code that
// ends the conversion.
#pragma once

#include <stdint.h>

typedef int16_t (*WmfRecordHandler)();

struct WmfRecordRow {
  const char* name;          // the record's name; "" closes the table
  uint16_t function;         // the record's function number
  WmfRecordHandler handler;  // 0 in the closing row
};

// 65 rows and the closing row, searched from the first.
constexpr int WMF_RECORD_ROWS = 65;
extern const WmfRecordRow WmfRecordTable[WMF_RECORD_ROWS + 1];

// The first row carrying `function`, or 0.
const WmfRecordRow* FindWmfRecordRow(uint16_t function);

// The end record: releases the object table and the saved states.
int16_t MetaEOFwmf();

// State records (wmf_records_state.cpp).
int16_t MetaSetBkColor();
int16_t MetaSetBkMode();
int16_t MetaSetMapMode();
int16_t MetaSetPolyFillMode();
int16_t MetaSetROP2();
int16_t MetaSetTextColor();
int16_t MetaSetTextCharExtra();
int16_t MetaSetTextAlign();
int16_t MetaSetTextJustification();
int16_t MetaMoveTo();
int16_t MetaSetWindowExt();
int16_t MetaSetWindowOrg();
int16_t MetaAnimatePalette();
int16_t MetaSetPaletteEntries();

// Object records (wmf_records_objects.cpp).
int16_t MetaCreatePenIndirect();
int16_t MetaCreateBrushIndirect();
int16_t MetaCreateFontIndirect();
int16_t MetaCreatePalette();
int16_t MetaCreateRegion();
int16_t MetaDeleteObject();
int16_t MetaSelectObject();
int16_t MetaSelectPalette();

// Shape and line records (wmf_records_shapes.cpp).
int16_t MetaRectangle();
int16_t MetaEllipse();
int16_t MetaRoundRect();
int16_t MetaPatBlt();
// A box drawn without an outline, as PatBlt and the brush-only blits give
// it: reads the raster operation, `sourceWords` words of the source's place
// (the blits'), then height, width, y and x, and fills (x, y) to one past
// (x + width, y + height), in window units, as the operation says: with
// the brush, black, white, or (an operation that keeps the destination)
// not at all. 0 or ERR_NO_MEMORY.
int16_t BrushFilledBoxRecord(int sourceWords);
int16_t MetaArc();
int16_t MetaPie();
int16_t MetaChord();
int16_t MetaPolyline();
int16_t MetaPolygon();
int16_t MetaPolyPolygon();
int16_t MetaLineTo();

// Text records (wmf_records_text.cpp).
int16_t MetaTextOut();
int16_t MetaExtTextOut();
int16_t MetaDrawText();

// Clipping, saved states and comments (wmf_records_clip.cpp).
int16_t MetaIntersectClipRect();
int16_t MetaSaveDC();
int16_t MetaRestoreDC();
int16_t MetaEscape();

// Bitmap records and pattern brushes (wmf_bitmaps.cpp, wmf_patterns.cpp).
int16_t MetaBitBlt();
int16_t MetaDibBitBlt();
int16_t MetaSetDIBitsToDevice();
int16_t MetaDibStretchBlt();
int16_t MetaStretchDiBits();
int16_t MetaCreateDIBPatternBrush();
int16_t MetaCreatePatternBrush();
