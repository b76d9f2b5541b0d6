// The symbol writers of the PICT writer: SymbolToPictTable, indexed by the
// symbol's type, and the handlers that turn each kind of symbol into PICT
// opcodes. Handlers change the symbols they write (pens divided, shapes
// turned into polygons, point arrays, texts and comment bytes released).
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

typedef int16_t (*PictSymbolWriter)(Symbol* symbol);

struct PictSymbolRow {
  const char* name;          // the type's name
  uint16_t typeCode;         // as stored; the walk indexes by the symbol's type
  uint32_t reserved;         // always 0
  PictSymbolWriter handler;  // 0 only in the closing row
};

// 53 rows (types 0 to 52) and a closing row {"", 0, 0, 0}.
extern const PictSymbolRow SymbolToPictTable[SYMBOL_TYPE_COUNT + 1];

// Windows hatch styles 0 to 5 as QuickDraw patterns; a style above 5 takes
// row 5.
extern const uint8_t HatchPatternTable[6][8];

// Sets the colours and the pen pattern of a pattern or hatch fill: the
// pattern's 1 bits show the symbol's background colour, its 0 bits `back`.
// A pattern DIB is used only when it is a one-bit DIB of at least 8 rows
// whose block holds every byte read; any other pattern (or none) paints
// solid in `back`.
int16_t PutFillPattern(Symbol* symbol, uint32_t back);

// Writes the polygon collected for a Closed_path and releases it.
int16_t FlushPathPolygon(Symbol* path);

// The handlers.
int16_t PictWriteArc(Symbol* s);
int16_t PictWritePolygon(Symbol* s);
int16_t PictWriteComposite(Symbol* s);
int16_t PictWriteEllipse(Symbol* s);
int16_t PictWriteNull(Symbol* s);
int16_t PictWriteLabel(Symbol* s);
int16_t PictWriteLine(Symbol* s);
int16_t PictWritePolyline(Symbol* s);
int16_t PictWritePie(Symbol* s);
int16_t PictWriteRectangle(Symbol* s);
int16_t PictWriteRoundRect(Symbol* s);
int16_t PictWriteChord(Symbol* s);
int16_t PictWriteParabola(Symbol* s);
int16_t PictWriteSpline(Symbol* s);
int16_t PictWritePath(Symbol* s);
int16_t PictWriteBezier(Symbol* s);
int16_t PictWriteText(Symbol* s);
int16_t PictWriteBeginGroup(Symbol* s);
int16_t PictWriteEndGroup(Symbol* s);
int16_t PictWriteComment(Symbol* s);
int16_t PictWriteClip(Symbol* s);
