/*
 * Builds PCX and BMP files in memory, byte by byte, from a spec. Header fields are written as
 * given, without checks, so a test can declare sizes or layouts its data doesn't match. A PCX file
 * is put together by the caller: header, then encoded lines, then an optional tail palette.
 */
#include "raster/tests/support/fixtures.h"

namespace rastertest {
namespace {

// Low byte first, whatever the host's order: 300 becomes 2C 01. Higher bits are dropped, which
// Put32 relies on for its low half.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> PcxHeader(const PcxSpec& spec) {
  std::vector<uint8_t> header(128, 0);
  header[0] = spec.manufacturer;
  header[1] = spec.version;
  header[2] = 1;
  header[3] = spec.bitsPerPlane;
  Put16(&header[4], static_cast<uint16_t>(spec.xMin));
  Put16(&header[6], static_cast<uint16_t>(spec.yMin));
  Put16(&header[8], static_cast<uint16_t>(spec.xMax));
  Put16(&header[10], static_cast<uint16_t>(spec.yMax));
  Put16(&header[12], spec.resolution);
  Put16(&header[14], spec.resolution);
  for (size_t i = 0; i < spec.palette.size() && i < 48; ++i) header[16 + i] = spec.palette[i];
  header[65] = spec.planes;
  Put16(&header[66], static_cast<uint16_t>(spec.bytesPerLine));
  return header;
}

std::vector<uint8_t> PcxLiteral(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> encoded;
  for (uint8_t b : bytes) {
    // A byte with both top bits set would read as a run count, so it goes out as a run of one:
    // 0xFF becomes C1 FF.
    if (b >= 0xC0) encoded.push_back(0xC1);
    encoded.push_back(b);
  }
  return encoded;
}

std::vector<uint8_t> PcxTail(uint8_t marker) {
  std::vector<uint8_t> tail = {marker};
  for (int i = 0; i < 256; ++i) {
    tail.push_back(static_cast<uint8_t>(i));
    tail.push_back(static_cast<uint8_t>(255 - i));
    tail.push_back(static_cast<uint8_t>(i / 2));
  }
  return tail;
}

std::vector<uint8_t> BmpFile(const BmpSpec& spec, const std::vector<uint8_t>& data) {
  const uint32_t tableBytes = spec.tableEntries * 4;
  // A negative dataOffset means right after the table, 118 for 16 entries. Any other value changes
  // only this field; the data doesn't move.
  const uint32_t offset = spec.dataOffset >= 0 ? static_cast<uint32_t>(spec.dataOffset) : 14 + 40 + tableBytes;
  std::vector<uint8_t> file(14 + 40 + tableBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(&file[2], static_cast<uint32_t>(14 + 40 + tableBytes + data.size()));
  Put32(&file[10], offset);
  // Points into the vector, so it is valid only until Append grows the file.
  uint8_t* h = &file[14];
  Put32(h, spec.headerSize);
  Put32(h + 4, static_cast<uint32_t>(spec.width));
  Put32(h + 8, static_cast<uint32_t>(spec.height));
  Put16(h + 12, 1);
  Put16(h + 14, spec.bitCount);
  Put32(h + 16, spec.compression);
  Put32(h + 24, static_cast<uint32_t>(spec.xPelsPerMeter));
  Put32(h + 28, static_cast<uint32_t>(spec.yPelsPerMeter >= 0 ? spec.yPelsPerMeter : spec.xPelsPerMeter));
  Put32(h + 32, spec.colourCount);
  for (uint32_t i = 0; i < spec.tableEntries; ++i) {
    // Blue, green, red and a zero byte, each wrapping at 256: entry 100 holds 100, 200, 44.
    file[54 + 4 * i] = static_cast<uint8_t>(i);
    file[54 + 4 * i + 1] = static_cast<uint8_t>(2 * i);
    file[54 + 4 * i + 2] = static_cast<uint8_t>(3 * i);
  }
  Append(&file, data);
  return file;
}

void Append(std::vector<uint8_t>* to, const std::vector<uint8_t>& bytes) { to->insert(to->end(), bytes.begin(), bytes.end()); }

}  // namespace rastertest
