// The metafile reader's state and what a read leaves behind: their reset and
// release, the parameter cursor, and the making of symbols stamped with the
// current drawing state.
#include "picture/wmf_reader/wmf_state.h"

#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/curves/transform.h"

WmfReaderState gWmf;

// What a read leaves for the PICT writer and the transforms (wmf_reader.h).
WmfRect pictureFrame;
WmfPlaceableHeader placeableHeader;
WmfPoint windowOrg;
WmfPoint windowExt;
int16_t penDivisor = 1;

// Text drawn before any font is selected takes the device's own font.
const char kWmfDefaultFace[] = "System";

void InitWmfReader() {
  gWmf = WmfReaderState{};
  gWmf.firstSymbol = true;

  pictureFrame = {0, 0, 32767, 32767};
  gOrientation = 0;
  gGroupScaling = 0;
  placeableHeader = WmfPlaceableHeader{};
  placeableHeader.right = 720;
  placeableHeader.bottom = 570;
  placeableHeader.unitsPerInch = 72;
  windowOrg = {0, 0};
  windowExt = {0, 0};
  penDivisor = 1;

  gWmf.pen = {0, 1, 1, 0};
  gWmf.penStyle = 5;  // no outline until a pen is selected
  gWmf.brush.style = BRUSH_SOLID;
  gWmf.brush.color = 0xFFFFFF;
  gWmf.fillKind = FILL_HOLLOW;
  gWmf.fillColor = 0xFFFFFF;
  gWmf.textColor = 0;
  gWmf.patternColor = 0xFFFFFF;
  gWmf.backColor = 0xFFFFFF;
  gWmf.polyFillMode = 2;
  gWmf.lastProgress = -1;

  CurrentDib = CurrentDibState{};
}

void FreeWmfReaderState() {
  RtFree(gWmf.params);
  gWmf.params = nullptr;
  gWmf.paramCapacity = 0;
  gWmf.paramLength = 0;
  RtFree(gWmf.palette);
  gWmf.palette = nullptr;
  gWmf.paletteCapacity = 0;
  RtFree(gWmf.faceName);
  gWmf.faceName = nullptr;
}

int16_t NewWmfSymbol() {
  Symbol* symbol = AllocSymbol(0);
  if (symbol == nullptr) return ReportError(ERR_NO_MEMORY);
  if (gWmf.firstSymbol || gWmf.tail == nullptr) {
    gWmf.head = symbol;
    gWmf.firstSymbol = false;
  } else {
    gWmf.tail->next = symbol;
  }
  gWmf.tail = symbol;
  symbol->penStyle = gWmf.penStyle;
  symbol->penColor = gWmf.penColor;
  symbol->backColor = gWmf.backColor;
  symbol->penWidth = gWmf.penWidth;
  symbol->penHeight = gWmf.penHeight;
  symbol->rop2 = gWmf.rop2;
  return 0;
}

int16_t NewWmfSymbolOfType(uint8_t type, Symbol** out) {
  *out = nullptr;
  if (int16_t result = NewWmfSymbol()) return result;
  *out = gWmf.tail;
  (*out)->type = type;
  return 0;
}

int16_t CopyPatternDib(Symbol* symbol) {
  const WmfBrush& brush = gWmf.brush;
  // A pattern brush made without a DIB (CreateBrushIndirect style 3) fills
  // without the pattern.
  if (brush.pattern == nullptr || brush.patternSize == 0) return 0;
  uint8_t* copy = static_cast<uint8_t*>(RtMalloc(brush.patternSize + 1));
  if (copy == nullptr) return ReportError(ERR_NO_MEMORY);
  memcpy(copy, brush.pattern, brush.patternSize);
  copy[brush.patternSize] = 0;
  RtFree(symbol->extraData);
  symbol->extraData = copy;
  return 0;
}

bool PatternKeepsItsColours(int32_t style, uint32_t usage) {
  return style == BRUSH_DIB_PATTERN && usage == DIB_RGB_COLOURS;
}

int16_t ApplyWmfFill(Symbol* symbol, bool arcRecord) {
  symbol->fill.fillStyle = gWmf.fillKind;
  symbol->fill.fillColor = gWmf.fillColor;
  if (gWmf.fillKind == FILL_PATTERN || (arcRecord && gWmf.fillKind == 128)) {
    symbol->fill.fillColor = gWmf.patternColor;
    symbol->bkMode = static_cast<uint8_t>(gWmf.bkMode);
    const WmfBrush& brush = gWmf.brush;
    // A two-colour DIB pattern with colours of its own paints its 0 bits in
    // its first colour, its 1 bits in its second, whatever the text and
    // background colours are; the symbol carries them where a bitmap
    // pattern's text and background colours go.
    if (PatternKeepsItsColours(brush.style, brush.color) && brush.pattern != nullptr &&
        brush.patternSize >= BMP_INFO_HEADER_SIZE + 8 && GetLE16(brush.pattern + 14) == 1) {
      symbol->fill.fillColor = ColorRefOfQuad(brush.pattern + BMP_INFO_HEADER_SIZE);
      symbol->backColor = ColorRefOfQuad(brush.pattern + BMP_INFO_HEADER_SIZE + 4);
    }
    return CopyPatternDib(symbol);
  }
  return 0;
}

uint16_t NextParamU16() {
  if (!HaveParams(2)) {
    gWmf.cursor = gWmf.paramLength;
    return 0;
  }
  uint16_t value = GetLE16(gWmf.params + gWmf.cursor);
  gWmf.cursor += 2;
  return value;
}

uint32_t NextParam32() {
  if (!HaveParams(4)) {
    gWmf.cursor = gWmf.paramLength;
    return 0;
  }
  uint32_t value = GetLE32(gWmf.params + gWmf.cursor);
  gWmf.cursor += 4;
  return value;
}

WmfRect NextParamRect() {
  const int16_t bottom = NextParam16();
  const int16_t right = NextParam16();
  const int16_t top = NextParam16();
  const int16_t left = NextParam16();
  return WmfRect{left, top, right, bottom};
}

const uint8_t* NextParamBytes(uint32_t n) {
  if (!HaveParams(n)) return nullptr;
  const uint8_t* bytes = gWmf.params + gWmf.cursor;
  gWmf.cursor += n;
  return bytes;
}

void NormaliseRect(WmfRect* rect) {
  if (rect->left > rect->right) {
    int32_t t = rect->left;
    rect->left = rect->right;
    rect->right = t;
  }
  if (rect->top > rect->bottom) {
    int32_t t = rect->top;
    rect->top = rect->bottom;
    rect->bottom = t;
  }
}

SymbolRect ToSymbolRect(const WmfRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
