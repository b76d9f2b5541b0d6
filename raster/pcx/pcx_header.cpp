// The 128-byte PCX header: checked (against the file's length too),
// turned into the DIB header, and the tail palette of a version-5 file read
// when the image may use it.
#include <string.h>

#include "common/byteorder.h"
#include "raster/pcx/pcx_reader.h"
#include "user/user.h"

namespace {

// Header offsets.
constexpr int kManufacturer = 0;
constexpr int kVersion = 1;
constexpr int kBitsPerPlane = 3;
constexpr int kXMin = 4, kYMin = 6, kXMax = 8, kYMax = 10;
constexpr int kResolution = 12;
constexpr int kPlanes = 65;
constexpr int kBytesPerLine = 66;

int16_t Extent(const uint8_t* header, int minOffset, int maxOffset) {
  // The file's own 16-bit arithmetic: a span that wraps is not an extent.
  return static_cast<int16_t>(static_cast<int16_t>(GetLE16(header + maxOffset)) -
                              static_cast<int16_t>(GetLE16(header + minOffset)) + 1);
}

int BitCountFor(int totalBits) {
  if (totalBits > 4) return 8;
  if (totalBits >= 2) return 4;
  return 1;
}

// Two bytes of run-length data give at most 63 bytes of a line, so data
// after the header shorter than 2/63 of the decoded lines cannot hold
// them: such a header asks for work (and memory) its file does not back.
bool DataCanHoldImage(LONG fileSize, uint32_t lineBytes, int32_t lines) {
  const uint64_t decoded = static_cast<uint64_t>(lineBytes) * static_cast<uint64_t>(lines);
  const uint64_t data =
      fileSize > static_cast<LONG>(kPcxHeaderSize) ? static_cast<uint64_t>(fileSize) - kPcxHeaderSize : 0;
  return data >= 2 * decoded / 63;
}

// The tail palette lies in the file's last 769 bytes; a file too short to
// hold one after its header has none.
int16_t ReadTailPalette(PcxContext* context, LONG end) {
  if (end >= static_cast<LONG>(kPcxHeaderSize + kPcxTailPaletteSize)) {
    if (_llseek(context->file, end - static_cast<LONG>(kPcxTailPaletteSize), 0) < 0) return RASTER_ERR_READ;
    if (_lread(context->file, context->tailPalette, kPcxTailPaletteSize) != kPcxTailPaletteSize) {
      context->tailPalette[0] = 0;
      return RASTER_ERR_READ;
    }
  }
  return RASTER_OK;
}

}  // namespace

int16_t ReadPcxHeader(PcxContext* context) {
  uint8_t* header = context->header;
  if (_lread(context->file, header, kPcxHeaderSize) != kPcxHeaderSize) return RASTER_ERR_READ;
  if (header[kManufacturer] != 10 || header[kVersion] == 0 || header[kPlanes] == 0) return RASTER_ERR_FORMAT;

  context->version = header[kVersion];
  context->bitsPerPlane = header[kBitsPerPlane];
  context->planes = header[kPlanes];
  context->bytesPerLine = static_cast<int16_t>(GetLE16(header + kBytesPerLine));
  context->resolution = GetLE16(header + kResolution);
  const int16_t width = Extent(header, kXMin, kXMax);
  const int16_t height = Extent(header, kYMin, kYMax);
  if (width <= 0 || height <= 0) return RASTER_ERR_FORMAT;
  context->width = width;
  context->headerHeight = height;

  BITMAPINFOHEADER& bih = context->info->bmiHeader;
  bih.biSize = sizeof(BITMAPINFOHEADER);
  bih.biWidth = width;
  bih.biHeight = height;
  bih.biPlanes = 1;

  // Two planes: each plane's part of an encoded line is a DIB line of its own.
  if (context->planes == 2) {
    context->planes = 1;
    header[kPlanes] = 1;
    bih.biHeight = 2 * height;
    if (bih.biHeight > INT16_MAX) return RASTER_ERR_FORMAT;
  }

  context->totalBits = context->planes * context->bitsPerPlane;
  if (context->planes == 1 && context->bitsPerPlane != 1 && context->bitsPerPlane != 4 &&
      context->bitsPerPlane != 8)
    return RASTER_ERR_FORMAT;
  // True colour is a red, a green and a blue plane of 8 bits; other planes
  // whose bits make 24 have no colour layout to draw.
  if (context->totalBits == 24 && (context->planes != 3 || context->bitsPerPlane != 8)) return RASTER_ERR_FORMAT;
  // Each plane's part of a line must hold the line's pixels: the decoders
  // read that many bytes of every plane.
  const int32_t planeBytes = (width * context->bitsPerPlane + 7) / 8;
  if (context->bitsPerPlane == 0 || context->bytesPerLine < planeBytes) return RASTER_ERR_FORMAT;
  // Every DIB line decodes from one encoded line of all planes.
  const LONG fileSize = _llseek(context->file, 0, 2);
  if (fileSize < 0) return RASTER_ERR_READ;
  const uint32_t lineBytes = static_cast<uint32_t>(context->planes) * static_cast<uint32_t>(context->bytesPerLine);
  if (!DataCanHoldImage(fileSize, lineBytes, bih.biHeight)) return RASTER_ERR_FORMAT;

  bih.biBitCount = static_cast<WORD>(BitCountFor(context->totalBits));
  bih.biCompression = BI_RGB;
  bih.biClrUsed = context->totalBits == 24 ? 256u : 1u << bih.biBitCount;
  bih.biClrImportant = 0;

  HDC screen = GetDC(nullptr);
  const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  context->reduce = depth <= 8 && context->totalBits == 24;

  context->tailPalette[0] = 0;
  if (context->version == 5 && bih.biClrUsed > 16) {
    if (int16_t code = ReadTailPalette(context, fileSize)) return code;
  }
  if (_llseek(context->file, kPcxHeaderSize, 0) != static_cast<LONG>(kPcxHeaderSize)) return RASTER_ERR_READ;
  return RASTER_OK;
}
