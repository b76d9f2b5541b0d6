// Hand-made PCX and BMP files, for the cases no writer of either format
// makes: every header field can be set, and the data is written as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastertest {

struct PcxSpec {
  uint8_t manufacturer = 10;
  uint8_t version = 5;
  uint8_t bitsPerPlane = 8;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t resolution = 0;
  std::vector<uint8_t> palette;  // up to 48 bytes of red, green, blue
  uint8_t planes = 1;
  int16_t bytesPerLine = 0;
};

// The 128-byte header.
std::vector<uint8_t> PcxHeader(const PcxSpec& spec);
// Bytes run-length encoded the plain way: each byte alone, values from 0xC0
// up as a run of one.
std::vector<uint8_t> PcxLiteral(const std::vector<uint8_t>& bytes);
// The 769-byte tail palette: marker and 256 entries (red, green, blue),
// entry i = (i, 255 - i, i / 2) unless given.
std::vector<uint8_t> PcxTail(uint8_t marker = 12);

struct BmpSpec {
  int32_t width = 1, height = 1;
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  uint32_t colourCount = 0;     // biClrUsed
  uint32_t tableEntries = 0;    // colour entries written (entry i = (i, 2i, 3i) as blue, green, red)
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = -1;   // -1: as xPelsPerMeter
  int64_t dataOffset = -1;      // -1: right after the table
};

// File header, info header, colour table and the data.
std::vector<uint8_t> BmpFile(const BmpSpec& spec, const std::vector<uint8_t>& data);

// Appends to a byte vector.
void Append(std::vector<uint8_t>* to, const std::vector<uint8_t>& bytes);

}  // namespace rastertest
