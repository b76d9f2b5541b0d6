// The pixel-map opcode of a Bitmap or Vbm symbol. The DIB is read row by
// row, top row first, from the packed DIB in memory or from the spooled BMP
// file, so no image is ever loaded whole; each row is turned into PICT form
// (indexed bytes, or planes of red, green and blue), PackBits-coded and
// written behind its byte count.
#include "picture/pict_writer/pict_pixmap.h"

#include <stdint.h>
#include <string.h>

#include <array>
#include <memory>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/packbits.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/curves/transform.h"

namespace {

// rowBytes has 14 bits in a PixMap (the top bit flags the pixel map) and
// must be even.
constexpr int32_t kMaxRowBytes = 0x3FFE;
// Rows of fewer bytes go out unpacked, without a count.
constexpr int32_t kPackedFromRowBytes = 8;
// Rows of more bytes carry a two-byte count.
constexpr int32_t kWordCountAboveRowBytes = 250;
// ImageMagick judges a direct row by cmpCount x width instead of rowBytes,
// and takes a two-byte count above this.
constexpr int32_t kWordCountAboveComponentBytes = 200;

constexpr uint32_t kPixMapFlag = 0x8000;
constexpr uint32_t kDirectBaseAddr = 0x000000FF;
constexpr uint32_t kFixed72Dpi = 0x00480000;
constexpr uint16_t kPackNone = 1;
constexpr uint16_t kPackComponents = 4;
constexpr uint16_t kRgbDirect = 16;
constexpr uint16_t kColorTableIndexed = 0x8000;  // ctFlags: entries by position

constexpr uint16_t kSrcCopy = 0;
constexpr uint16_t kSrcOr = 1;
// Ternary raster operations that keep what lies under the image's white.
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopBrushThrough = 0x00B8074A;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhiteBackground = 0xFFFFFFFF;

constexpr uint32_t kBmpHeadersSize = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE;  // 54
constexpr int kPixMapSize = 46;

bool IsIndexedDepth(int32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }
bool IsDirectDepth(int32_t bits) { return bits == 16 || bits == 24 || bits == 32; }

// Whether a reader that judges a direct row by rowBytes (QuickDraw,
// LibreOffice) and one that judges it by cmpCount x width (ImageMagick)
// take the same row form: both unpacked with the same length, or both
// packed with the same width of count.
bool DirectReadersAgree(int64_t components, int64_t width) {
  const int64_t rowBytes = 4 * width;
  const int64_t componentBytes = components * width;
  const bool unpackedByRowBytes = rowBytes < kPackedFromRowBytes;
  if (unpackedByRowBytes != (componentBytes < kPackedFromRowBytes)) return false;
  if (unpackedByRowBytes) return componentBytes == rowBytes;
  return (rowBytes > kWordCountAboveRowBytes) == (componentBytes > kWordCountAboveComponentBytes);
}

int32_t Saturate32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

constexpr std::array<PaletteRgb, 256> MakeDefaultPalette() {
  constexpr uint8_t c6[6] = {0x00, 0x55, 0x80, 0xAA, 0xD5, 0xFF};
  constexpr uint8_t c7[7] = {0x00, 0x2B, 0x55, 0x80, 0xAA, 0xD5, 0xFF};
  constexpr PaletteRgb named[7] = {{0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
                                   {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
                                   {0xFF, 0xFF, 0xFF}};
  std::array<PaletteRgb, 256> palette{};
  for (int k = 0; k < 249; ++k) palette[k] = {c6[k % 6], c7[(k / 6) % 7], c6[k / 42]};
  for (int k = 249; k < 256; ++k) palette[k] = named[k - 249];
  return palette;
}

using Block = std::unique_ptr<uint8_t, BlockDeleter>;

uint8_t* AllocBytes(Block* block, int64_t bytes) {
  block->reset(static_cast<uint8_t*>(RtMalloc(static_cast<size_t>(bytes > 0 ? bytes : 1))));
  return block->get();
}

// The image of the symbol being written: its header checked against the
// symbol, its colour table and rows read on demand. Whatever happens, the
// image is used up when this goes: the stream closed, the spooled file
// deleted and its path freed, or the DIB freed; `image` becomes 0.
class BitmapImage {
 public:
  explicit BitmapImage(Symbol* symbol) : symbol_(symbol) {}
  ~BitmapImage() {
    if (stream_ != nullptr) StreamClose(stream_);
    void* image = symbol_->bitmap.image;
    if (image == nullptr) return;
    if (InFile()) DeleteFileA(static_cast<const char*>(image));
    FreeBlock(image);
    symbol_->bitmap.image = nullptr;
  }
  BitmapImage(const BitmapImage&) = delete;
  BitmapImage& operator=(const BitmapImage&) = delete;

  bool InFile() const { return symbol_->penStyle == BITMAP_IN_FILE; }

  // Opens the image and checks its header; 0 or a result code.
  int16_t Open() {
    uint8_t headers[kBmpHeadersSize];
    if (InFile()) {
      stream_ = StreamOpen(symbol_->bitmap.image, "rb");
      if (stream_ == nullptr) return ERR_SPOOL_FILE;
      if (StreamRead(headers, 1, kBmpHeadersSize, stream_) != static_cast<int32_t>(kBmpHeadersSize))
        return ERR_READ;
      BitmapFileHeader file;
      GetBitmapFileHeader(file, headers);
      GetBitmapInfoHeader(info_, headers + BMP_FILE_HEADER_SIZE);
      if (int16_t status = CheckHeader()) return status;
      // The rows follow the colour table, wherever the header puts them.
      if (file.bfOffBits < kBmpHeadersSize + 4u * tableCount_) return ERR_BMP_LAYOUT;
      tableOffset_ = kBmpHeadersSize;
      rowsOffset_ = file.bfOffBits;
      if (rowsOffset_ + static_cast<uint64_t>(info_.biHeight) * stride_ > INT32_MAX) return ERR_BMP_LAYOUT;
      return 0;
    }
    dib_ = static_cast<const uint8_t*>(symbol_->bitmap.image);
    const uint64_t size = RtSize(dib_);
    if (size < BMP_INFO_HEADER_SIZE) return ERR_BMP_LAYOUT;
    GetBitmapInfoHeader(info_, dib_);
    if (int16_t status = CheckHeader()) return status;
    tableOffset_ = BMP_INFO_HEADER_SIZE;
    rowsOffset_ = BMP_INFO_HEADER_SIZE + 4u * tableCount_;
    // Every row that may be read lies inside the block.
    if (rowsOffset_ + static_cast<uint64_t>(info_.biHeight) * stride_ > size) return ERR_BMP_LAYOUT;
    return 0;
  }

  int32_t width() const { return info_.biWidth; }
  int32_t height() const { return info_.biHeight; }
  int32_t bitCount() const { return info_.biBitCount; }
  uint32_t stride() const { return stride_; }
  uint16_t tableCount() const { return tableCount_; }

  // The first count colour-table entries (count <= tableCount()).
  int16_t ReadColours(RgbQuad* entries, uint16_t count) {
    if (count == 0) return 0;
    if (dib_ != nullptr) {
      GetColorTable(entries, dib_ + tableOffset_, count);
      return 0;
    }
    uint8_t bytes[DIB_MAX_COLOURS * 4];
    if (StreamSeek(stream_, static_cast<int32_t>(tableOffset_), 0) != 0) return ERR_SEEK;
    const int32_t length = 4 * count;
    if (StreamRead(bytes, 1, length, stream_) != length) return ERR_READ;
    GetColorTable(entries, bytes, count);
    return 0;
  }

  // Row `index` counted from the top of the image (the DIB stores its rows
  // bottom-up): a pointer into the DIB, or into `buffer` (stride bytes)
  // after reading it from the file.
  int16_t Row(int32_t index, uint8_t* buffer, const uint8_t** row) {
    const uint64_t offset = rowsOffset_ + static_cast<uint64_t>(info_.biHeight - 1 - index) * stride_;
    if (dib_ != nullptr) {
      *row = dib_ + offset;
      return 0;
    }
    // A row the file does not hold whole would put stale bytes in the
    // picture; a row beyond its end cannot even be reached.
    if (StreamSeek(stream_, static_cast<int32_t>(offset), 0) != 0) return ERR_READ;
    if (StreamRead(buffer, 1, static_cast<int32_t>(stride_), stream_) != static_cast<int32_t>(stride_))
      return ERR_READ;
    *row = buffer;
    return 0;
  }

 private:
  // The image's header against the symbol that describes it.
  int16_t CheckHeader() {
    const BitmapShape& b = symbol_->bitmap;
    if (info_.biSize != BMP_INFO_HEADER_SIZE) return ERR_BAD_FORMAT;
    if (info_.biCompression != 0 || info_.biPlanes != 1) return ERR_BMP_LAYOUT;
    if (info_.biWidth < 1 || info_.biHeight < 1) return ERR_BMP_LAYOUT;
    if (info_.biWidth != b.width || info_.biHeight != b.height || info_.biBitCount != b.bitCount)
      return ERR_BMP_LAYOUT;
    if (!IsIndexedDepth(info_.biBitCount) && !IsDirectDepth(info_.biBitCount)) return ERR_BMP_LAYOUT;
    // The colour table holds at most 256 entries.
    if (info_.biClrUsed > DIB_MAX_COLOURS || b.colorCount < 0 || b.colorCount > DIB_MAX_COLOURS)
      return ERR_BMP_LAYOUT;
    tableCount_ = DibColorCount(info_);
    const uint64_t stride = (static_cast<uint64_t>(info_.biBitCount) * static_cast<uint32_t>(info_.biWidth) + 31) / 32 * 4;
    if (stride != static_cast<uint64_t>(static_cast<uint16_t>(b.rowBytes))) return ERR_BMP_LAYOUT;
    stride_ = static_cast<uint32_t>(stride);
    return 0;
  }

  Symbol* symbol_;
  Stream* stream_ = nullptr;
  const uint8_t* dib_ = nullptr;
  BitmapInfoHeader info_{};
  uint16_t tableCount_ = 0;
  uint32_t stride_ = 0;
  uint32_t tableOffset_ = 0;
  uint64_t rowsOffset_ = 0;
};

// The part of the image that is written: the source rectangle clamped to it.
struct SourceArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  bool empty() const { return right <= left || bottom <= top; }
  int32_t rows() const { return bottom - top; }
};

SourceArea ClampSourceRect(const SymbolRect& r, int32_t width, int32_t height) {
  auto clamp = [](int32_t v, int32_t high) { return v < 0 ? 0 : (v > high ? high : v); };
  return {clamp(r.left, width), clamp(r.top, height), clamp(r.right, width), clamp(r.bottom, height)};
}

// The colours a pixel map is drawn with: a one-bit image with a foreground
// of its own takes it and the symbol's background; every other image black
// on white.
int16_t PutBitmapColours(const Symbol* s, int32_t bitCount) {
  if (bitCount == 1 && s->penColor != 0) {
    int16_t status = PutForeColor(s->penColor);
    return status != 0 ? status : PutBackColor(s->backColor);
  }
  int16_t status = PutForeColor(kBlack);
  return status != 0 ? status : PutBackColor(kWhiteBackground);
}

// The opcode, a direct map's baseAddr and the PixMap record. Its bounds
// are the rows written, so a reader finds exactly the rows it expects.
int16_t PutPixMap(const PixMapLayout& layout, int32_t bitCount, int32_t width, int32_t rows) {
  const bool direct = layout.opcode == PICT_DIRECT_BITS_RECT;
  int16_t status = PutOpcode(layout.opcode);
  if (status == 0 && direct) status = PutLong(kDirectBaseAddr);
  if (status != 0) return status;

  uint8_t pm[kPixMapSize] = {};
  PutBE16(pm + 0, layout.rowBytes | kPixMapFlag);
  PutBE16(pm + 2, 0);  // bounds top, left, bottom, right
  PutBE16(pm + 4, 0);
  PutBE16(pm + 6, static_cast<uint32_t>(rows));
  PutBE16(pm + 8, static_cast<uint32_t>(width));
  PutBE16(pm + 10, 0);  // pmVersion
  PutBE16(pm + 12, direct ? (layout.countBytes == 0 ? kPackNone : kPackComponents) : 0);
  PutBE32(pm + 14, 0);  // packSize
  PutBE32(pm + 18, kFixed72Dpi);
  PutBE32(pm + 22, kFixed72Dpi);
  PutBE16(pm + 26, direct ? kRgbDirect : 0);
  PutBE16(pm + 28, direct ? 32u : static_cast<uint32_t>(bitCount));
  PutBE16(pm + 30, layout.components);
  PutBE16(pm + 32, direct ? 8u : static_cast<uint32_t>(bitCount));
  // planeBytes, pmTable and pmReserved stay 0.
  return PutBytes(pm, kPixMapSize);
}

// The colour table of an indexed map: the entries the DIB gives (at most
// the symbol's colour count, when it has one), DefaultPalette for the rest.
int16_t PutPictColorTable(const Symbol* s, BitmapImage* image) {
  PictWriterState& w = gPictWriter;
  w.colorsUsed = 0;
  const int32_t bits = image->bitCount();
  if (!IsIndexedDepth(bits)) return 0;
  const uint16_t n = static_cast<uint16_t>(1u << bits);
  uint16_t used = s->bitmap.colorCount != 0 ? static_cast<uint16_t>(s->bitmap.colorCount) : n;
  if (used > n) used = n;
  if (used > image->tableCount()) used = image->tableCount();
  w.colorsUsed = used;

  RgbQuad entries[DIB_MAX_COLOURS];
  if (int16_t status = image->ReadColours(entries, used)) return status;

  uint8_t table[8 + 8 * DIB_MAX_COLOURS];
  PutBE32(table + 0, 0);  // ctSeed
  PutBE16(table + 4, kColorTableIndexed);
  PutBE16(table + 6, n - 1u);
  uint8_t* e = table + 8;
  for (uint16_t i = 0; i < n; ++i, e += 8) {
    uint8_t red, green, blue;
    if (i < used) {
      red = entries[i].rgbRed;
      green = entries[i].rgbGreen;
      blue = entries[i].rgbBlue;
    } else {
      red = DefaultPalette[i].red;
      green = DefaultPalette[i].green;
      blue = DefaultPalette[i].blue;
    }
    PutBE16(e + 0, 0);
    PutBE16(e + 2, red * 257u);
    PutBE16(e + 4, green * 257u);
    PutBE16(e + 6, blue * 257u);
  }
  return PutBytes(table, 8 + 8 * n);
}

// Where a pixel map goes and which way round. The destination is the
// symbol's frame, whose right and bottom are the last pixels inside it,
// taken as the grid lines around those pixels. A frame that runs leftwards
// (a negative destination width) covers the same area with the image turned
// over left to right; the reader has already turned over a frame that runs
// upwards. The destination is then mirrored on the axes the transforms
// mirror the shapes on, so the image stays where the shapes around it go,
// and the image is turned over on each mirrored axis, as the metafile's
// mapping draws it.
struct PixMapPlacement {
  int64_t left, top, right, bottom;  // the destination, before scaling
  bool flipX;                        // pixels of each row written right to left
  bool flipY;                        // rows written bottom row first
};

PixMapPlacement PlacePixMap(const Symbol* s) {
  PixMapPlacement p;
  const int64_t left = s->frame.left, right = s->frame.right;
  const bool leftwards = right < left;
  p.left = leftwards ? right + 1 : left;
  p.right = leftwards ? left : right + 1;
  p.top = s->frame.top;
  p.bottom = static_cast<int64_t>(s->frame.bottom) + 1;
  const MirrorAxes axes = PictureMirrorAxes();
  const SymbolRect& m = gMirrorFrame;
  if (axes.x) {
    const int64_t oldLeft = p.left;
    p.left = int64_t{m.right} - p.right + m.left;
    p.right = int64_t{m.right} - oldLeft + m.left;
  }
  if (axes.y) {
    const int64_t oldTop = p.top;
    p.top = int64_t{m.bottom} - p.bottom + m.top;
    p.bottom = int64_t{m.bottom} - oldTop + m.top;
  }
  p.flipX = leftwards != axes.x;
  p.flipY = axes.y;
  return p;
}

// srcRect (in the PixMap's bounds, whose rows may be turned over), the
// destination (scaled) and the transfer mode.
int16_t PutPixMapRects(const Symbol* s, const SourceArea& area, int32_t width, const PixMapPlacement& place,
                       bool direct) {
  const int32_t srcLeft = place.flipX ? width - area.right : area.left;
  const int32_t srcRight = place.flipX ? width - area.left : area.right;
  int16_t status = PutWord(0);
  if (status == 0) status = PutWord(static_cast<uint16_t>(srcLeft));
  if (status == 0) status = PutWord(static_cast<uint16_t>(area.rows()));
  if (status == 0) status = PutWord(static_cast<uint16_t>(srcRight));
  if (status != 0) return status;

  status = PutRect(Saturate32(place.left), Saturate32(place.top), Saturate32(place.right), Saturate32(place.bottom));
  if (status != 0) return status;

  uint16_t mode = kSrcCopy;
  const uint32_t rop = s->bitmap.rasterOp;
  if (!direct && (rop == kRopSrcAnd || rop == kRopBrushThrough || rop == kRopSrcPaint)) mode = kSrcOr;
  return PutWord(mode);
}

// The first `width` pixels of an indexed row of `bits` per pixel, right to
// left, into `out` (zeroed, `length` bytes).
void ReverseIndexedRow(const uint8_t* row, int32_t width, int32_t bits, uint8_t* out, int32_t length) {
  memset(out, 0, static_cast<size_t>(length));
  if (bits == 8) {
    for (int32_t i = 0; i < width; ++i) out[i] = row[width - 1 - i];
    return;
  }
  const uint32_t mask = (1u << bits) - 1;
  for (int32_t i = 0; i < width; ++i) {
    const int32_t from = (width - 1 - i) * bits;
    const uint32_t pixel = (row[from / 8] >> (8 - bits - from % 8)) & mask;
    const int32_t to = i * bits;
    out[to / 8] |= static_cast<uint8_t>(pixel << (8 - bits - to % 8));
  }
}

// Each of `planes` planes of `width` bytes reversed in place.
void ReversePlanes(uint8_t* planes, int32_t width, int32_t count) {
  for (int32_t c = 0; c < count; ++c) {
    uint8_t* plane = planes + static_cast<size_t>(c) * width;
    for (int32_t i = 0, j = width - 1; i < j; ++i, --j) {
      const uint8_t t = plane[i];
      plane[i] = plane[j];
      plane[j] = t;
    }
  }
}

// The rows of the area, top row first (bottom row first when turned over),
// each turned into PICT form and packed behind its count (or written as it
// is when rows are unpacked), then the pad byte that evens the rows' total
// length.
int16_t PutPixelRows(BitmapImage* image, const PixMapLayout& layout, const SourceArea& area,
                     const PixMapPlacement& place) {
  const bool direct = layout.opcode == PICT_DIRECT_BITS_RECT;
  Block fileRow, planes, packed, reversed;
  if (image->InFile() && AllocBytes(&fileRow, image->stride()) == nullptr) return ReportError(ERR_NO_MEMORY);
  if (direct && AllocBytes(&planes, layout.rowLength) == nullptr) return ReportError(ERR_NO_MEMORY);
  if (!direct && place.flipX && AllocBytes(&reversed, layout.rowLength) == nullptr) return ReportError(ERR_NO_MEMORY);
  if (layout.countBytes != 0 &&
      AllocBytes(&packed, layout.countBytes + static_cast<int64_t>(PackBitsMaxSize(layout.rowLength))) == nullptr)
    return ReportError(ERR_NO_MEMORY);

  int64_t total = 0;
  for (int32_t n = 0; n < area.rows(); ++n) {
    const int32_t index = place.flipY ? area.bottom - 1 - n : area.top + n;
    const uint8_t* row = nullptr;
    if (int16_t status = image->Row(index, fileRow.get(), &row)) return status;
    const uint8_t* data = row;  // an indexed row is sent from the DIB's own bytes
    if (direct) {
      PlanarizeBgrRow(row, image->width(), image->bitCount(), layout.components, planes.get());
      if (place.flipX) ReversePlanes(planes.get(), image->width(), layout.components);
      data = planes.get();
    } else if (place.flipX) {
      ReverseIndexedRow(row, image->width(), image->bitCount(), reversed.get(), layout.rowLength);
      data = reversed.get();
    }
    if (layout.countBytes == 0) {
      if (int16_t status = PutBytes(data, layout.rowLength)) return status;
      total += layout.rowLength;
      continue;
    }
    uint8_t* out = packed.get();
    const int32_t length = PackBitsEncodeRow(data, out + layout.countBytes, layout.rowLength);
    if (length <= 0) return ERR_READ;
    if (layout.countBytes == 1) {
      if (length > 0xFF) return ERR_BMP_LAYOUT;
      out[0] = static_cast<uint8_t>(length);
    } else {
      PutBE16(out, static_cast<uint32_t>(length));
    }
    if (int16_t status = PutBytes(out, layout.countBytes + length)) return status;
    total += layout.countBytes + length;
  }
  return (total & 1) != 0 ? PutByte(0) : 0;
}

}  // namespace

const std::array<PaletteRgb, 256> DefaultPalette = MakeDefaultPalette();

int16_t ChoosePixMapLayout(int32_t width, int32_t bitCount, PixMapLayout* layout) {
  *layout = {};
  if (width < 1) return ERR_BMP_LAYOUT;
  if (IsIndexedDepth(bitCount)) {
    int64_t bytes = (static_cast<int64_t>(width) * bitCount + 7) / 8;
    bytes = (bytes + 1) & ~int64_t{1};
    if (bytes > kMaxRowBytes) return ERR_BMP_LAYOUT;
    layout->rowBytes = static_cast<uint16_t>(bytes);
    layout->components = 1;
    layout->rowLength = static_cast<int32_t>(bytes);
    layout->opcode = bytes < kPackedFromRowBytes ? PICT_BITS_RECT : PICT_PACK_BITS_RECT;
  } else if (IsDirectDepth(bitCount)) {
    // Direct pixels are 32 bits in the PixMap; the rows hold their colour
    // components as planes of `width` bytes.
    const int64_t rowBytes = 4 * static_cast<int64_t>(width);
    if (rowBytes > kMaxRowBytes) return ERR_BMP_LAYOUT;
    layout->rowBytes = static_cast<uint16_t>(rowBytes);
    // Three planes where every reader takes the same row form; else an
    // opaque alpha plane as well, which makes cmpCount x width equal
    // rowBytes (images 1 or 2 pixels wide, and 63 to 66).
    layout->components = DirectReadersAgree(3, width) ? 3 : 4;
    layout->rowLength = layout->components * width;
    layout->opcode = PICT_DIRECT_BITS_RECT;
  } else {
    return ERR_BMP_LAYOUT;
  }
  if (layout->rowBytes < kPackedFromRowBytes)
    layout->countBytes = 0;
  else
    layout->countBytes = layout->rowBytes > kWordCountAboveRowBytes ? 2 : 1;
  return 0;
}

void PlanarizeBgrRow(const uint8_t* row, int32_t width, int32_t bitCount, uint16_t components,
                     uint8_t* planes) {
  uint8_t* alpha = planes;
  if (components == 4) {
    memset(alpha, 0xFF, static_cast<size_t>(width));
    planes += width;
  }
  uint8_t* red = planes;
  uint8_t* green = planes + width;
  uint8_t* blue = planes + 2 * static_cast<size_t>(width);
  for (int32_t i = 0; i < width; ++i) {
    if (bitCount == 16) {
      // 5-5-5, little-endian; each 5-bit value spread over 8 bits.
      const uint32_t v = GetLE16(row + 2 * static_cast<size_t>(i));
      const uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
      red[i] = static_cast<uint8_t>((r << 3) | (r >> 2));
      green[i] = static_cast<uint8_t>((g << 3) | (g >> 2));
      blue[i] = static_cast<uint8_t>((b << 3) | (b >> 2));
    } else {
      const uint8_t* p = row + static_cast<size_t>(i) * (bitCount == 32 ? 4 : 3);
      blue[i] = p[0];
      green[i] = p[1];
      red[i] = p[2];
    }
  }
}

int16_t PictWriteBitmap(Symbol* symbol) {
  BitmapImage image(symbol);
  const SymbolRect& source = symbol->bitmap.sourceRect;
  // A symbol without an image or source area (a device-dependent bitmap)
  // draws nothing.
  if (symbol->bitmap.image == nullptr || source.bottom == source.top) return 0;
  if (int16_t status = image.Open()) return status;

  PixMapLayout layout;
  if (int16_t status = ChoosePixMapLayout(image.width(), image.bitCount(), &layout)) return status;
  const SourceArea area = ClampSourceRect(source, image.width(), image.height());
  if (area.empty()) return 0;

  PictWriterState& w = gPictWriter;
  w.pictRowBytes = layout.rowBytes;
  w.sourceRowBytes = static_cast<uint16_t>(image.stride());
  const bool direct = layout.opcode == PICT_DIRECT_BITS_RECT;

  int16_t status = PutBitmapColours(symbol, image.bitCount());
  if (status == 0) status = PutPixMap(layout, image.bitCount(), image.width(), area.rows());
  if (status == 0) status = PutPictColorTable(symbol, &image);
  const PixMapPlacement place = PlacePixMap(symbol);
  if (status == 0) status = PutPixMapRects(symbol, area, image.width(), place, direct);
  if (status == 0) status = PutPixelRows(&image, layout, area, place);
  return status;
}
