// The PICT pixel-map opcodes: BitsRect, BitsRgn, PackBitsRect, PackBitsRgn,
// DirectBitsRect and DirectBitsRgn, each read into one Bitmap symbol whose
// image is a bottom-up DIB in the layout of a BMP file: kept in memory when
// small, else written to a temporary "DD" file in batches of rows.
#include "picture/pict_reader/pict_read_pixmap.h"

#include <string.h>

#include <algorithm>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/entry/options.h"
#include "picture/model/packbits.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"

namespace {

// Images whose BMP form is smaller than this are built in one memory block.
constexpr uint32_t kMemoryImageLimit = 65535;
// The Bitmap symbol keeps the row length and the sizes as i16.
constexpr uint32_t kMaxStride = 0x7FFC;
// No picture this converter handles needs a larger image; a hostile size
// is refused before anything is allocated or written.
constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;
// The first size of the work block for a packed row.
constexpr uint32_t kPackedWorkSize = 2048;
constexpr char kSpoolPrefix[] = "DD";

// The records of the form being read (the pixel map's rowBytes without its
// flag bit). The bit map's bounds start as the picture frame.
struct BitMapRecord {
  uint16_t rowBytes;
  PictRect bounds;
};

struct PixMapRecord {
  uint16_t rowBytes;
  PictRect bounds;
  uint16_t pmVersion;
  uint16_t packType;
  uint32_t packSize;
  uint32_t hRes;
  uint32_t vRes;
  uint16_t pixelType;
  uint16_t pixelSize;
  uint16_t cmpCount;
  uint16_t cmpSize;
  uint32_t planeBytes;
  uint32_t pmTable;
  uint32_t pmReserved;
};

BitMapRecord gBitMap;
PixMapRecord gPixMap;

enum class PixelForm { kBitMap, kPixMap, kDirect };

// One image as the opcode describes it and as the DIB will hold it.
struct PixelImage {
  PixelForm form;
  PictRect bounds;
  PictRect srcRect;
  PictRect dstRect;
  uint16_t mode;
  uint16_t rowBytes;  // of the picture's rows
  // the DIB
  uint16_t bitCount;
  uint16_t colourCount;
  int32_t width;
  int32_t height;
  uint32_t stride;
  // the rows in the picture
  bool packed;          // each row a count and PackBits bytes
  bool wordPacked;      // PackBits by 2-byte words (16-bit direct rows)
  DirectLayout layout;  // direct rows only
  uint32_t rowLength;   // bytes of a row once unpacked
};

struct HeapBlock {
  void* bytes = nullptr;
  ~HeapBlock() { RtFree(bytes); }
  void* Release() {
    void* b = bytes;
    bytes = nullptr;
    return b;
  }
};

int32_t Position() { return gPictReader.source != nullptr ? gPictReader.source->position : 0; }

// ---- reading the opcode's fields ---------------------------------------------------

int16_t ReadRectsAndMode(PixelImage* im) {
  if (ReadPictRect(&im->srcRect) != 0 || ReadPictRect(&im->dstRect) != 0) return ERR_READ;
  return PictReadWord(&im->mode);
}

// The mask region of the Rgn forms: stepped over.
int16_t SkipMaskRegion() {
  uint16_t size;
  PictRect bounds;
  if (PictReadWord(&size) != 0) return ERR_READ;
  if (size < 10) return ERR_BAD_FORMAT;  // too small for its size and bounds
  if (ReadPictRect(&bounds) != 0) return ERR_READ;
  return PictSkip(size - 10u);
}

void ClearColourTable() { memset(CurrentDib.colourTable, 0, sizeof CurrentDib.colourTable); }

RgbQuad QuadOf(uint32_t colorref) {
  return {static_cast<uint8_t>(colorref >> 16), static_cast<uint8_t>(colorref >> 8),
          static_cast<uint8_t>(colorref), 0};
}

// The picture's colour table into the DIB's: entries are taken in order,
// those past the DIB's 256 are read and dropped, and the ones the picture
// does not give stay 0.
int16_t ReadColourTable() {
  ClearColourTable();
  uint32_t seed;
  uint16_t flags, size;
  if (PictReadLong(&seed) != 0 || PictReadWord(&flags) != 0 || PictReadWord(&size) != 0)
    return ERR_READ;
  const uint32_t entries = size + 1u;
  for (uint32_t i = 0; i < entries; ++i) {
    uint16_t value, red, green, blue;  // the value field is not used
    if (PictReadWord(&value) != 0 || PictReadWord(&red) != 0 || PictReadWord(&green) != 0 ||
        PictReadWord(&blue) != 0)
      return ERR_READ;
    if (i < DIB_MAX_COLOURS)
      CurrentDib.colourTable[i] = {static_cast<uint8_t>(blue >> 8), static_cast<uint8_t>(green >> 8),
                                   static_cast<uint8_t>(red >> 8), 0};
  }
  return 0;
}

// The pixel map's fields after rowBytes, its colour table (indexed pixel
// types only), the rectangles and the mode.
int16_t ReadPixMapHeader(uint16_t rowBytes, PixelImage* im) {
  PixMapRecord& pm = gPixMap;
  pm = {};
  pm.rowBytes = rowBytes & 0x7FFF;
  if (ReadPictRect(&pm.bounds) != 0 || PictReadWord(&pm.pmVersion) != 0 ||
      PictReadWord(&pm.packType) != 0 || PictReadLong(&pm.packSize) != 0 ||
      PictReadLong(&pm.hRes) != 0 || PictReadLong(&pm.vRes) != 0 ||
      PictReadWord(&pm.pixelType) != 0 || PictReadWord(&pm.pixelSize) != 0 ||
      PictReadWord(&pm.cmpCount) != 0 || PictReadWord(&pm.cmpSize) != 0 ||
      PictReadLong(&pm.planeBytes) != 0 || PictReadLong(&pm.pmTable) != 0 ||
      PictReadLong(&pm.pmReserved) != 0)
    return ERR_READ;
  if (pm.pixelType < 16) {
    if (int16_t result = ReadColourTable()) return result;
  } else {
    ClearColourTable();
  }
  im->rowBytes = pm.rowBytes;
  im->bounds = pm.bounds;
  return ReadRectsAndMode(im);
}

int16_t ReadBitMapForm(uint16_t rowBytes, bool withMask, PixelImage* im) {
  gBitMap.rowBytes = rowBytes & 0x7FFF;
  if (ReadPictRect(&gBitMap.bounds) != 0) return ERR_READ;
  im->form = PixelForm::kBitMap;
  im->rowBytes = gBitMap.rowBytes;
  im->bounds = gBitMap.bounds;
  if (int16_t result = ReadRectsAndMode(im)) return result;
  if (withMask)
    if (int16_t result = SkipMaskRegion()) return result;
  im->bitCount = 1;
  im->colourCount = 2;
  ClearColourTable();
  CurrentDib.colourTable[0] = {255, 255, 255, 0};
  CurrentDib.colourTable[1] = QuadOf(gPictReader.fgColor);
  im->packed = im->rowBytes >= 8;
  im->rowLength = im->rowBytes;
  return 0;
}

int16_t ReadPixMapForm(uint16_t rowBytes, bool withMask, PixelImage* im) {
  im->form = PixelForm::kPixMap;
  if (int16_t result = ReadPixMapHeader(rowBytes, im)) return result;
  if (withMask)
    if (int16_t result = SkipMaskRegion()) return result;
  const uint16_t size = gPixMap.pixelSize;
  // DIBs have no 2-bit form; deeper pixels belong to the direct opcodes.
  if (size != 1 && size != 4 && size != 8) return ERR_BAD_FORMAT;
  im->bitCount = size;
  im->colourCount = static_cast<uint16_t>(1u << size);
  im->packed = im->rowBytes >= 8;
  im->rowLength = im->rowBytes;
  return 0;
}

// How a direct pixel map's rows are stored: packType 0 is the default
// packing of the depth (3 for 16 bits, 4 for 32), 1 leaves rows as they
// are, 2 drops the pad byte of 32-bit pixels. Rows shorter than 8 bytes are
// never packed, whatever the packType says (as for indexed rows): they
// stand as the pixels lie in memory, 16-bit words or x, r, g, b bytes.
int16_t DirectRows(PixelImage* im) {
  const PixMapRecord& pm = gPixMap;
  const uint32_t rowBytes = im->rowBytes;
  const bool shortRows = rowBytes < 8;
  if (pm.pixelSize == 16) {
    im->layout = DirectLayout::kWords555;
    im->rowLength = rowBytes;
    if (pm.packType == 0 || pm.packType == 3) {
      im->packed = im->wordPacked = !shortRows;
      return 0;
    }
    return pm.packType == 1 ? 0 : ERR_BAD_FORMAT;
  }
  if (pm.pixelSize != 32) return ERR_BAD_FORMAT;
  switch (pm.packType) {
    case 0:
    case 4:
      if (shortRows) {
        im->layout = DirectLayout::kChunkyXRGB;
        im->rowLength = rowBytes;
        return 0;
      }
      im->packed = true;
      if (pm.cmpCount == 3) {
        im->layout = DirectLayout::kPlanesRGB;
        im->rowLength = rowBytes / 4 * 3;
      } else {
        im->layout = DirectLayout::kPlanesARGB;
        im->rowLength = rowBytes;
      }
      return 0;
    case 1:
      im->layout = DirectLayout::kChunkyXRGB;
      im->rowLength = rowBytes;
      return 0;
    case 2:
      im->layout = DirectLayout::kChunkyRGB;
      im->rowLength = rowBytes / 4 * 3;
      return 0;
    default:
      return ERR_BAD_FORMAT;
  }
}

int16_t ReadDirectForm(bool withMask, PixelImage* im) {
  uint32_t baseAddr;  // not used
  uint16_t rowBytes;
  if (PictReadLong(&baseAddr) != 0 || PictReadWord(&rowBytes) != 0) return ERR_READ;
  im->form = PixelForm::kDirect;
  if (int16_t result = ReadPixMapHeader(rowBytes, im)) return result;
  if (withMask)
    if (int16_t result = SkipMaskRegion()) return result;
  im->bitCount = 24;
  im->colourCount = 0;
  return DirectRows(im);
}

// ---- the DIB ------------------------------------------------------------------------------

// Checks the sizes (computed in 64 bits) and describes the DIB in CurrentDib.
int16_t PrepareDib(PixelImage* im) {
  const int32_t width = im->bounds.right - im->bounds.left;
  const int32_t height = im->bounds.bottom - im->bounds.top;
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return ERR_BAD_FORMAT;
  const uint64_t stride = (static_cast<uint64_t>(width) * im->bitCount + 31) / 32 * 4;
  if (stride > kMaxStride) return ERR_BAD_FORMAT;
  const uint64_t offBits = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4u * im->colourCount;
  const uint64_t imageSize = stride * static_cast<uint64_t>(height);
  if (offBits + imageSize > kMaxImageBytes) return ERR_BAD_FORMAT;
  im->width = width;
  im->height = height;
  im->stride = static_cast<uint32_t>(stride);

  CurrentDib.fileHeader = {BMP_FILE_TYPE, static_cast<uint32_t>(offBits + imageSize), 0, 0,
                           static_cast<uint32_t>(offBits)};
  BitmapInfoHeader& info = CurrentDib.infoHeader;
  info = {};
  info.biSize = BMP_INFO_HEADER_SIZE;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = im->bitCount;
  info.biSizeImage = static_cast<uint32_t>(imageSize);
  CurrentDib.hasCoreHeader = false;
  CurrentDib.upsideDown = false;
  CurrentDib.colourCount = im->colourCount;
  CurrentDib.rowBytes = im->rowBytes;
  CurrentDib.stride = static_cast<uint16_t>(stride);
  return 0;
}

// The file header, info header and colour table as the BMP file holds them.
uint32_t PackHeaders(uint8_t* out) {
  PutBitmapFileHeader(CurrentDib.fileHeader, out);
  PutBitmapInfoHeader(CurrentDib.infoHeader, out + BMP_FILE_HEADER_SIZE);
  PutColorTable(CurrentDib.colourTable, out + BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE,
                CurrentDib.colourCount);
  return CurrentDib.fileHeader.bfOffBits;
}

// ---- where the rows go --------------------------------------------------------------------

// The whole BMP image in one heap block; rows go bottom-up from its end.
struct MemoryImage {
  uint8_t* block;
  const PixelImage* im;

  int16_t Put(int32_t y, const uint8_t* row) {
    const uint32_t offset = CurrentDib.fileHeader.bfOffBits +
                            static_cast<uint32_t>(im->height - 1 - y) * im->stride;
    memcpy(block + offset, row, im->stride);
    return 0;
  }
  int16_t Finish() { return 0; }
};

// The temporary "DD" file: created here, and deleted here on every path
// unless it was handed to a Bitmap symbol, whose release deletes it then.
class SpoolFile {
 public:
  SpoolFile() = default;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile() {
    Close();
    if (created_) DeleteFileA(path_);
  }

  // Names and creates the file in the options' spool directory, else in
  // the temporary directory, and opens it for writing.
  int16_t Create() {
    char dir[MAX_PATH];
    const char* spoolDir = gOptions != nullptr ? gOptions->spoolDir : "";
    const size_t spoolLength = strnlen(spoolDir, sizeof gOptions->spoolDir);
    if (spoolLength == sizeof gOptions->spoolDir) return ERR_SPOOL_FILE;  // not terminated
    if (spoolLength > 0) {
      memcpy(dir, spoolDir, spoolLength + 1);
    } else {
      const DWORD length = GetTempPathA(sizeof dir, dir);
      if (length == 0 || length >= sizeof dir) return ERR_SPOOL_FILE;
    }
    if (GetTempFileNameA(dir, kSpoolPrefix, 0, path_) == 0) return ERR_SPOOL_FILE;
    created_ = true;
    handle_ = _lopen(path_, OF_WRITE);
    return handle_ == HFILE_ERROR ? ERR_SPOOL_FILE : 0;
  }

  int16_t WriteAt(uint32_t offset, const uint8_t* bytes, uint32_t count) {
    if (_llseek(handle_, static_cast<LONG>(offset), 0) != static_cast<LONG>(offset))
      return ERR_TEMP_BITMAP;
    const UINT written = _lwrite(handle_, reinterpret_cast<const char*>(bytes), count);
    return written == count ? 0 : ERR_WRITE;
  }

  int16_t Close() {
    if (handle_ == HFILE_ERROR) return 0;
    const HFILE handle = handle_;
    handle_ = HFILE_ERROR;
    return _lclose(handle) == 0 ? 0 : ERR_WRITE;
  }

  // A heap copy of the path for the symbol, or 0 when memory runs out.
  char* CopyPath() const { return CopyHeapString(path_); }
  // The symbol owns the file from now on.
  void HandOver() { created_ = false; }

 private:
  char path_[MAX_PATH] = {};
  HFILE handle_ = HFILE_ERROR;
  bool created_ = false;
};

// Rows collected in batches of consecutive rows in file order (bottom-up)
// and written when a batch is full.
struct SpoolImage {
  SpoolFile* file;
  const PixelImage* im;
  uint8_t* batch;
  int32_t batchRows;   // rows a batch holds
  int32_t filled = 0;  // rows in the current batch
  int32_t firstRow = 0;  // picture row of the batch's first (top) row

  int16_t Put(int32_t y, const uint8_t* row) {
    if (filled == 0) firstRow = y;
    memcpy(batch + static_cast<uint32_t>(batchRows - 1 - filled) * im->stride, row, im->stride);
    ++filled;
    return filled == batchRows ? Flush() : 0;
  }

  int16_t Flush() {
    if (filled == 0) return 0;
    const int32_t lastRow = firstRow + filled - 1;  // the lowest row, first in the file
    const uint32_t offset = CurrentDib.fileHeader.bfOffBits +
                            static_cast<uint32_t>(im->height - 1 - lastRow) * im->stride;
    const uint8_t* start = batch + static_cast<uint32_t>(batchRows - filled) * im->stride;
    const int16_t result = file->WriteAt(offset, start, static_cast<uint32_t>(filled) * im->stride);
    filled = 0;
    return result;
  }

  int16_t Finish() { return Flush(); }
};

// ---- the rows -----------------------------------------------------------------------------

// Reads every row of the picture, top row first, decodes it into a DIB row
// and hands that to the sink; progress is reported after each row.
template <typename Sink>
int16_t ReadRows(const PixelImage& im, Sink* sink) {
  const bool direct = im.form == PixelForm::kDirect;
  const uint32_t rowSize = std::max(im.rowLength, im.stride);
  HeapBlock row, dibRow, work;
  row.bytes = RtMalloc(rowSize);
  if (row.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
  if (direct) {
    dibRow.bytes = RtMalloc(im.stride);
    if (dibRow.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
  }
  uint32_t workSize = 0;
  if (im.packed) {
    work.bytes = RtMalloc(kPackedWorkSize);
    if (work.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
    workSize = kPackedWorkSize;
  }
  uint8_t* const rowBytes = static_cast<uint8_t*>(row.bytes);
  const bool wideCounts = im.rowBytes > 250;

  for (int32_t y = 0; y < im.height; ++y) {
    memset(rowBytes, 0, rowSize);
    if (!im.packed) {
      if (PictRead(rowBytes, static_cast<int32_t>(im.rowLength)) != 0) return ERR_READ;
    } else {
      uint16_t count;
      if (wideCounts) {
        if (PictReadWord(&count) != 0) return ERR_READ;
      } else {
        uint8_t count8;
        if (PictReadByte(&count8) != 0) return ERR_READ;
        count = count8;
      }
      if (count > workSize) {
        void* grown = RtRealloc(work.bytes, count);
        if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
        work.bytes = grown;
        workSize = count;
      }
      uint8_t* const packed = static_cast<uint8_t*>(work.bytes);
      if (PictRead(packed, count) != 0) return ERR_READ;
      // A row whose packed bytes do not give exactly its length keeps what
      // they gave; the rest of it stays 0.
      if (im.rowLength > 0) {
        if (im.wordPacked)
          PackBitsDecodeWords(packed, count, rowBytes, static_cast<int32_t>(im.rowLength));
        else
          PackBitsDecode(packed, count, rowBytes, static_cast<int32_t>(im.rowLength));
      }
    }

    const uint8_t* out = rowBytes;
    if (direct) {
      uint8_t* const bgr = static_cast<uint8_t*>(dibRow.bytes);
      memset(bgr, 0, im.stride);
      RowToBgr(rowBytes, static_cast<int32_t>(im.rowLength), im.layout, im.width, bgr);
      out = bgr;
    }
    if (int16_t result = sink->Put(y, out)) return result;
    if (int16_t answer = ReportPictProgress()) return answer;
  }
  return sink->Finish();
}

// ---- the symbol ----------------------------------------------------------------------------

uint32_t RasterOp(PixelForm form, uint16_t mode) {
  const bool bitMap = form == PixelForm::kBitMap;
  switch (mode) {
    case 0: return 0xCC0020;                          // srcCopy
    case 1: return bitMap ? 0x8800C6 : 0xEE0086;      // srcOr
    case 2: return 0x660046;                          // srcXor
    case 3: return bitMap ? 0xCC0020 : 0x8800C6;      // srcBic
    case 4: return 0x330008;                          // notSrcCopy
    case 8: return 0xF00021;                          // patCopy
    case 9: return 0xFB0A09;                          // patOr
    case 10: return 0x5A0049;                         // patXor
    default: return 0xCC0020;
  }
}

int16_t AddBitmapSymbol(const PixelImage& im, void* image, uint8_t storage) {
  if (int16_t result = NewPictSymbol()) return result;
  Symbol* s = gPictReader.list.tail;
  s->type = SYM_BITMAP;
  s->penStyle = storage;
  s->penColor = 0;
  BitmapShape& b = s->bitmap;
  b.image = image;
  b.rasterOp = RasterOp(im.form, im.mode);
  b.rowBytes = static_cast<int16_t>(im.stride);
  b.height = static_cast<int16_t>(im.height);
  b.width = static_cast<int16_t>(im.width);
  b.planes = 1;
  b.bitCount = static_cast<int16_t>(im.bitCount);
  b.colorCount = static_cast<int16_t>(im.colourCount);
  b.sourceRect = {im.srcRect.left - im.bounds.left, im.srcRect.top - im.bounds.top,
                  im.srcRect.right - im.bounds.left, im.srcRect.bottom - im.bounds.top};
  // The model's frames include their right and bottom edges; PICT's
  // rectangles end before them.
  const PictPoint o = gPictReader.originOffset;
  s->frame = {im.dstRect.left - o.h, im.dstRect.top - o.v, im.dstRect.right - o.h - 1,
              im.dstRect.bottom - o.v - 1};
  s->originX = static_cast<int16_t>(s->frame.left);
  s->originY = static_cast<int16_t>(s->frame.top);
  return 0;
}

int16_t StoreInMemory(const PixelImage& im, HeapBlock* block) {
  PackHeaders(static_cast<uint8_t*>(block->bytes));
  MemoryImage sink{static_cast<uint8_t*>(block->bytes), &im};
  if (int16_t result = ReadRows(im, &sink)) return result;
  if (int16_t result = AddBitmapSymbol(im, block->bytes, BITMAP_IN_MEMORY)) return result;
  block->Release();
  return 0;
}

int16_t StoreInFile(const PixelImage& im) {
  SpoolFile file;
  if (int16_t result = file.Create()) return result;
  uint8_t headers[BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4 * DIB_MAX_COLOURS];
  const uint32_t headerBytes = PackHeaders(headers);
  if (int16_t result = file.WriteAt(0, headers, headerBytes)) return result;

  int32_t size = 0;
  HeapBlock batch;
  batch.bytes = AllocLargestBuffer(&size);
  if (batch.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
  if (static_cast<uint32_t>(size) < im.stride) {
    // Room for one row at least.
    RtFree(batch.Release());
    batch.bytes = RtMalloc(im.stride);
    if (batch.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
    size = static_cast<int32_t>(im.stride);
  }
  SpoolImage sink{&file, &im, static_cast<uint8_t*>(batch.bytes),
                  static_cast<int32_t>(static_cast<uint32_t>(size) / im.stride)};
  if (int16_t result = ReadRows(im, &sink)) return result;
  if (int16_t result = file.Close()) return result;

  char* path = file.CopyPath();
  if (path == nullptr) return ReportError(ERR_NO_MEMORY);
  if (int16_t result = AddBitmapSymbol(im, path, BITMAP_IN_FILE)) {
    RtFree(path);
    return result;
  }
  file.HandOver();
  return 0;
}

// Builds the DIB and its Bitmap symbol; nothing of a failed image stays.
int16_t StoreImage(PixelImage* im) {
  if (int16_t result = PrepareDib(im)) return result;
  gPictReader.rowsPacked = im->packed;
  HeapBlock block;
  if (CurrentDib.fileHeader.bfSize < kMemoryImageLimit)
    block.bytes = RtMalloc(CurrentDib.fileHeader.bfSize);
  if (block.bytes != nullptr) return StoreInMemory(*im, &block);
  return StoreInFile(*im);
}

// Version 2 evens every opcode's data; a missing last pad byte at the end
// of the data does no harm.
void SkipPad(int32_t start) {
  const uint32_t consumed = static_cast<uint32_t>(Position() - start);
  if (PictPadded(consumed) != consumed) PictSkip(1);
}

int16_t ReadDirect(bool withMask) {
  const int32_t start = Position();
  gPictReader.directPixels = true;
  PixelImage im{};
  int16_t result = ReadDirectForm(withMask, &im);
  if (result == 0) result = StoreImage(&im);
  if (result == 0) SkipPad(start);
  gPictReader.directPixels = false;
  return result;
}

}  // namespace

void InitBitMapRecord(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  gBitMap.bounds = {top, left, bottom, right};
}

// ---- the opcodes ---------------------------------------------------------------------------

int16_t OpBitsRect() {
  const int32_t start = Position();
  uint16_t first;
  if (PictReadWord(&first) != 0) return ERR_READ;
  const uint16_t op = gPictReader.currentOpcode;
  const bool withMask = op == 0x0091 || op == 0x0099;
  PixelImage im{};
  // The first word's high bit tells a pixel map from a bit map; rowBytes,
  // not the opcode, decides whether the rows are packed.
  int16_t result = (first & 0x8000) != 0 ? ReadPixMapForm(first, withMask, &im)
                                         : ReadBitMapForm(first, withMask, &im);
  if (result == 0) result = StoreImage(&im);
  if (result == 0) SkipPad(start);
  return result;
}

int16_t OpDirectBitsRect() { return ReadDirect(false); }

int16_t OpDirectBitsRgn() { return ReadDirect(true); }
