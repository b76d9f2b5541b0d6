// The two standalone steps of direct pixel-map rows: word-wise PackBits of
// 16-bit rows, and turning a decoded row into 24-bit DIB pixels. Neither
// reads or writes outside the lengths it is given.
#include <string.h>

#include <algorithm>

#include "picture/pict_reader/pict_read_pixmap.h"

// Returns the bytes written, which fall short of destinationLength when the source ends early or a
// packet does not fit whole.
int32_t PackBitsDecodeWords(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                            int32_t destinationLength) {
  int32_t in = 0, out = 0;
  while (out < destinationLength && in < sourceLength) {
    const int32_t header = static_cast<int8_t>(source[in]);
    if (header < 0) {
      const int32_t times = 1 - header;  // -128 repeats 129 times
      // Both bounds are checked before anything is written, so a packet is expanded whole or not
      // at all. Header 0xFE is -2: three copies of one word, 3 bytes in and 6 out.
      if (in + 3 > sourceLength || out + 2 * times > destinationLength) break;
      for (int32_t i = 0; i < times; ++i) {
        destination[out++] = source[in + 1];
        destination[out++] = source[in + 2];
      }
      in += 3;
    } else {
      // Header 2 announces three literal words: 6 bytes, with 7 consumed.
      const int32_t bytes = 2 * (header + 1);
      if (in + 1 + bytes > sourceLength || out + bytes > destinationLength) break;
      memcpy(destination + out, source + in + 1, static_cast<size_t>(bytes));
      in += 1 + bytes;
      out += bytes;
    }
  }
  return out;
}

// Returns the pixels written, at most width; out needs room for three bytes for each.
int32_t RowToBgr(const uint8_t* row, int32_t length, DirectLayout layout, int32_t width,
                 uint8_t* out) {
  if (length < 0 || width <= 0) return 0;
  int32_t pixels = 0;
  const uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
  int32_t step = 1;
  switch (layout) {
    case DirectLayout::kWords555: {
      pixels = std::min(length / 2, width);
      for (int32_t i = 0; i < pixels; ++i) {
        // The high byte comes first. 0x7C00 gives red 31, stored as 248, since the shift leaves
        // the low three bits zero.
        const uint32_t p = static_cast<uint32_t>(row[2 * i]) << 8 | row[2 * i + 1];
        out[3 * i] = static_cast<uint8_t>((p & 0x1F) << 3);
        out[3 * i + 1] = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
        out[3 * i + 2] = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
      }
      return pixels;
    }
    case DirectLayout::kPlanesRGB: {
      // The plane size follows from length, not width: 12 bytes make planes at 0, 4 and 8, even
      // when width is 3.
      const int32_t n = length / 3;
      pixels = n;
      red = row;
      green = row + n;
      blue = row + 2 * n;
      break;
    }
    case DirectLayout::kPlanesARGB: {
      const int32_t n = length / 4;
      pixels = n;
      red = row + n;
      green = row + 2 * n;
      blue = row + 3 * n;
      break;
    }
    case DirectLayout::kChunkyXRGB:
      pixels = length / 4;
      step = 4;
      red = row + 1;
      green = row + 2;
      blue = row + 3;
      break;
    case DirectLayout::kChunkyRGB:
      pixels = length / 3;
      step = 3;
      red = row;
      green = row + 1;
      blue = row + 2;
      break;
  }
  // Clamping must wait until here, because a smaller count above would misplace the green and blue
  // planes.
  pixels = std::min(pixels, width);
  for (int32_t i = 0; i < pixels; ++i) {
    out[3 * i] = blue[i * step];
    out[3 * i + 1] = green[i * step];
    out[3 * i + 2] = red[i * step];
  }
  return pixels;
}
