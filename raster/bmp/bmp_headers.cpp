// The file header, the 40-byte info header and the colour table.
#include "common/bmp_info_header.h"
#include "common/byteorder.h"
#include "raster/bmp/bmp_reader.h"

namespace {

// The colour count a bit count implies when the header gives none.
bool DefaultColourCount(uint32_t bitCount, uint32_t* colours) {
  switch (bitCount) {
    case 1: *colours = 2; return true;
    case 4: *colours = 16; return true;
    case 8: *colours = 256; return true;
    case 24: *colours = 0; return true;
    default: return false;
  }
}

// Bit counts a DIB can have, and the one each run-length coding packs.
bool IsDibBitCount(uint32_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}
bool FitsCompression(uint32_t compression, uint32_t bitCount) {
  return compression == BI_RGB || (compression == BI_RLE8 && bitCount == 8) ||
         (compression == BI_RLE4 && bitCount == 4);
}

}  // namespace

int16_t LoadBmpHeaders(BmpContext* context) {
  uint8_t fileHeader[kBmpFileHeaderSize];
  if (_lread(context->file, fileHeader, sizeof fileHeader) != sizeof fileHeader) return RASTER_ERR_FORMAT;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return RASTER_ERR_FORMAT;
  context->bfOffBits = GetLE32(fileHeader + 10);

  uint8_t infoHeader[BMP_INFO_HEADER_SIZE];
  if (_lread(context->file, infoHeader, sizeof infoHeader) != sizeof infoHeader) return RASTER_ERR_FORMAT;
  BITMAPINFOHEADER& bih = context->info->bmiHeader;
  GetBitmapInfoHeader(bih, infoHeader);
  // Core headers of 12 bytes and the longer later headers are not read.
  if (bih.biSize != BMP_INFO_HEADER_SIZE) return RASTER_ERR_FORMAT;
  if (bih.biCompression != BI_RGB && bih.biCompression != BI_RLE8 && bih.biCompression != BI_RLE4)
    return RASTER_ERR_FORMAT;
  // The frame holds 16-bit extents.
  if (bih.biWidth <= 0 || bih.biWidth > INT16_MAX || bih.biHeight > INT16_MAX || bih.biHeight < INT16_MIN)
    return RASTER_ERR_FORMAT;

  if (bih.biClrUsed == 0) {
    if (!DefaultColourCount(bih.biBitCount, &bih.biClrUsed)) return RASTER_ERR_FORMAT;
  } else if (bih.biClrUsed > 256 || (bih.biBitCount < 8 && bih.biClrUsed > (1u << bih.biBitCount))) {
    // More colours than a table holds or than the pixels can name.
    return RASTER_ERR_FORMAT;
  }
  // A colour count does not make any bit count a picture: one no DIB has,
  // or run-length data of the other depth, is not the format (and would
  // otherwise ask for a band of a quarter gigabyte before failing to draw).
  if (!IsDibBitCount(bih.biBitCount) || !FitsCompression(bih.biCompression, bih.biBitCount))
    return RASTER_ERR_FORMAT;

  const LONG here = _llseek(context->file, 0, 1);
  const LONG fileSize = _llseek(context->file, 0, 2);
  if (here < 0 || fileSize < 0 || _llseek(context->file, here, 0) != here) return RASTER_ERR_FORMAT;
  if (context->bfOffBits > static_cast<uint32_t>(fileSize)) return RASTER_ERR_FORMAT;
  context->dataSize = static_cast<uint32_t>(fileSize) - context->bfOffBits;

  if (bih.biCompression != BI_RGB) {
    // Run-length data is as long as the file makes it.
    bih.biSizeImage = context->dataSize;
    return RASTER_OK;
  }
  // A picture of no lines, or a top-down one, has no image size here; it
  // is refused when its band is made.
  const uint64_t bytes = static_cast<uint64_t>(DibStride(bih.biBitCount, bih.biWidth)) *
                         static_cast<uint64_t>(bih.biHeight > 0 ? bih.biHeight : 0);
  // Uncompressed pixels are all in the file, from where they are read on:
  // a header that declares more asks for memory and work its file does not
  // back.
  const uint64_t start = context->bfOffBits != 0
                             ? context->bfOffBits
                             : kBmpFileHeaderSize + BMP_INFO_HEADER_SIZE + uint64_t{4} * bih.biClrUsed;
  if (start + bytes > static_cast<uint64_t>(fileSize)) return RASTER_ERR_FORMAT;
  bih.biSizeImage = static_cast<DWORD>(bytes);
  return RASTER_OK;
}

int16_t ReadBmpColourTable(BmpContext* context) {
  const uint32_t bytes = context->info->bmiHeader.biClrUsed * sizeof(RGBQUAD);
  uint8_t table[256 * sizeof(RGBQUAD)];
  if (bytes == 0) return RASTER_OK;
  if (_lread(context->file, table, bytes) != bytes) return RASTER_ERR_FORMAT;
  RGBQUAD* colours = context->info->bmiColors;
  for (uint32_t i = 0; i < bytes / sizeof(RGBQUAD); ++i)
    colours[i] = RGBQUAD{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
  return RASTER_OK;
}
