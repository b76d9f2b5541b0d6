#include "host/raster/raster_failure_note.h"

#include <stdio.h>

#include "common/bmp_info_header.h"
#include "common/byteorder.h"
#include "hostif/raster_blocks.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRunLength8 = 1, kRunLength4 = 2;  // biCompression

bool IsTopDownRunLengthBmp(const char* image) {
  uint8_t bytes[kFileHeaderSize + BMP_INFO_HEADER_SIZE];
  FILE* file = fopen(image, "rb");
  if (file == nullptr) return false;
  const size_t got = fread(bytes, 1, sizeof bytes, file);
  fclose(file);
  if (got != sizeof bytes || bytes[0] != 'B' || bytes[1] != 'M') return false;
  if (GetLE32(bytes + kFileHeaderSize) != BMP_INFO_HEADER_SIZE) return false;
  BitmapInfoHeader header;
  GetBitmapInfoHeader(header, bytes + kFileHeaderSize);
  return header.biHeight < 0 && (header.biCompression == kRunLength8 || header.biCompression == kRunLength4);
}

}  // namespace

std::string RasterFailureNote(const char* image, int32_t resultCode) {
  return resultCode == GFX_ERR_MEMORY && IsTopDownRunLengthBmp(image) ? ", a top-down run-length bitmap, which bmpimport does not read" : "";
}
