// The PICT reader: reads a version 1 or version 2 PICT picture into the
// picture's symbol list, opcode by opcode through PictOpcodeTable.
//
// Handler contract (every entry of PictOpcodeTable): no arguments; the
// opcode has been read and is in gPictReader.currentOpcode; its data comes
// next in gPictReader.source; the handler consumes exactly that data,
// version 2 pad bytes included (the loop never re-aligns), and returns 0 to
// go on or a converter result code that ends the picture. Handlers read
// through the Pict* helpers below, which give ERR_READ on a short read and
// never move past the end of the data.
#pragma once

#include <stdint.h>

#include "picture/model/symbol.h"

struct Stream;
struct FilterOptions;

// ---- reader state -------------------------------------------------------------

// A point of the reader's state: h (x) and v (y).
struct PictPoint {
  int16_t h;
  int16_t v;
};

// A rectangle as PICT stores it: top, left, bottom, right.
struct PictRect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// One font record of opcode 0x2C.
struct FontNameEntry {
  uint16_t number;
  char name[64];  // NUL-terminated, at most 63 characters
};

// Values of the pattern kinds: the fillStyle codes FILL_HOLLOW (all bytes
// 0), FILL_SOLID (all 0xFF) and FILL_PATTERN (anything else).

// Windows ROP2 codes the reader uses.
enum : uint8_t {
  PICT_R2_NOT = 6,
  PICT_R2_NOTXORPEN = 10,
  PICT_R2_COPYPEN = 13,
};

// The opcode that ends a picture.
inline constexpr uint16_t PICT_OP_END = 0x00FF;

// The reader's state for one picture. InitPictReader gives every field its
// start value (the value in the comment, else 0 / none / clear).
struct PictReaderState {
  // -- source and result (the loop and the header)
  Stream* source;          // the picture's source stream
  SymbolList list;         // the symbols read so far; NewPictSymbol appends
  int32_t pictStart;       // where FindPictStart found the picture (0, 128, 512, 640)
  PictRect picFrame;       // the picture frame: from the header, sized by an extended HeaderOp
  bool sourcePlaced;       // an extended HeaderOp has placed its source rectangle
  PictRect headerFrame;    // with sourcePlaced: the frame as the header gave it
  int32_t sourceWidth;     // with sourcePlaced: the source rectangle's size
  int32_t sourceHeight;
  int16_t pictVersion;     // opcode width in bytes: 1 (start) or 2
  uint16_t currentOpcode;  // the opcode being handled

  // -- pen and fill (state opcodes)
  PictPoint penSize;          // 1, 1
  uint16_t penMode;           // QuickDraw transfer mode of PnMode
  uint8_t currentRop2;        // PICT_R2_COPYPEN
  bool hiddenPen;             // PnMode 23
  uint8_t penStyle;           // Windows pen style of the drawing state; PnPat sets 0
  uint8_t penPattern[8];
  uint16_t penPatternKind;    // FILL_SOLID
  uint8_t fillPattern[8];
  uint16_t fillPatternKind;   // FILL_SOLID
  PictPoint ovalSize;         // corner size of the round-rectangle opcodes
  uint32_t fgColor;           // COLORREF, black
  uint32_t bgColor;           // COLORREF, white 0xFFFFFF
  uint32_t hiliteColor;       // COLORREF, 0
  bool hiliteOn;
  PictPoint originOffset;     // sum of the Origin opcodes; subtracted from every coordinate
  bool clipEmpty;             // the last Clip region had empty bounds

  // -- lines
  PictPoint penLocation;
  bool polylineOpen;  // the list's last symbol is a polyline a LineFrom may extend

  // -- text
  PictPoint textLocation;
  uint16_t textFace;
  uint16_t textMode;
  int16_t textSize;
  int16_t textWidth;
  char* currentFaceName;       // RtMalloc'ed, or 0; face name new Labels copy
  int32_t currentFontNumber;   // -1: none
  FontNameEntry* FontNameList; // RtMalloc'ed array in arrival order, or 0
  int32_t fontNameCount;

  // -- picture comments
  int16_t textAngle;     // degrees counter-clockwise, 0 to 359
  PictPoint textCenter;  // rotation centre offset (h = x, v = y)
  bool textCenterFlag;
  bool textPlaced;
  bool rotateBracket;    // between comments 200 and 201
  bool skipBracket;      // between comments 216 and 217
  bool lineBracket;      // between comments 164 and 163

  // -- shapes
  SymbolRect lastRect;     // last rectangle of the rect, round-rect and oval opcodes (as read)
  SymbolRect lastArcRect;  // last rectangle of the arc opcodes (as read)
  int16_t arcStartAngle;
  int16_t arcSweep;
  Symbol* sameRectSymbol;   // the symbols the Same opcodes change, or 0
  Symbol* sameRRectSymbol;
  Symbol* sameOvalSymbol;
  SymbolRect sameRectBase;  // lastRect less the origin when each remembered symbol was made
  SymbolRect sameRRectBase;
  SymbolRect sameOvalBase;
  bool rectBeforeText;      // no drawing since the last rectangle opcode (TextBackground)

  // -- pixel maps
  bool rowsPacked;
  bool directPixels;
};

// The reader's module state, one picture at a time.
extern PictReaderState gPictReader;

// The converter's picture bounds (left, top, right, bottom): the picture
// frame with right and bottom + 1, set by ReadPictHeader.
extern SymbolRect pictureBounds;

// ---- the opcode table ---------------------------------------------------------

typedef int16_t (*PictOpcodeHandler)();

struct PictOpcodeRow {
  uint16_t opcode;            // the opcode, or the first opcode of a range
  const char* name;           // for identification only
  uint16_t length;            // fixed data length, read only by OpSkipFixed
  PictOpcodeHandler handler;  // 0 in the terminating row
};

// 176 rows and a terminating row. Rows 0 to 0xA2 are the opcodes 0 to 0xA2
// in order; the 13 rows after them stand for ranges (FindOpcodeRow).
inline constexpr int PICT_OPCODE_ROWS = 176;
extern const PictOpcodeRow PictOpcodeTable[PICT_OPCODE_ROWS + 1];

// The row that handles the opcode, or -1.
int FindOpcodeRow(uint16_t opcode);

// ---- the reader ---------------------------------------------------------------

// Whether the source holds a PICT picture: 1 with *start set to its offset
// (0, 128, 512 or 640), else 0. May set OPT_NO_PICT_PREAMBLE in gOptions
// (kept when the picture is found without a preamble).
int FindPictStart(Stream* source, int32_t* start);

// Reads the picture from `source` into a symbol list whose head goes to
// *head on every path (the caller frees it with FreeSymbolList). ReadPict
// runs FindPictStart itself (no picture: ERR_BAD_FORMAT) and keeps the start
// in gPictReader.pictStart. Returns 0 or a result code.
int16_t ReadPict(Stream* source, Symbol** head);

// Reset of the state for a new picture (the list is not freed: ReadPict
// hands it over). Frees nothing; FreePictReaderState releases the face name
// and the font list.
void InitPictReader();
void FreePictReaderState();

// The header (preamble, picSize, picFrame) and the opcode loop; both work
// on gPictReader.source.
int16_t ReadPictHeader();
int16_t ReadPictOpcodes();

// A picture with the extended header was read in its source rectangle's
// units, the source's top left on the frame's: brings every symbol of the
// list to the frame's size (when the two sizes differ) and the picture
// frame and bounds back to the header's. Nothing for other pictures.
void MapSourceToFrame();

// Reports progress for the stream's position when a progress hook is set
// and the value differs from the one last reported. 0 or the hook's answer.
int16_t ReportPictProgress();

// ---- source helpers shared by all handlers --------------------------------------
// Each reads from gPictReader.source; 0, or ERR_READ when the data ends
// first (the position is then at the end of the data). Multi-byte values are
// big-endian in the picture and returned in host order.

int16_t PictRead(void* buffer, int32_t count);
int16_t PictReadByte(uint8_t* value);
int16_t PictReadWord(uint16_t* value);
int16_t PictReadShort(int16_t* value);
int16_t PictReadLong(uint32_t* value);
// Steps over count bytes: 0, or ERR_READ when fewer are left (the position
// is then at the end of the data).
int16_t PictSkip(uint32_t count);
// Bytes left from the position to the end of the data.
uint32_t PictBytesLeft();
// A data length rounded up to even in version 2 (unchanged in version 1).
inline uint64_t PictPadded(uint64_t length) {
  return (gPictReader.pictVersion == 2 && (length & 1) != 0) ? length + 1 : length;
}

// Reads a rectangle (top, left, bottom, right). 0 or ERR_READ; on a short
// read the words already read are stored and the rest keep their values.
int16_t ReadPictRect(PictRect* rect);

// ---- drawing state routines ------------------------------------------------------

// Appends a zero-filled symbol to gPictReader.list (it becomes list.tail).
// 0 or ERR_NO_MEMORY.
int16_t NewPictSymbol();

// Classic QuickDraw colour value in, COLORREF out (one cell).
void QuickDrawColor(uint32_t* value);
// Label face style bits of a QuickDraw face byte.
uint8_t FaceToStyle(uint16_t face);
// Outline colour and pen style of a framed shape or a line.
int16_t PenAttributes(uint32_t* color, uint8_t* penStyle);
// Fill of a painted shape (pen pattern and pen mode), of a filled shape
// (fill pattern); may attach a pattern DIB to S. 0 or ERR_NO_MEMORY.
int16_t PaintAttributes(uint32_t* color, uint8_t* fillStyle, Symbol* s);
int16_t FillAttributes(uint32_t* color, uint8_t* fillStyle, Symbol* s);
// The 80-byte 8 x 8 pattern DIB into S.extraData (replacing one it holds).
int16_t AttachPatternDib(Symbol* s, const uint8_t pattern[8]);
// Colour of text in the current text mode.
void TextColorForMode(uint32_t* color);
// Background of text in an inverting text mode; the text opcodes call it
// first. 0 or a result code.
int16_t TextBackground();
// Mac Roman to Windows in place over n bytes, then a 0 at text[n].
void MacToWinChars(char* text, int32_t n);
extern const uint8_t MacToWinCharTable[128];
// The point at a QuickDraw angle on the ellipse with the centre and radii.
void PointOnArc(int32_t centreH, int32_t centreV, int32_t radiusH, int32_t radiusV,
                int32_t angle, int32_t* h, int32_t* v);
// A heap copy (RtMalloc) of the text, or 0 for 0 or when memory runs out.
char* CopyHeapString(const char* text);

// ---- handlers --------------------------------------------------------------------
// Shapes (pict_read_shapes.cpp, pict_read_arcs.cpp, pict_read_polys.cpp).
int16_t OpFrameRect();
int16_t OpPaintRect();
int16_t OpEraseRect();
int16_t OpInvertRect();
int16_t OpFillRect();
int16_t OpFrameSameRect();
int16_t OpPaintSameRect();
int16_t OpFillSameRect();
int16_t OpFrameRoundRect();
int16_t OpPaintRoundRect();
int16_t OpFillRoundRect();
int16_t OpFrameSameRRect();
int16_t OpPaintSameRRect();
int16_t OpFillSameRRect();
int16_t OpFrameOval();
int16_t OpPaintOval();
int16_t OpEraseOval();
int16_t OpFillOval();
int16_t OpFrameSameOval();
int16_t OpPaintSameOval();
int16_t OpFillSameOval();
int16_t OpFrameArc();
int16_t OpPaintArc();
int16_t OpFillArc();
int16_t OpEraseArc();
int16_t OpFrameSameArc();
int16_t OpPaintSameArc();
int16_t OpEraseSameArc();
int16_t OpFillSameArc();
int16_t OpFramePoly();
int16_t OpPaintPoly();
int16_t OpErasePoly();
int16_t OpFillPoly();
int16_t OpPaintRgn();

// Picture comments (pict_read_comments.cpp).
int16_t OpShortComment();
int16_t OpLongComment();

// State, line and skip opcodes (pict_read_state_ops.cpp).
int16_t OpSkipFixed();
int16_t OpSkipWordLength();
int16_t OpSkipRegion();
int16_t OpSkipLongLength();
int16_t OpSkipByOpcode();
int16_t OpHeaderOp();
int16_t OpVersion();
int16_t OpClip();
int16_t OpTxFont();
int16_t OpTxFace();
int16_t OpTxMode();
int16_t OpPnSize();
int16_t OpPnMode();
int16_t OpPnPattern();
int16_t OpFillPattern();
int16_t OpOvalSize();
int16_t OpOrigin();
int16_t OpTxSize();
int16_t OpFgColor();
int16_t OpBkColor();
int16_t OpPixPat();
int16_t OpRGBFgColor();
int16_t OpRGBBkColor();
int16_t OpHiliteMode();
int16_t OpHiliteColor();
int16_t OpDefHilite();
int16_t OpOpColor();
int16_t OpLine();
int16_t OpLineFrom();
int16_t OpShortline();
int16_t OpShortlineFrom();
// Gives the pixel maps' bit-map record the picture frame as its bounds;
// called once per picture by ReadPictHeader.
void InitBitMapRecord(int16_t top, int16_t left, int16_t bottom, int16_t right);

// Text opcodes and the font-name record (pict_read_text.cpp).
int16_t OpLongText();
int16_t OpDHText();
int16_t OpDVText();
int16_t OpDHDVText();
int16_t OpFontName();

// Pixel maps (pict_read_pixmap.cpp).
int16_t OpBitsRect();
int16_t OpDirectBitsRect();
int16_t OpDirectBitsRgn();
