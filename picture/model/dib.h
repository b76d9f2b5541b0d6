// DIBs in the layout of BMP files, as both conversion directions move raster
// images: the headers in their little-endian file form, colour tables and
// colour counts, the one DIB being built or read back (CurrentDib), reading
// the headers of a spooled BMP file, turning rows upside down and getting the
// largest work buffer that memory allows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/bmp_info_header.h"

struct Stream;

// Sizes of the packed forms in a BMP file (the info header's is shared).
constexpr uint32_t BMP_FILE_HEADER_SIZE = 14;
constexpr uint32_t BMP_CORE_HEADER_SIZE = 12;
// bfType of a BMP file: "BM" read little-endian.
constexpr uint16_t BMP_FILE_TYPE = 0x4D42;
// Entries the colour table can hold; no DIB this converter handles has more.
constexpr uint16_t DIB_MAX_COLOURS = 256;

// The headers in memory (the info header's is shared): the fields of the
// file form with the same widths and signedness. They are never copied to or
// from a file as a whole; the Put/Get routines below pack them field by field.
struct BitmapFileHeader {
  uint16_t bfType;
  uint32_t bfSize;  // length of the whole file
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;  // offset of the pixel rows
};

struct BitmapCoreHeader {
  uint32_t bcSize;  // 12
  uint16_t bcWidth;
  uint16_t bcHeight;
  uint16_t bcPlanes;
  uint16_t bcBitCount;
};

// One colour-table entry, in the byte order of the 4-byte file entry.
struct RgbQuad {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

// The description of the one DIB being built or read back; each image that
// is built or read replaces it.
struct CurrentDibState {
  BitmapFileHeader fileHeader;
  BitmapInfoHeader infoHeader;
  BitmapCoreHeader coreHeader;  // meaningful only when hasCoreHeader
  bool hasCoreHeader;           // the headers were read from a core-header file
  RgbQuad colourTable[DIB_MAX_COLOURS];
  uint16_t colourCount;  // entries of colourTable in use
  uint16_t rowBytes;     // bytes of pixel data per row
  uint16_t stride;       // bytes per row in the DIB: rowBytes rounded up to 4
  bool upsideDown;       // the metafile reader turned the destination over
};

extern CurrentDibState CurrentDib;

// Packing and unpacking of the file forms (14 and 12 bytes; the 40-byte info
// header's are shared), one field at a time in file order, little-endian
// whatever the host.
void PutBitmapFileHeader(const BitmapFileHeader& header, uint8_t* out);
void GetBitmapFileHeader(BitmapFileHeader& header, const uint8_t* in);
void GetBitmapCoreHeader(BitmapCoreHeader& header, const uint8_t* in);

// Copies count 4-byte entries (blue, green, red, reserved) to or from bytes.
void PutColorTable(const RgbQuad* entries, uint8_t* out, uint16_t count);
void GetColorTable(RgbQuad* entries, const uint8_t* in, uint16_t count);

// One 4-byte colour-table entry (blue, green, red, 0) made from a colour
// held as 0x00BBGGRR, and the colour such an entry holds.
void PutColorRefQuad(uint8_t* out, uint32_t colorRef);
uint32_t ColorRefOfQuad(const uint8_t* quad);

// Colour-table entries of a DIB: biClrUsed (its low 16 bits) when not 0,
// else 2, 16 or 256 for 1, 4 or 8 bits per pixel and 0 for any other depth.
// A core header always counts by its bit depth.
uint16_t DibColorCount(const BitmapInfoHeader& header);
uint16_t DibColorCount(const BitmapCoreHeader& header);
// The same for CurrentDib's info header.
uint16_t CurrentDibColorCount();

// Reads the headers and colour table of a BMP file, or of a DIB that starts
// with its info header, into CurrentDib and leaves the stream at the pixel
// rows. biSizeImage and bfSize are recomputed from the rows. Returns 0,
// ERR_READ (short header or table), ERR_BAD_FORMAT (unknown header) or
// ERR_BMP_LAYOUT (headers, table and data offset disagree, no pixel rows, or
// an image too large for this converter). After a failure the stream's
// position is not defined.
int16_t ReadBmpHeaders(Stream* stream);

// Reverses the order of count rows of length bytes in place. Returns 0, or
// ERR_NO_MEMORY (rows unchanged) when no scratch row can be allocated.
int16_t FlipDibRows(uint8_t* rows, int32_t count, int32_t length);

// The largest work buffer of at most 32767 bytes that memory allows, trying
// 4096 bytes less each time; stores its size. Returns 0 (size 0) when not even
// 4095 bytes can be had. Release the buffer with RtFree.
uint8_t* AllocLargestBuffer(int32_t* size);
