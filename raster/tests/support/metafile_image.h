// Reading back what the raster filters hand the host: the records of a
// memory metafile, the DIBs inside its StretchDIBits records (run-length
// data decoded here, bounds-checked), and the picture they draw together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "testsupport/ppm_image.h"

namespace rastertest {

struct DibRecord {
  uint32_t rop = 0;
  uint16_t usage = 0;
  int xDest = 0, yDest = 0, destWidth = 0, destHeight = 0;
  int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> colours;
  std::vector<uint8_t> bits;
};

struct MetafileRecords {
  uint16_t type = 0, headerWords = 0, version = 0;
  uint32_t sizeWords = 0, largestRecord = 0;
  std::vector<uint16_t> functions;  // every record's function, the end record included
  std::vector<int> stretchModes;    // arguments of SetStretchBltMode records
  std::vector<DibRecord> dibs;
};

// Parses the bytes of a memory metafile; false (and why) when a size field
// disagrees with the bytes or a record is cut short.
bool ParseMetafile(const std::vector<uint8_t>& bytes, MetafileRecords* records, std::string* why);

// A DIB's pixels, top row first. `index` holds palette indices for DIBs of
// 8 bits or fewer, kUntouched for pixels a run-length DIB skips, and -1 for
// direct-colour pixels.
inline constexpr int kUntouched = -2;
struct DecodedDib {
  int width = 0, height = 0;
  std::vector<int> index;
  testsupport::RgbImage rgb;
};
bool DecodeDib(const DibRecord& dib, DecodedDib* decoded, std::string* why);

// Everything the records draw on a canvas of the frame's size (untouched
// pixels keep index kUntouched and colour black).
struct Picture {
  testsupport::RgbImage rgb;
  std::vector<int> index;
};
bool ComposePicture(const MetafileRecords& records, int width, int height, Picture* picture, std::string* why);

// The bytes of a metafile handle.
std::vector<uint8_t> MetafileBytesOf(HMETAFILE metafile);

}  // namespace rastertest
