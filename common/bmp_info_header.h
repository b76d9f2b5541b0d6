// The 40-byte info header of BMP files and packed DIBs, the one layout the
// picture converter, the raster readers and the GDI stand-in (whose
// BITMAPINFOHEADER it is) all read and write. Each caller keeps its own
// checks of what it accepts.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Size of the packed form, which is also biSize of this header.
constexpr uint32_t BMP_INFO_HEADER_SIZE = 40;

// The header in memory: the fields of the file form in file order, with the
// same widths and signedness. It is never copied to or from bytes as a
// whole; Put/GetBitmapInfoHeader pack it field by field.
struct BitmapInfoHeader {
  uint32_t biSize;  // 40
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

// Offsets of the fields in the packed form. Callers size buffers and
// records with sizeof, so the struct must match the file form exactly.
namespace bmp_info_offsets {
constexpr size_t kSize = 0;
constexpr size_t kWidth = 4;
constexpr size_t kHeight = 8;
constexpr size_t kPlanes = 12;
constexpr size_t kBitCount = 14;
constexpr size_t kCompression = 16;
constexpr size_t kSizeImage = 20;
constexpr size_t kXPelsPerMeter = 24;
constexpr size_t kYPelsPerMeter = 28;
constexpr size_t kClrUsed = 32;
constexpr size_t kClrImportant = 36;
}  // namespace bmp_info_offsets

static_assert(sizeof(BitmapInfoHeader) == BMP_INFO_HEADER_SIZE, "the info header is 40 bytes");
static_assert(offsetof(BitmapInfoHeader, biSize) == bmp_info_offsets::kSize);
static_assert(offsetof(BitmapInfoHeader, biWidth) == bmp_info_offsets::kWidth);
static_assert(offsetof(BitmapInfoHeader, biHeight) == bmp_info_offsets::kHeight);
static_assert(offsetof(BitmapInfoHeader, biPlanes) == bmp_info_offsets::kPlanes);
static_assert(offsetof(BitmapInfoHeader, biBitCount) == bmp_info_offsets::kBitCount);
static_assert(offsetof(BitmapInfoHeader, biCompression) == bmp_info_offsets::kCompression);
static_assert(offsetof(BitmapInfoHeader, biSizeImage) == bmp_info_offsets::kSizeImage);
static_assert(offsetof(BitmapInfoHeader, biXPelsPerMeter) == bmp_info_offsets::kXPelsPerMeter);
static_assert(offsetof(BitmapInfoHeader, biYPelsPerMeter) == bmp_info_offsets::kYPelsPerMeter);
static_assert(offsetof(BitmapInfoHeader, biClrUsed) == bmp_info_offsets::kClrUsed);
static_assert(offsetof(BitmapInfoHeader, biClrImportant) == bmp_info_offsets::kClrImportant);

// Packs the header into, or unpacks it from, BMP_INFO_HEADER_SIZE bytes,
// one field at a time, little-endian whatever the host.
void PutBitmapInfoHeader(const BitmapInfoHeader& header, uint8_t* out);
void GetBitmapInfoHeader(BitmapInfoHeader& header, const uint8_t* in);
