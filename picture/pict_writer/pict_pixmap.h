// Bitmaps in the PICT writer: a Bitmap or Vbm symbol's DIB written as one
// pixel-map opcode (BitsRect, PackBitsRect or DirectBitsRect) with its
// PixMap, colour table, rectangles, transfer mode and PackBits rows.
#pragma once

#include <stdint.h>

#include <array>

struct Symbol;

// The SymbolToPictTable handler of Bitmap and Vbm: writes the pixel map at
// the symbol's frame, mirrored and turned over on the axes the transforms
// mirror the shapes on (and turned left to right for a frame that runs
// leftwards), and uses up its image (the spooled file is deleted or
// the DIB released, and `image` set to 0), also after a failure.
// 0 or a result code.
//
// The image's own header must agree with the symbol (width, height, bit
// count, row stride); an uncompressed DIB of 1, 2, 4, 8, 16, 24 or 32 bits
// is written, anything else, a colour count above 256 or a row wider than a
// PixMap can declare is ERR_BMP_LAYOUT. The source rectangle is clamped to
// the image; an empty one writes nothing. A row that cannot be read whole
// is ERR_READ.
int16_t PictWriteBitmap(Symbol* symbol);

// ---- pieces, open for tests ------------------------------------------------

// How a pixel map of a given width and depth goes out.
struct PixMapLayout {
  uint8_t opcode;       // PICT_BITS_RECT, PICT_PACK_BITS_RECT or PICT_DIRECT_BITS_RECT
  uint16_t rowBytes;    // the PixMap's rowBytes (pictRowBytes), flag not included
  uint16_t components;  // direct: planes per row, 3 (red, green, blue) or 4 (alpha first); else 1
  int32_t rowLength;    // bytes of one row before packing (written as they are when unpacked)
  int16_t countBytes;   // 0: rows unpacked; 1 or 2: the width of each packed row's count
};

// The layout of a width x bitCount row: depths 1, 2, 4 and 8 are indexed,
// 16, 24 and 32 direct. 0, or ERR_BMP_LAYOUT for another depth, a width
// below 1 or a rowBytes above 0x3FFE.
int16_t ChoosePixMapLayout(int32_t width, int32_t bitCount, PixMapLayout* layout);

// One DIB row of direct pixels (16-bit 5-5-5, 24-bit blue-green-red or
// 32-bit blue-green-red-unused) as `components` planes of `width` bytes
// each: with 4 an opaque alpha plane (0xFF) first, then red, green, blue.
// `planes` needs components x width bytes.
void PlanarizeBgrRow(const uint8_t* row, int32_t width, int32_t bitCount, uint16_t components,
                     uint8_t* planes);

// The colours that stand in for colour-table entries a DIB does not give.
struct PaletteRgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
extern const std::array<PaletteRgb, 256> DefaultPalette;
