// Pattern brushes: the DIB a brush fills with, made from the record.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

constexpr int32_t kMaxPatternSide = 32767;

// The bytes of a packed DIB (header, colour table, rows) held in `available`
// bytes, or 0 when it is not a plain DIB that fits.
uint32_t PackedDibBytes(const BitmapInfoHeader& info, uint32_t available, uint16_t* colours,
                        uint32_t* imageBytes) {
  if (info.biSize != BMP_INFO_HEADER_SIZE || info.biCompression != 0 || info.biPlanes != 1) return 0;
  if (info.biWidth <= 0 || info.biHeight <= 0 || info.biWidth > kMaxPatternSide || info.biHeight > kMaxPatternSide)
    return 0;
  uint16_t bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  if (info.biClrUsed > DIB_MAX_COLOURS) return 0;
  *colours = DibColorCount(info);
  uint64_t stride = ((static_cast<uint64_t>(bits) * info.biWidth + 7) / 8 + 3) & ~3ull;
  uint64_t image = stride * static_cast<uint64_t>(info.biHeight);
  uint64_t total = BMP_INFO_HEADER_SIZE + *colours * 4ull + image;
  if (total > available) return 0;
  *imageBytes = static_cast<uint32_t>(image);
  return static_cast<uint32_t>(total);
}

// Puts a new brush record with `style`, `color` and `pattern` (adopted) in
// the first free slot.
int16_t AddBrush(int32_t style, uint32_t color, uint8_t* pattern, uint32_t patternSize) {
  ObjectSlot* slot = AddObjectSlot();
  WmfBrush* brush = slot != nullptr ? static_cast<WmfBrush*>(RtCalloc(1, sizeof(WmfBrush))) : nullptr;
  if (brush == nullptr) {
    RtFree(pattern);
    return ReportError(ERR_NO_MEMORY);
  }
  if (pattern == nullptr) {
    // Without its pattern the brush paints nothing.
    brush->style = BRUSH_NULL;
    brush->color = 0xFFFFFF;
  } else {
    brush->style = style;
    brush->color = color;
    brush->pattern = pattern;
    brush->patternSize = patternSize;
  }
  slot->kind = OBJ_BRUSH;
  slot->data = brush;
  return 0;
}

}  // namespace

int16_t MetaCreateDIBPatternBrush() {
  if (!HaveParams(4)) return ERR_BAD_FORMAT;
  uint16_t style = NextParamU16();
  uint16_t usage = NextParamU16();
  uint32_t available = ParamBytesLeft();
  const uint8_t* dib = gWmf.params + gWmf.cursor;

  uint8_t* copy = nullptr;
  uint32_t bytes = 0;
  if (available >= BMP_INFO_HEADER_SIZE) {
    BitmapInfoHeader info;
    GetBitmapInfoHeader(info, dib);
    uint16_t colours = 0;
    uint32_t imageBytes = 0;
    bytes = PackedDibBytes(info, available, &colours, &imageBytes);
    if (bytes != 0) copy = static_cast<uint8_t*>(RtMalloc(bytes));
    if (copy != nullptr) {
      memcpy(copy, dib, bytes);
      info.biSizeImage = imageBytes;
      PutBitmapInfoHeader(info, copy);
      // A two-colour pattern of a bitmap, or of palette indices, paints in
      // the text and background colours; a DIB pattern keeps its own.
      if (colours >= 2 && !PatternKeepsItsColours(style, usage)) {
        PutColorRefQuad(copy + BMP_INFO_HEADER_SIZE, gWmf.patternColor);
        PutColorRefQuad(copy + BMP_INFO_HEADER_SIZE + 4, gWmf.backColor);
      }
    }
  }
  return AddBrush(style, usage, copy, copy != nullptr ? bytes : 0);
}

int16_t MetaCreatePatternBrush() {
  // An 8 x 8 one-bit pattern, all white: the record's own bitmap is not used.
  constexpr uint32_t kBytes = BMP_INFO_HEADER_SIZE + 8 + 32;
  uint8_t* pattern = static_cast<uint8_t*>(RtCalloc(1, kBytes));
  if (pattern != nullptr) {
    BitmapInfoHeader info{};
    info.biSize = BMP_INFO_HEADER_SIZE;
    info.biWidth = 8;
    info.biHeight = 8;
    info.biPlanes = 1;
    info.biBitCount = 1;
    info.biSizeImage = 32;
    PutBitmapInfoHeader(info, pattern);
    PutColorRefQuad(pattern + BMP_INFO_HEADER_SIZE, 0xFFFFFF);
    PutColorRefQuad(pattern + BMP_INFO_HEADER_SIZE + 4, 0x000000);
  }
  // A bitmap pattern: it paints in the text and background colours.
  return AddBrush(BRUSH_PATTERN, 0, pattern, pattern != nullptr ? kBytes : 0);
}
