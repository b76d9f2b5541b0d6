// The picture model: the drawing objects (symbols) that both conversion
// directions pass from a reader to a writer, and their list.
//
// A Symbol is an in-memory record made zero-filled on the run-time heap
// (RtCalloc). Coordinates are picture units, 16-bit unless said otherwise.
// Every block a symbol points to belongs to that symbol alone; a writer
// that consumes a block frees it and sets the pointer to 0, and
// FreeSymbolList frees whatever is left.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>

// ---- type codes ------------------------------------------------------------

// The index into the writers' dispatch tables. Codes without a kind are
// named "NULL" in SymbolTypeNames and skipped by both writers.
enum SymbolType : uint8_t {
  SYM_ARC = 0,
  SYM_POLYGON_CLOSED = 1,
  SYM_COMPOSITE = 2,
  SYM_ELLIPSE = 3,
  SYM_LABEL = 5,
  SYM_LINE = 6,
  SYM_POLYGON_OPEN = 8,
  SYM_PIE = 9,
  SYM_RECTANGLE = 10,
  SYM_ROUND_RECT = 11,
  SYM_CHORD = 13,
  SYM_CLOCKWISE_ARC = 14,
  SYM_CLOSED_PARABOLA = 15,
  SYM_CLOSED_SPLINE = 16,
  SYM_CLOSED_PATH = 17,
  SYM_OPEN_PARABOLA = 18,
  SYM_OPEN_SPLINE = 19,
  SYM_OPEN_PATH = 20,
  SYM_BITMAP = 22,
  SYM_OPEN_BEZIER = 23,
  SYM_CLOSED_BEZIER = 24,
  SYM_TEXT = 25,
  SYM_VBM = 26,
  SYM_CLIP_PATH = 27,
  SYM_TILED_PATH = 28,
  SYM_CURVE_TEXT = 29,
  SYM_PAINT_RGN = 30,
  SYM_SET_ROP2 = 31,
  SYM_BEGIN_GROUP = 33,
  SYM_END_GROUP = 34,
  SYM_COMMENT = 51,
  SYM_CLIP = 52,
};

constexpr int SYMBOL_TYPE_COUNT = 53;

// Names of the writers' tables, indexed by code ("Arc", "Polygon (closed)",
// ..., "NULL" for a code without a kind).
extern const char* const SymbolTypeNames[SYMBOL_TYPE_COUNT];

// The table's name for a code; "NULL" for codes at or beyond the count.
const char* SymbolTypeName(uint32_t type);

// fillStyle values. The fill kind is fillStyle with its low four bits
// cleared; hatched fills carry the Windows hatch style (0 to 5) in them.
// Other values pass through from the source brush unchanged.
enum : uint8_t {
  FILL_HOLLOW = 0,
  FILL_PATTERN = 16,
  FILL_SOLID = 64,
  FILL_HATCHED = 192,
};

// penStyle of Bitmap and Vbm symbols: where `image` is kept.
enum : uint8_t {
  BITMAP_IN_FILE = 1,    // image: heap copy of a temporary BMP file's path
  BITMAP_IN_MEMORY = 2,  // image: a packed DIB on the heap
};

// ---- the record ------------------------------------------------------------

struct SymbolRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct SymbolPoint {
  int16_t x;
  int16_t y;
};

// Point types (polygons, splines, Bezier curves, PaintRgn).
struct PointGeometry {
  SymbolPoint* points;  // pointCount pairs, owned
  int16_t pointCount;
};

// Closed_parabola and Open_parabola. The three control points (x0, y0, x1,
// y1, x2, y2) sit inline in the twelve bytes where `poly.points` begins.
// ParabolaToPolyline replaces them by a point array: it stores the array
// in `poly.points`, its count in `poly.pointCount` and sets `flattened` to
// 1, in that one step. The rule every piece of code follows:
//   flattened == 0: `control` holds the control points, `poly` is not a
//                   pointer (nothing to free);
//   flattened != 0: `poly.points` / `poly.pointCount` are an owned array
//                   (or 0 once a writer has released it).
// `flattened` lies beyond the bytes `poly` occupies, so storing the array
// never disturbs it.
struct ParabolaGeometry {
  SymbolPoint control[3];
  uint8_t flattened;
};

// Box types (Ellipse, Rectangle, Round Rect).
struct BoxGeometry {
  SymbolRect shapeRect;  // normalised: left <= right, top <= bottom
  int16_t cornerSize;    // Round Rect: the corner diameter
};

// Arc types (Arc, Clockwise_arc, Pie, Chord).
struct ArcGeometry {
  SymbolPoint arcStart;
  SymbolPoint arcEnd;
  SymbolRect arcFrame;  // the ellipse the arc lies on, normalised
};

// Filled shapes. A Closed_path uses this layout as well while a writer
// collects its path polygon: its fill, and the polygon in poly.points /
// poly.pointCount (owned; FreeSymbolList frees what a failed walk left).
struct FilledShape {
  uint8_t fillStyle;   // FILL_*
  uint32_t fillColor;  // COLORREF
  union {
    PointGeometry poly;
    ParabolaGeometry parabola;
    BoxGeometry box;
    ArcGeometry arc;
  };
};

static_assert(offsetof(ParabolaGeometry, control) == 0);
static_assert(sizeof(ParabolaGeometry::control) == 12);
static_assert(sizeof(PointGeometry) <= offsetof(ParabolaGeometry, flattened),
              "storing the flattened array must not touch the flag");

struct LineShape {
  int16_t endX;
  int16_t endY;
  int16_t startX;
  int16_t startY;
};

// One run of text.
struct LabelShape {
  char* text;        // NUL-terminated, owned
  char* faceName;    // NUL-terminated, owned
  int16_t length;    // number of characters
  int16_t height;    // font height
  int16_t width;     // font width
  int16_t angle;     // metafile reader: tenths of a degree; PICT reader: degrees
  uint8_t charSet;   // the font's character set (2 for symbols), else 0
  uint8_t unused[3]; // left 0 by both readers
  int16_t charExtra; // extra spacing per character
  uint8_t alignment; // 0 left, 1 centre, 2 right, plus 8 for bottom-aligned
  uint8_t spacingCount;
  int16_t* spacing;  // spacingCount advance widths, owned
};

// Bitmap and Vbm.
struct BitmapShape {
  void* image;            // BITMAP_IN_FILE: char* path; BITMAP_IN_MEMORY: packed DIB; owned
  SymbolRect sourceRect;  // source area within the image
  int16_t bitCount;
  int16_t rowBytes;       // bytes per row, a multiple of 4
  int16_t planes;
  int16_t height;
  int16_t width;
  int16_t colorCount;     // colour-table entries, 0 for the bit count's default
  uint32_t rasterOp;      // ternary ROP; 0x10000 + colour usage for SetDIBitsToDevice
};

struct Symbol {
  // common head
  uint8_t type;        // SymbolType
  uint8_t penStyle;    // shapes: Windows pen style (5 no pen); Label: face style
                       // bits (1 bold, 2 italic, 4 strikeout, 8 underline);
                       // Bitmap/Vbm: BITMAP_IN_*; SetROP2: the binary ROP
  int16_t originX;
  int16_t originY;
  SymbolRect frame;    // bounding frame; Clip: clip rectangle; Bitmap: destination
  int16_t rotation;    // tenths of a degree; Label: escapement
  int16_t stretchX;    // groups: extent change (scale = w / (w + stretchX))
  int16_t stretchY;
  uint32_t penColor;   // COLORREF; Comment: byte count at extraData;
                       // Bitmap: foreground of one-bit images, 0 for none
  uint8_t* extraData;  // pattern (DIB or 8 hatch bytes) or comment bytes, owned; else 0
  Symbol* next;        // next symbol on this level
  Symbol* children;    // first member of a group, else 0

  // shape data, chosen by type (see SymbolLayoutOf)
  union {
    FilledShape fill;
    LineShape line;
    LabelShape label;
    BitmapShape bitmap;
  };

  // common tail
  uint8_t bkMode;      // pattern fills: 1 transparent, 2 opaque
  uint32_t backColor;  // COLORREF
  int16_t penWidth;
  int16_t pivotX;      // rotation centre
  int16_t pivotY;
  int16_t penHeight;
  int16_t rop2;        // binary ROP in force when drawn
};

// Which part of the shape data a type uses.
enum SymbolLayout : uint8_t {
  LAYOUT_NONE,      // Comment, Clip, SetROP2, BeginGroup, EndGroup, Text, CurveText, "NULL" codes
  LAYOUT_POINTS,    // filled shape, PointGeometry
  LAYOUT_PARABOLA,  // filled shape, ParabolaGeometry
  LAYOUT_BOX,       // filled shape, BoxGeometry
  LAYOUT_ARC,       // filled shape, ArcGeometry
  LAYOUT_LINE,
  LAYOUT_LABEL,
  LAYOUT_BITMAP,    // Bitmap and Vbm
  LAYOUT_GROUP,     // Composite, Closed_path, Open_path, Clip_path, TILED_PATH
};

SymbolLayout SymbolLayoutOf(uint32_t type);

// True for the types with the FilledShape layout (points, parabola, box, arc).
bool IsFilledShape(uint32_t type);

// True for the group types, which hold members through `children`.
bool IsGroupSymbol(uint32_t type);

// ---- the list ----------------------------------------------------------------

// A reader's list: it appends at the tail and hands the head on.
struct SymbolList {
  Symbol* head;
  Symbol* tail;
};

inline void AppendSymbol(SymbolList* list, Symbol* symbol) {
  if (list->tail != nullptr)
    list->tail->next = symbol;
  else
    list->head = symbol;
  list->tail = symbol;
}

// A zero-filled symbol of the given type, or 0 when the heap is exhausted.
// After a failed request global memory is compacted and the request is
// made once more.
Symbol* AllocSymbol(uint8_t type);

// An uninitialised array of count points (count > 0), with the same one
// retry; 0 when count is not positive or the heap is exhausted.
SymbolPoint* AllocPoints(int32_t count);

// Adds the number of symbols in the list to *total: each symbol once, and
// the members of Composite, Closed_path and Open_path, recursively (the
// groups whose members the writers walk). Both writers share it, each
// passing its own progress total.
void CountSymbols(const Symbol* head, int32_t* total);

// Frees every symbol of the list after what it owns, following `next`:
// members of every group type; extraData; the point array of point types,
// of a flattened parabola and the collected polygon of a Closed_path; a
// Label's text, face name and spacing; a Bitmap's or Vbm's image, deleting
// the spooled file first when it is BITMAP_IN_FILE. A null head does nothing.
void FreeSymbolList(Symbol* head);

// Frees a heap block of the converter; a null pointer is ignored.
void FreeBlock(void* block);

// Owners for our own code and tests.
struct SymbolListDeleter {
  void operator()(Symbol* head) const noexcept { FreeSymbolList(head); }
};
using SymbolListOwner = std::unique_ptr<Symbol, SymbolListDeleter>;

struct BlockDeleter {
  void operator()(void* block) const noexcept { FreeBlock(block); }
};

// The group stacks are part of the model.
#include "picture/model/group_stack.h"
