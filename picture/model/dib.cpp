// DIB and BMP-file helpers shared by both conversion directions.
#include "picture/model/dib.h"

#include <stdint.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/stream.h"

CurrentDibState CurrentDib;

void PutBitmapFileHeader(const BitmapFileHeader& header, uint8_t* out) {
  PutLE16(out + 0, header.bfType);
  PutLE32(out + 2, header.bfSize);
  PutLE16(out + 6, header.bfReserved1);
  PutLE16(out + 8, header.bfReserved2);
  PutLE32(out + 10, header.bfOffBits);
}

void GetBitmapFileHeader(BitmapFileHeader& header, const uint8_t* in) {
  header.bfType = GetLE16(in + 0);
  header.bfSize = GetLE32(in + 2);
  header.bfReserved1 = GetLE16(in + 6);
  header.bfReserved2 = GetLE16(in + 8);
  header.bfOffBits = GetLE32(in + 10);
}

void GetBitmapCoreHeader(BitmapCoreHeader& header, const uint8_t* in) {
  header.bcSize = GetLE32(in + 0);
  header.bcWidth = GetLE16(in + 4);
  header.bcHeight = GetLE16(in + 6);
  header.bcPlanes = GetLE16(in + 8);
  header.bcBitCount = GetLE16(in + 10);
}

void PutColorTable(const RgbQuad* entries, uint8_t* out, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    out[4 * i + 0] = entries[i].rgbBlue;
    out[4 * i + 1] = entries[i].rgbGreen;
    out[4 * i + 2] = entries[i].rgbRed;
    out[4 * i + 3] = entries[i].rgbReserved;
  }
}

void GetColorTable(RgbQuad* entries, const uint8_t* in, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    entries[i].rgbBlue = in[4 * i + 0];
    entries[i].rgbGreen = in[4 * i + 1];
    entries[i].rgbRed = in[4 * i + 2];
    entries[i].rgbReserved = in[4 * i + 3];
  }
}

void PutColorRefQuad(uint8_t* out, uint32_t colorRef) {
  out[0] = static_cast<uint8_t>(colorRef >> 16);  // blue
  out[1] = static_cast<uint8_t>(colorRef >> 8);   // green
  out[2] = static_cast<uint8_t>(colorRef);        // red
  out[3] = 0;
}

uint32_t ColorRefOfQuad(const uint8_t* quad) {
  return static_cast<uint32_t>(quad[2]) | static_cast<uint32_t>(quad[1]) << 8 | static_cast<uint32_t>(quad[0]) << 16;
}

namespace {

uint16_t ColoursForBitCount(uint16_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Reads exactly n bytes; anything less is a short header or table.
bool ReadExactly(Stream* stream, uint8_t* buffer, int32_t n) {
  return StreamRead(buffer, 1, n, stream) == n;
}

}  // namespace

uint16_t DibColorCount(const BitmapInfoHeader& header) {
  if (header.biClrUsed != 0) return static_cast<uint16_t>(header.biClrUsed);
  return ColoursForBitCount(header.biBitCount);
}

uint16_t DibColorCount(const BitmapCoreHeader& header) { return ColoursForBitCount(header.bcBitCount); }

uint16_t CurrentDibColorCount() { return DibColorCount(CurrentDib.infoHeader); }

int16_t ReadBmpHeaders(Stream* stream) {
  CurrentDib = CurrentDibState{};
  BitmapFileHeader& file = CurrentDib.fileHeader;
  BitmapInfoHeader& info = CurrentDib.infoHeader;
  uint8_t bytes[BMP_INFO_HEADER_SIZE];

  // The file header is optional: a bare DIB starts with its info header.
  const int32_t start = StreamTell(stream);
  if (start < 0) return ERR_READ;
  if (!ReadExactly(stream, bytes, BMP_FILE_HEADER_SIZE)) return ERR_READ;
  const bool hasFileHeader = bytes[0] == 'B' || bytes[1] == 'M';
  if (hasFileHeader) {
    GetBitmapFileHeader(file, bytes);
  } else if (StreamSeek(stream, -static_cast<int32_t>(BMP_FILE_HEADER_SIZE), 1) != 0) {
    return ERR_READ;
  }

  // A core-header file may be shorter than an info header, so only the
  // header its size byte names has to be there in full.
  const int32_t headerStart = StreamTell(stream);
  const int32_t got = StreamRead(bytes, 1, BMP_INFO_HEADER_SIZE, stream);
  if (got <= 0) return ERR_READ;
  // The size field is 32 bits: a first byte of 40 or 12 followed by other
  // bits names no header this reader knows, and its value would travel on
  // into every DIB written from these headers.
  if (got >= 4 && GetLE32(bytes) != bytes[0]) return ERR_BAD_FORMAT;
  if (bytes[0] == BMP_INFO_HEADER_SIZE) {
    if (got != static_cast<int32_t>(BMP_INFO_HEADER_SIZE)) return ERR_READ;
    GetBitmapInfoHeader(info, bytes);
  } else if (bytes[0] == BMP_CORE_HEADER_SIZE) {
    if (StreamSeek(stream, headerStart, 0) != 0) return ERR_READ;
    if (!ReadExactly(stream, bytes, BMP_CORE_HEADER_SIZE)) return ERR_READ;
    BitmapCoreHeader& core = CurrentDib.coreHeader;
    GetBitmapCoreHeader(core, bytes);
    CurrentDib.hasCoreHeader = true;
    info = BitmapInfoHeader{};
    info.biSize = BMP_INFO_HEADER_SIZE;
    info.biWidth = core.bcWidth;
    info.biHeight = core.bcHeight;
    info.biPlanes = core.bcPlanes;
    info.biBitCount = core.bcBitCount;
  } else {
    return ERR_BAD_FORMAT;
  }

  // Top-down DIBs (negative height) are refused with the empty ones: every
  // consumer walks the rows bottom-up and sizes them as height x stride.
  if (info.biWidth <= 0 || info.biHeight <= 0) return ERR_BMP_LAYOUT;

  // The table holds 256 entries; a DIB of n bits per pixel has at most 2^n.
  if (info.biClrUsed > DIB_MAX_COLOURS) return ERR_BMP_LAYOUT;
  if (info.biBitCount >= 1 && info.biBitCount <= 8 && info.biClrUsed > (1u << info.biBitCount)) {
    return ERR_BMP_LAYOUT;
  }
  CurrentDib.colourCount = CurrentDibColorCount();
  const uint32_t entrySize = CurrentDib.hasCoreHeader ? 3 : 4;
  if (CurrentDib.colourCount > 0) {
    uint8_t table[DIB_MAX_COLOURS * 4];
    const int32_t tableBytes = static_cast<int32_t>(CurrentDib.colourCount * entrySize);
    if (!ReadExactly(stream, table, tableBytes)) return ERR_READ;
    for (uint16_t i = 0; i < CurrentDib.colourCount; ++i) {
      RgbQuad& entry = CurrentDib.colourTable[i];
      entry.rgbBlue = table[entrySize * i + 0];
      entry.rgbGreen = table[entrySize * i + 1];
      entry.rgbRed = table[entrySize * i + 2];
      entry.rgbReserved = entrySize == 4 ? table[entrySize * i + 3] : 0;
    }
  }

  if (!hasFileHeader) {
    file.bfType = BMP_FILE_TYPE;
    file.bfReserved1 = 0;
    file.bfReserved2 = 0;
    file.bfOffBits = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4u * CurrentDib.colourCount;
    file.bfSize = info.biSizeImage + file.bfOffBits;
  }

  // The pixel rows must follow the colour table directly.
  const uint32_t tableEnd = CurrentDib.hasCoreHeader
                                ? BMP_FILE_HEADER_SIZE + BMP_CORE_HEADER_SIZE + 3u * CurrentDib.colourCount
                                : BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + 4u * CurrentDib.colourCount;
  if (file.bfOffBits != tableEnd) return ERR_BMP_LAYOUT;

  // Every depth above 8 bits counts as three bytes per pixel. Rows are
  // measured in 64 bits and refused when they do not fit the 16-bit fields.
  const uint64_t width = static_cast<uint64_t>(info.biWidth);
  const uint64_t rowBytes = info.biBitCount > 8 ? 3 * width : (info.biBitCount * width + 7) / 8 * info.biPlanes;
  const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  if (stride > UINT16_MAX) return ERR_BMP_LAYOUT;
  CurrentDib.rowBytes = static_cast<uint16_t>(rowBytes);
  CurrentDib.stride = static_cast<uint16_t>(stride);

  // No pixel rows: the rows would start where the file ends. Offsets count
  // as in a BMP file, so a bare DIB counts its made-up file header too.
  const int32_t tableStop = StreamTell(stream);
  if (tableStop < start) return ERR_READ;
  const uint32_t rowsOffset =
      static_cast<uint32_t>(tableStop - start) + (hasFileHeader ? 0 : BMP_FILE_HEADER_SIZE);
  if (rowsOffset == file.bfSize) return ERR_BMP_LAYOUT;

  // The whole file must stay addressable by the 32-bit stream positions.
  const uint64_t imageBytes = static_cast<uint64_t>(info.biHeight) * stride;
  if (imageBytes + file.bfOffBits > INT32_MAX) return ERR_BMP_LAYOUT;
  info.biSizeImage = static_cast<uint32_t>(imageBytes);
  file.bfSize = info.biSizeImage + file.bfOffBits;
  return 0;
}

int16_t FlipDibRows(uint8_t* rows, int32_t count, int32_t length) {
  if (count < 2 || length <= 0) return 0;
  uint8_t* scratch = static_cast<uint8_t*>(RtMalloc(static_cast<size_t>(length)));
  if (scratch == nullptr) return ReportError(ERR_NO_MEMORY);
  const size_t rowLength = static_cast<size_t>(length);
  for (int32_t i = 0; i < count / 2; ++i) {
    uint8_t* upper = rows + static_cast<size_t>(i) * rowLength;
    uint8_t* lower = rows + static_cast<size_t>(count - 1 - i) * rowLength;
    memcpy(scratch, upper, rowLength);
    memcpy(upper, lower, rowLength);
    memcpy(lower, scratch, rowLength);
  }
  RtFree(scratch);
  return 0;
}

uint8_t* AllocLargestBuffer(int32_t* size) {
  for (int32_t tryBytes = 32767; tryBytes > 0; tryBytes -= 4096) {
    if (void* buffer = RtMalloc(static_cast<size_t>(tryBytes))) {
      *size = tryBytes;
      return static_cast<uint8_t*>(buffer);
    }
  }
  *size = 0;
  return nullptr;
}
