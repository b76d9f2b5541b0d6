// The metafile reader's bitmaps: a DIB record's image kept in memory as a
// packed DIB or spooled to a temporary "pct" BMP file, run-length images
// decoded while they are spooled.
#pragma once

#include <stdint.h>

struct Stream;
struct Symbol;

// Stores the image of the current DIB (CurrentDib, its headers already
// read), whose colour table and bits follow in the source stream, into the
// Bitmap symbol. 0 or a result code; the symbol owns whatever it got.
int16_t StoreWmfBitmap(Symbol* symbol);

// Whether a DibBitBlt or DibStretchBlt record of `sizeWords` words has the
// form without a bitmap (its size is its fixed part and a reserved word):
// GDI records pattern blits so, and they fill with the brush.
bool IsBrushOnlyBlit(uint16_t function, uint32_t sizeWords);

// The two spooling forms; both set the symbol's storage kind and image.
int16_t SpoolDibToFile(Symbol* symbol);
int16_t SpoolCompressedDibToFile(Symbol* symbol);

// Creates an empty temporary file named with the prefix "pct" in the spool
// directory of the options, or the system's temporary directory when that
// is empty. `path` has room for MAX_PATH bytes. 0 or ERR_SPOOL_FILE.
int16_t CreateSpoolFile(char* path);

// Compressed bytes taken from a stream, at most `remaining` of them.
struct RleInput {
  Stream* stream;
  uint32_t remaining;   // bytes of the image not yet taken from the stream
  uint8_t buffer[512];
  uint32_t have;        // bytes in buffer
  uint32_t next;        // next byte of buffer
  bool failed;          // the stream gave fewer bytes than it should
};

// Receives each decoded row (stride bytes); 0 or a result code.
typedef int16_t (*RleRowSink)(void* context, const uint8_t* row, uint32_t bytes);

// Decodes an RLE8 (rle4 false) or RLE4 image of width x height pixels into
// exactly `height` rows of `stride` bytes, bottom row first as stored.
// Pixels the encoding skips (deltas, short rows, an early end) are 0.
// 0, ERR_READ for a run or escape cut short, ERR_NO_MEMORY, or the sink's code.
int16_t DecodeRleImage(RleInput* input, bool rle4, int32_t width, int32_t height, uint32_t stride,
                       RleRowSink sink, void* context);
