// Pieces of the PICT reader's pixel-map opcodes that stand on their own:
// the word-wise PackBits of 16-bit direct rows and the conversion of a
// decoded direct row into 24-bit DIB pixels.
#pragma once

#include <stdint.h>

// How the bytes of a decoded direct row hold their pixels.
enum class DirectLayout : uint8_t {
  kWords555,    // one big-endian 16-bit word per pixel, 5 bits per component
  kPlanesRGB,   // three planes of n bytes: red, green, blue
  kPlanesARGB,  // four planes of n bytes: alpha (unused), red, green, blue
  kChunkyXRGB,  // 4 bytes per pixel: pad, red, green, blue
  kChunkyRGB,   // 3 bytes per pixel: red, green, blue
};

// Decodes word-wise PackBits: a header byte h below 0 repeats the next
// 2-byte word 1 - h times, h from 0 to 127 copies the next h + 1 words.
// Stops before an item that would pass `destinationLength` bytes or read
// past `sourceLength` bytes; what was produced before it stays. Returns the
// bytes produced.
int32_t PackBitsDecodeWords(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                            int32_t destinationLength);

// Turns the first `length` bytes of a decoded direct row into blue, green,
// red triples at `out`: at most `width` pixels, so `out` needs 3 x width
// bytes and nothing beyond them is written. Returns the pixels converted.
int32_t RowToBgr(const uint8_t* row, int32_t length, DirectLayout layout, int32_t width,
                 uint8_t* out);
