// The metafile writer: turns a symbol list into a Windows metafile (with its
// placeable header unless the options ask for none) on a stream. The driver
// writes the headers and the opening records, walks the symbols through
// SymbolToWmfTable, closes the file and patches sizes, bounding box,
// checksum and window records into the header. One conversion at a time:
// the state is module-global.
//
// The metafile's object table is kept at seven slots; a player puts each new
// object into the lowest free slot, so replacing the pen is: select the stock
// pen (3), delete slot 0, create the new pen (it lands in 0), select 0.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "picture/model/symbol.h"
#include "picture/model/wmf_format.h"

struct Stream;

// ---- object slots ----------------------------------------------------------
enum : uint16_t {
  WMF_SLOT_PEN = 0,
  WMF_SLOT_BRUSH = 1,
  WMF_SLOT_FONT = 2,
  WMF_SLOT_STOCK_PEN = 3,
  WMF_SLOT_STOCK_BRUSH = 4,
  WMF_SLOT_STOCK_FONT = 5,
  WMF_SLOT_PALETTE = 6,
};

// ---- the writer's drawing objects -------------------------------------------
// The pen and font are the metafile's records (wmf_format.h); the brush is
// the writer's own.
struct WmfWriterBrush {
  int32_t style;     // BRUSH_*: 0 solid, 1 null, 2 hatched, 3 pattern, 5 DIB pattern
  uint32_t color;
  uintptr_t hatch;   // hatch style, or the pattern DIB's address for style 5
};

struct WmfWriterState {
  int16_t status;           // the first non-zero step result ends the write
  Stream* stream;           // the destination
  int32_t headerOffset;     // 22 with the placeable header, 0 without
  uint32_t largestRecord;   // words
  uint16_t objectCount;     // 6, or 7 once a bitmap palette was written
  int32_t windowOrgPos;     // stream positions of the placeholder window records
  int32_t windowExtPos;
  int16_t boundsStarted;    // 0 until the first symbol sets the bounds
  int16_t clipSeen;         // 1 once a Clip was written: only Clips grow the bounds
  int16_t clipScoped;       // 1 while a Clip's SaveDC scope is open
  int16_t currentRop2;      // the raster operation last set (13 after the header)
  WmfPen pen;               // slot 0
  WmfWriterBrush brush;     // slot 1
  WmfLogFont font;          // slot 2
  WmfPen savedPen;          // the one-level snapshot of EmitSaveDC
  WmfWriterBrush savedBrush;
  WmfLogFont savedFont;
  int16_t trueTypeOn;       // IsTrueTypeEnabled, taken at the end of the header
  int16_t lastProgress;     // kept from one conversion to the next
};

extern WmfWriterState gWmfWriter;

// The writer's bounding box is the PICT reader's `pictureBounds`
// (pict_reader.h): the reader sets them to the picture frame, the writer
// replaces them by the box of what it draws as soon as the first symbol
// counts, and writes them into the placeable header and the window records.

// ---- the dispatch table -------------------------------------------------------
typedef int16_t (*WmfSymbolWriter)(Symbol* s);

struct WmfSymbolRow {
  const char* name;  // the type's name; 0 in the closing row
  uint16_t type;     // equal to the row's index
  WmfSymbolWriter handler;
};

// 53 rows indexed by the symbol type, then an all-zero row.
extern const WmfSymbolRow SymbolToWmfTable[SYMBOL_TYPE_COUNT + 1];

// ---- the driver -----------------------------------------------------------------

// Writes the whole metafile of the list; 0 or a result code (or the answer
// of a progress hook that stopped the walk).
int16_t WriteWmf(Stream* destination, Symbol* root);

// The headers and the opening records (withWindowRecords 0 leaves out the
// placeholder window records); parameterCount's low byte goes into the
// header's last word. 0 or a result code.
int16_t WriteWmfHeader(int16_t withWindowRecords, int16_t parameterCount);

// The 22-byte placeable header with its first-written values. 0 or ERR_WRITE.
int16_t WritePlaceableHeader(Stream* stream);

// Walks one level of symbols and, recursively, the groups in it.
int16_t WriteWmfSymbols(Symbol* first);

// Closing records, end record and the header fix-ups.
int16_t FinishWmf(int16_t withWindowRecords);

// RestoreDC and the six DeleteObject records that close the file.
int16_t ReleaseWmfWriterObjects();

// The XOR of the ten 16-bit words at the start of a 22-byte placeable header.
uint16_t PlaceableChecksum(const uint8_t header[WMF_PLACEABLE_SIZE]);

// The default pen, brush and font of the header.
WmfPen DefaultWmfPen();
WmfWriterBrush DefaultWmfBrush();
WmfLogFont DefaultWmfFont();

// A handler that writes nothing.
int16_t WmfWriteNull(Symbol* s);

// ---- symbol handlers ------------------------------------------------------------
// Bitmaps and comments (wmf_write_bitmap.cpp).
int16_t WmfWriteBitmap(Symbol* s);
int16_t WmfWriteComment(Symbol* s);

// Labels and face substitution (wmf_text.cpp).
int16_t WmfWriteLabel(Symbol* s);
int16_t EmitTextOut(Symbol* s);
// Fills out (32 bytes, always terminated) with the face to write and its
// pitch and family.
void MapFaceName(const char* face, uint8_t* pitchAndFamily, char out[WMF_FACE_SIZE], int16_t trueType);
// 0, or the TrueType switch of the profile from Windows 3.1 on.
int16_t IsTrueTypeEnabled();
void ScaleTextPoint(SymbolPoint* p);
void ScaleLabelFrame(SymbolRect* f);

// Shapes, groups, paths, clipping (wmf_shapes.cpp).
int16_t WmfWriteArc(Symbol* s);
int16_t WmfWritePolygon(Symbol* s);
int16_t WmfWriteComposite(Symbol* s);
int16_t WmfWriteEllipse(Symbol* s);
int16_t WmfWriteLine(Symbol* s);
int16_t WmfWritePolyline(Symbol* s);
int16_t WmfWritePie(Symbol* s);
int16_t WmfWriteRectangle(Symbol* s);
int16_t WmfWriteRoundRect(Symbol* s);
int16_t WmfWriteChord(Symbol* s);
int16_t WmfWriteParabola(Symbol* s);
int16_t WmfWriteSpline(Symbol* s);
int16_t WmfWritePath(Symbol* s);
int16_t WmfWriteBezier(Symbol* s);
int16_t WmfWritePaintRgn(Symbol* s);
int16_t WmfWriteSetROP2(Symbol* s);
int16_t WmfWriteClip(Symbol* s);
void SelectWmfPen(const Symbol* s);
void SelectWmfBrush(uint32_t fillColor, uint8_t fillStyle, const Symbol* s);
int16_t FlushWmfPathPolygon(Symbol* path);
// Closes the SaveDC scope of the last Clip, if one is open. 0 or ERR_WRITE.
int16_t CloseWmfClipScope();
