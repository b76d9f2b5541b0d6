// The bitmap records: each DIB record becomes a Bitmap symbol whose image
// is kept in memory or spooled to a file. A DIB is checked against its
// record before any of it is used: one that does not fit is refused, one in
// a form the picture cannot carry is skipped.
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/stream.h"
#include "picture/wmf_reader/wmf_bitmaps.h"
#include "picture/wmf_reader/wmf_records.h"
#include "picture/wmf_reader/wmf_state.h"

namespace {

constexpr uint32_t kRopSrcCopyThroughBrush = 0x00B8074A;  // the brush colours a mono image
constexpr uint32_t kMemoryChunk = 32000;
constexpr int32_t kMaxDimension = 32767;  // the symbol keeps sizes in 16 bits

enum class DibRowRule { BitBlt, Stretch };

enum class DibCheck { Usable, Skip };

uint32_t BitmapBytesInRecord() {
  uint64_t record = static_cast<uint64_t>(gWmf.recordSize) * 2;
  uint64_t used = 6 + static_cast<uint64_t>(gWmf.paramLength);
  return record > used ? static_cast<uint32_t>(record - used) : 0;
}

// The detail of a bitmap whose rows a picture cannot hold.
void NoteRowsTooLong(const BitmapInfoHeader& info, uint32_t available) {
  NoteDetail(&gWmf.note, "holds a bitmap of %s x %s pixels at %u bits, whose rows are too long for a picture (%s bytes of data)",
             Grouped(static_cast<uint64_t>(info.biWidth)).text, Grouped(static_cast<uint64_t>(info.biHeight)).text,
             info.biBitCount, Grouped(available - BMP_INFO_HEADER_SIZE).text);
}

// Reads the DIB's info header from the stream into CurrentDib and checks the
// DIB against the bytes its record holds; fills the colour count, row sizes
// and the file header. 0 with *check, or a result code.
int16_t ReadDibHeader(DibRowRule rule, DibCheck* check) {
  *check = DibCheck::Skip;
  uint32_t available = BitmapBytesInRecord();
  // The record forms without a bitmap (a plain raster operation) draw nothing here.
  if (available < BMP_INFO_HEADER_SIZE) return 0;
  uint8_t bytes[BMP_INFO_HEADER_SIZE];
  if (StreamRead(bytes, 1, BMP_INFO_HEADER_SIZE, gWmf.source) != static_cast<int32_t>(BMP_INFO_HEADER_SIZE))
    return ERR_READ;
  CurrentDib = CurrentDibState{};
  BitmapInfoHeader& info = CurrentDib.infoHeader;
  GetBitmapInfoHeader(info, bytes);

  // Forms the picture cannot carry are skipped: other header sizes,
  // top-down rows, compressions other than none, RLE8 and RLE4.
  if (info.biSize != BMP_INFO_HEADER_SIZE || info.biHeight < 0) return 0;
  if (info.biCompression > 2) return 0;
  if ((info.biCompression == 1 && info.biBitCount != 8) || (info.biCompression == 2 && info.biBitCount != 4))
    return 0;

  uint16_t bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    NoteDetail(&gWmf.note, "holds a bitmap of %u bits a pixel", bits);
    return ERR_BMP_LAYOUT;
  }
  if (info.biPlanes != 1) return ERR_BMP_LAYOUT;
  if (info.biWidth <= 0 || info.biHeight == 0 || info.biWidth > kMaxDimension || info.biHeight > kMaxDimension) {
    NoteDetail(&gWmf.note, "holds a bitmap of %d x %d pixels; a picture's bitmap has 1 to %d on each side",
               static_cast<int>(info.biWidth), static_cast<int>(info.biHeight), static_cast<int>(kMaxDimension));
    return ERR_BMP_LAYOUT;
  }
  if (info.biClrUsed > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;

  // Row sizes are 16-bit values.
  uint32_t bitsPerRow = static_cast<uint32_t>(bits) * static_cast<uint32_t>(info.biWidth) + 7;
  if (bitsPerRow > 0xFFFF) {
    NoteRowsTooLong(info, available);
    return ERR_BMP_LAYOUT;
  }
  uint32_t rowBytes;
  if (rule == DibRowRule::BitBlt && bits == 16)
    rowBytes = static_cast<uint32_t>(info.biWidth) * 2;
  else if (rule == DibRowRule::BitBlt && bits == 24)
    rowBytes = static_cast<uint32_t>(info.biWidth) * 3;
  else
    rowBytes = bitsPerRow / 8 * info.biPlanes;
  uint32_t stride = (rowBytes + 3) & ~3u;
  if (stride > 0x7FFF) {
    NoteRowsTooLong(info, available);
    return ERR_BMP_LAYOUT;
  }
  CurrentDib.rowBytes = static_cast<uint16_t>(rowBytes);
  CurrentDib.stride = static_cast<uint16_t>(stride);
  CurrentDib.colourCount = CurrentDibColorCount();

  uint64_t tableBytes = CurrentDib.colourCount * 4ull;
  uint64_t room = available - BMP_INFO_HEADER_SIZE;
  if (tableBytes > room) return ERR_BMP_LAYOUT;
  room -= tableBytes;
  if (info.biCompression == 0) {
    // The rows decide the size, whatever the header says.
    uint64_t imageBytes = static_cast<uint64_t>(info.biHeight) * stride;
    if (imageBytes > room) {
      NoteDetail(&gWmf.note, "holds a bitmap of %s x %s pixels at %u bits that needs %s bytes; the record has %s",
                 Grouped(static_cast<uint64_t>(info.biWidth)).text, Grouped(static_cast<uint64_t>(info.biHeight)).text,
                 bits, Grouped(imageBytes).text, Grouped(room).text);
      return ERR_BMP_LAYOUT;
    }
    info.biSizeImage = static_cast<uint32_t>(imageBytes);
  } else if (info.biSizeImage == 0 || info.biSizeImage > room) {
    // The encoded bits run at most to the end of the record.
    info.biSizeImage = static_cast<uint32_t>(room);
  }

  BitmapFileHeader& file = CurrentDib.fileHeader;
  file.bfType = BMP_FILE_TYPE;
  file.bfOffBits = static_cast<uint32_t>(BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + tableBytes);
  uint64_t total = static_cast<uint64_t>(info.biSizeImage) + file.bfOffBits;
  if (info.biCompression == 0 && total > 0x7FFFFFFF) return ERR_BMP_LAYOUT;
  file.bfSize = static_cast<uint32_t>(total);
  *check = DibCheck::Usable;
  return 0;
}

// The destination rectangle in picture units, turned over (and the DIB
// marked upside down) when it runs upwards. Every DIB record's destination
// is in the window's units, DibBitBlt's too: left unmapped, its image would
// stand apart from the rest of the picture whenever the mapping is not the
// identity.
SymbolRect DestinationFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  WmfRect frame{x, y, x + width - 1, y + height - 1};
  MapIfActive(&frame);
  CurrentDib.upsideDown = frame.bottom < frame.top;
  if (CurrentDib.upsideDown) {
    int32_t t = frame.top;
    frame.top = frame.bottom;
    frame.bottom = t;
  }
  return ToSymbolRect(frame);
}

// Reads the colour table and bits into one packed DIB.
int16_t KeepDibInMemory(Symbol* symbol, uint8_t* block) {
  symbol->penStyle = BITMAP_IN_MEMORY;
  symbol->bitmap.image = block;
  PutBitmapInfoHeader(CurrentDib.infoHeader, block);
  uint8_t* at = block + BMP_INFO_HEADER_SIZE;
  uint32_t tableBytes = CurrentDib.colourCount * 4u;
  if (tableBytes > 0 && StreamRead(at, 1, static_cast<int32_t>(tableBytes), gWmf.source) !=
                            static_cast<int32_t>(tableBytes))
    return ERR_READ;
  uint8_t* bits = at + tableBytes;
  uint32_t left = CurrentDib.infoHeader.biSizeImage;
  for (uint8_t* p = bits; left > 0;) {
    uint32_t chunk = left < kMemoryChunk ? left : kMemoryChunk;
    if (StreamRead(p, 1, static_cast<int32_t>(chunk), gWmf.source) != static_cast<int32_t>(chunk)) return ERR_READ;
    p += chunk;
    left -= chunk;
  }
  if (CurrentDib.upsideDown) return FlipDibRows(bits, CurrentDib.infoHeader.biHeight, CurrentDib.stride);
  return 0;
}

// Sets the symbol's image fields from CurrentDib and stores the image.
int16_t FinishBitmap(Symbol* s, bool withColourCount) {
  const BitmapInfoHeader& info = CurrentDib.infoHeader;
  s->bitmap.bitCount = static_cast<int16_t>(info.biBitCount);
  s->bitmap.planes = static_cast<int16_t>(info.biPlanes);
  s->bitmap.height = static_cast<int16_t>(info.biHeight);
  s->bitmap.width = static_cast<int16_t>(info.biWidth);
  s->bitmap.rowBytes = static_cast<int16_t>(CurrentDib.stride);
  if (withColourCount) s->bitmap.colorCount = static_cast<int16_t>(CurrentDib.colourCount);
  return StoreWmfBitmap(s);
}

// A new Bitmap symbol for a DIB record, or none when the DIB is skipped.
int16_t NewBitmapSymbol(DibRowRule rule, Symbol** out) {
  *out = nullptr;
  DibCheck check;
  if (int16_t result = ReadDibHeader(rule, &check)) return result;
  if (check == DibCheck::Skip) return 0;
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_BITMAP, &s)) return result;
  s->penStyle = 0;  // no image yet
  *out = s;
  return 0;
}

// DibStretchBlt and StretchDIBits share their layout but the colour usage.
int16_t StretchRecord(bool hasUsage) {
  uint32_t operation = NextParam32();
  if (hasUsage) NextParamU16();  // colour usage
  int16_t sourceHeight = NextParam16();
  int16_t sourceWidth = NextParam16();
  int16_t ySource = NextParam16();
  int16_t xSource = NextParam16();
  int16_t destHeight = NextParam16();
  int16_t destWidth = NextParam16();
  int16_t yDest = NextParam16();
  int16_t xDest = NextParam16();

  Symbol* s;
  if (int16_t result = NewBitmapSymbol(DibRowRule::Stretch, &s)) return result;
  if (s == nullptr) return 0;
  s->bitmap.rasterOp = operation;
  s->bitmap.sourceRect = {xSource, ySource, xSource + sourceWidth, ySource + sourceHeight};
  s->frame = DestinationFrame(xDest, yDest, destWidth, destHeight);
  s->penColor = 0;
  if (!hasUsage && CurrentDib.infoHeader.biBitCount == 1)
    s->penColor = operation == kRopSrcCopyThroughBrush ? gWmf.brush.color : gWmf.textColor;
  return FinishBitmap(s, true);
}

}  // namespace

bool IsBrushOnlyBlit(uint16_t function, uint32_t sizeWords) {
  return (function == 0x0940 || function == 0x0B41) && sizeWords == (function >> 8) + 3u;
}

int16_t StoreWmfBitmap(Symbol* symbol) {
  if (CurrentDib.infoHeader.biCompression != 0) return SpoolCompressedDibToFile(symbol);
  if (CurrentDib.infoHeader.biBitCount == 24) return SpoolDibToFile(symbol);
  uint32_t bytes = CurrentDib.fileHeader.bfSize - BMP_FILE_HEADER_SIZE;
  uint8_t* block = static_cast<uint8_t*>(RtMalloc(bytes));
  if (block == nullptr) return SpoolDibToFile(symbol);
  return KeepDibInMemory(symbol, block);
}

int16_t MetaDibBitBlt() {
  // y source, x source, a reserved word
  if (IsBrushOnlyBlit(gWmf.recordFunction, gWmf.recordSize)) return BrushFilledBoxRecord(3);
  uint32_t operation = NextParam32();
  int16_t ySource = NextParam16();
  int16_t xSource = NextParam16();
  int16_t height = NextParam16();
  int16_t width = NextParam16();
  int16_t yDest = NextParam16();
  int16_t xDest = NextParam16();

  Symbol* s;
  if (int16_t result = NewBitmapSymbol(DibRowRule::BitBlt, &s)) return result;
  if (s == nullptr) return 0;
  s->bitmap.rasterOp = operation;
  s->bitmap.sourceRect = {xSource, ySource, xSource + width, ySource + height};
  s->frame = DestinationFrame(xDest, yDest, width, height);
  s->penColor = operation == kRopSrcCopyThroughBrush ? gWmf.brush.color : gWmf.textColor;
  return FinishBitmap(s, false);
}

int16_t MetaSetDIBitsToDevice() {
  uint16_t usage = NextParamU16();
  NextParamU16();  // scan count
  int16_t startScan = NextParam16();
  int16_t yDib = NextParam16();
  int16_t xDib = NextParam16();
  int16_t height = NextParam16();
  int16_t width = NextParam16();
  int16_t yDest = NextParam16();
  int16_t xDest = NextParam16();

  Symbol* s;
  if (int16_t result = NewBitmapSymbol(DibRowRule::Stretch, &s)) return result;
  if (s == nullptr) return 0;
  s->bitmap.rasterOp = 0x10000u + usage;
  int32_t top = startScan + yDib;
  s->bitmap.sourceRect = {xDib, top, xDib + width, top + height};
  s->frame = DestinationFrame(xDest, yDest, width, height);
  s->penColor = 0;
  return FinishBitmap(s, true);
}

int16_t MetaDibStretchBlt() {
  // source height, width, y and x, a reserved word
  if (IsBrushOnlyBlit(gWmf.recordFunction, gWmf.recordSize)) return BrushFilledBoxRecord(5);
  return StretchRecord(false);
}

int16_t MetaStretchDiBits() { return StretchRecord(true); }

// A device-dependent bitmap: its place is kept as the record gives it, its
// bits are not read, and no writer draws it.
int16_t MetaBitBlt() {
  uint32_t operation = NextParam32();
  NextParam16();  // y source
  NextParam16();  // x source
  int16_t height = NextParam16();
  int16_t width = NextParam16();
  int16_t y = NextParam16();
  int16_t x = NextParam16();
  Symbol* s;
  if (int16_t result = NewWmfSymbolOfType(SYM_BITMAP, &s)) return result;
  s->penStyle = 0;
  s->bitmap.rasterOp = operation;
  s->originX = x;
  s->originY = y;
  s->frame = {x, y, x + width - 1, y + height - 1};
  return 0;
}
