/*
 * Converts the info header between its struct and its packed little-endian bytes, one field at a
 * time through the byte-order helpers, so the buffer needs no alignment. The two functions mirror
 * each other over the same offsets, and a change to one needs the same change in the other.
 * Neither checks a value or the buffer's size.
 */
#include "common/bmp_info_header.h"

#include "common/byteorder.h"

using namespace bmp_info_offsets;

void PutBitmapInfoHeader(const BitmapInfoHeader& header, uint8_t* out) {
  PutLE32(out + kSize, header.biSize);
  // The cast keeps the bit pattern of a negative number: -2 is stored as FE FF FF FF.
  PutLE32(out + kWidth, static_cast<uint32_t>(header.biWidth));
  PutLE32(out + kHeight, static_cast<uint32_t>(header.biHeight));
  PutLE16(out + kPlanes, header.biPlanes);
  PutLE16(out + kBitCount, header.biBitCount);
  PutLE32(out + kCompression, header.biCompression);
  PutLE32(out + kSizeImage, header.biSizeImage);
  PutLE32(out + kXPelsPerMeter, static_cast<uint32_t>(header.biXPelsPerMeter));
  PutLE32(out + kYPelsPerMeter, static_cast<uint32_t>(header.biYPelsPerMeter));
  PutLE32(out + kClrUsed, header.biClrUsed);
  PutLE32(out + kClrImportant, header.biClrImportant);
}

void GetBitmapInfoHeader(BitmapInfoHeader& header, const uint8_t* in) {
  header.biSize = GetLE32(in + kSize);
  header.biWidth = static_cast<int32_t>(GetLE32(in + kWidth));
  // Casting back to signed restores a negative height, which in a BMP marks rows stored top-down.
  header.biHeight = static_cast<int32_t>(GetLE32(in + kHeight));
  header.biPlanes = GetLE16(in + kPlanes);
  header.biBitCount = GetLE16(in + kBitCount);
  header.biCompression = GetLE32(in + kCompression);
  header.biSizeImage = GetLE32(in + kSizeImage);
  header.biXPelsPerMeter = static_cast<int32_t>(GetLE32(in + kXPelsPerMeter));
  header.biYPelsPerMeter = static_cast<int32_t>(GetLE32(in + kYPelsPerMeter));
  header.biClrUsed = GetLE32(in + kClrUsed);
  header.biClrImportant = GetLE32(in + kClrImportant);
}
