// The metafile reader's drawing state: the record being handled, the list
// being built, the window mapping, the object table, the saved states and
// the selected pen, brush, font and palette. One conversion at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "picture/model/conversion_note.h"
#include "picture/model/symbol.h"
#include "picture/model/wmf_format.h"
#include "picture/wmf_reader/wmf_reader.h"

struct Stream;

// ---- objects -------------------------------------------------------------

// ObjectSlot kinds.
enum : int16_t {
  OBJ_PEN = 0,
  OBJ_BRUSH = 1,
  OBJ_FONT = 2,
  OBJ_PALETTE = 3,
  OBJ_REGION = 4,
  OBJ_NEW = 9,
};

// A brush owns its pattern DIB (styles 3 and 5): every holder (object slot,
// selected brush, saved state) has its own copy, so deleting one never
// leaves another pointing at freed memory.
struct WmfBrush {
  int32_t style;
  uint32_t color;
  int32_t hatch;          // style 2: the hatch style
  uint8_t* pattern;       // styles 3 and 5: packed DIB, owned, or 0
  uint32_t patternSize;   // bytes at pattern
};

// A palette object: version (u16), entry count (u16), then 4-byte entries,
// kept as those bytes.
constexpr uint32_t WMF_PALETTE_HEAD = 4;
constexpr uint32_t WMF_PALETTE_MIN_COPY = 1028;

// A region's slot holds this marker: the slot stays taken until DeleteObject.
struct WmfRegion {
  uint8_t unused;
};

struct ObjectSlot {
  int16_t kind;    // OBJ_*
  void* data;      // the object's record, owned; 0 = free slot
};

// The object table: the slots in an array (a slot's position is its object
// index, so a record finds its object at once), and a heap of the indices
// freed below the last slot, smallest on top, so that the first free slot is
// found without a walk. Trailing free slots are dropped; heap entries that
// no longer name a free slot are discarded when they come to the top.
struct ObjectTable {
  ObjectSlot* slots;
  uint32_t count;
  uint32_t capacity;
  uint32_t* freeIndices;  // a binary min-heap
  uint32_t freeCount;
  uint32_t freeCapacity;
};

// ---- saved states --------------------------------------------------------

struct WmfSavedState {
  WmfPen pen;
  WmfBrush brush;        // pattern: an own copy
  WmfLogFont font;
  bool fontSelected;
  uint8_t* palette;      // copy of the current palette, or 0
  int16_t rop2;
  int16_t bkMode;
  uint32_t patternColor;
  uint32_t backColor;
  int32_t clipLeft, clipTop, clipWidth, clipHeight;
  int16_t winExtX, winExtY, winOrgX, winOrgY;
  WmfSavedState* previous;
};

// ---- the reader's state --------------------------------------------------

struct WmfStandardHeader {
  uint16_t type;
  uint16_t headerSize;  // words
  uint16_t version;
  uint32_t fileSize;    // words
  uint16_t objectCount;
  uint32_t maxRecord;   // words
  uint16_t paramCount;
};

struct WmfReaderState {
  // input
  Stream* source;
  ConversionNote note;  // what was wrong with the record that failed
  int32_t startPosition;
  int32_t endPosition;
  int16_t status;

  // the record being handled
  uint8_t* params;          // parameter bytes, one zero byte behind them
  uint32_t paramCapacity;
  uint32_t paramLength;
  uint32_t cursor;          // next parameter byte
  uint32_t recordSize;      // words
  uint16_t recordFunction;

  // the list
  Symbol* head;
  Symbol* tail;             // the current symbol that the handlers fill in
  bool firstSymbol;

  WmfStandardHeader header;

  // current window, restored by RestoreDC
  int16_t winOrgX, winOrgY;
  int16_t winExtX, winExtY;
  int32_t windowExtCount;
  int32_t windowOrgCount;
  bool extentSeen;

  int32_t clipLeft, clipTop, clipWidth, clipHeight;
  int16_t curX, curY;

  // pen, and what every new symbol is stamped with
  WmfPen pen;
  uint8_t penStyle;
  int16_t penWidth;
  int16_t penHeight;
  uint32_t penColor;

  // brush and the fill it gives
  WmfBrush brush;
  uint8_t fillKind;
  uint32_t fillColor;

  uint32_t textColor;
  uint32_t patternColor;
  uint32_t backColor;
  int16_t bkMode;
  int16_t rop2;
  int16_t polyFillMode;

  // font
  WmfLogFont font;
  bool fontSelected;
  char* faceName;           // heap copy, or 0
  int16_t fontHeight;
  int16_t fontWidth;
  int16_t fontEscapement;
  uint8_t faceStyle;

  // text layout
  uint8_t alignment;
  bool updateCurrentPosition;
  int16_t charExtra;
  int16_t mapMode;

  ObjectTable objects;
  WmfSavedState* saved;
  uint8_t* palette;         // current palette copy, or 0
  uint32_t paletteCapacity;

  int32_t lastProgress;     // -1 until a value was reported
};

extern WmfReaderState gWmf;

// The face that text uses while no font has been selected.
extern const char kWmfDefaultFace[];

// ---- lifecycle -----------------------------------------------------------

// Resets every field of the reader's state (and the placeable copy, the
// picture window, frame, orientation and pen divisor) for a new conversion.
void InitWmfReader();
// Frees the parameter buffer, the palette copy and the face name.
void FreeWmfReaderState();
// Releases the object table, the saved states and the selected brush's
// pattern: the work of the end record, also run after a failed read.
void ReleaseWmfObjects();

// ---- symbols -------------------------------------------------------------

// Appends a zeroed symbol at the tail, stamped with the current pen style,
// colours, pen size and raster operation. 0 or ERR_NO_MEMORY.
int16_t NewWmfSymbol();
// NewWmfSymbol, the new symbol given its type; *out is the symbol (null
// after a failure).
int16_t NewWmfSymbolOfType(uint8_t type, Symbol** out);

// Stamps the current fill on a filled shape: style and colour, and for a
// pattern fill the pattern colour, background mode and a copy of the brush's
// pattern DIB. `arcRecord` also treats fill kind 128 as a pattern.
int16_t ApplyWmfFill(Symbol* symbol, bool arcRecord);
// Whether a pattern brush of the style and colour usage (as its create
// record gives them; a brush holds the usage as its colour) paints with its
// DIB's own colours (a DIB pattern whose colour table holds colours),
// rather than the text and background colours as a bitmap pattern does.
bool PatternKeepsItsColours(int32_t style, uint32_t usage);
// A copy of the selected brush's pattern DIB into the symbol's extraData.
// A brush without a DIB leaves extraData 0 (the shape draws without the
// pattern). 0 or ERR_NO_MEMORY.
int16_t CopyPatternDib(Symbol* symbol);

// ---- objects -------------------------------------------------------------

// The first free slot (the caller sets its kind and data), or a new one at
// the end; 0 when memory runs out. The slot stays valid until the next call.
ObjectSlot* AddObjectSlot();
// The slot at the index, or 0 beyond the table.
ObjectSlot* FindObjectSlot(uint32_t index);
// Frees the slot's record; free slots at the end of the table go.
void DeleteObjectSlot(uint32_t index);
int16_t SelectWmfObject(int16_t kind, const void* record);

// Frees what a brush record owns (its pattern) and clears it.
void ReleaseBrush(WmfBrush* brush);
// Frees a saved state with the copies it owns.
void FreeSavedState(WmfSavedState* state);
// Makes *to a copy of *from with its own pattern. 0 or ERR_NO_MEMORY (then
// *to has no pattern).
int16_t CopyBrush(WmfBrush* to, const WmfBrush* from);

// ---- parameters ----------------------------------------------------------

// Bytes of the current record's parameters not yet taken.
inline uint32_t ParamBytesLeft() {
  return gWmf.cursor < gWmf.paramLength ? gWmf.paramLength - gWmf.cursor : 0;
}
inline bool HaveParams(uint32_t bytes) { return ParamBytesLeft() >= bytes; }
// The next parameter; 0 once the parameters are used up (never a byte
// beyond them).
uint16_t NextParamU16();
inline int16_t NextParam16() { return static_cast<int16_t>(NextParamU16()); }
uint32_t NextParam32();
// The next four parameters as a rectangle, in the order the box records
// give theirs: bottom, right, top, left.
WmfRect NextParamRect();
// The next n parameter bytes, or 0 when fewer are left.
const uint8_t* NextParamBytes(uint32_t n);

// ---- mapping -------------------------------------------------------------

enum WmfAxis { WMF_AXIS_X = 0, WMF_AXIS_Y = 1 };

// Window to picture coordinates, in place; each side cut to 16 bits.
void MapWmfRect(WmfRect* rect);
// A size on one axis.
int16_t MapWmfCoord(int16_t value, WmfAxis axis);
// Whether a SetWindowExt or SetWindowOrg has switched the mapping on.
inline bool WmfMappingActive() { return gWmf.windowExtCount > 0 || gWmf.windowOrgCount > 0; }
// The mapping where active; identity before that.
void MapIfActive(WmfRect* rect);
int16_t MapCoordIfActive(int16_t value, WmfAxis axis);

// Normalises a rectangle: left <= right, top <= bottom.
void NormaliseRect(WmfRect* rect);
SymbolRect ToSymbolRect(const WmfRect& rect);
