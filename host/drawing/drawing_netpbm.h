// The netpbm images a drawing description names for its bitmaps (PBM) and
// pixel maps (PGM, PPM), read into the host's raster records.
#pragma once

#include <string>

#include "host/drawing/drawing_records.h"

namespace drawhost {

struct NetpbmImage {
  char kind = 0;  // '1' bitmap (PBM), '5' grey (PGM), '6' colour (PPM)
  int width = 0, height = 0;
  int maxValue = 1;  // of the file; the samples are scaled to 0..255
  Bytes samples;     // PBM: one byte a pixel, 1 black; PGM: one, 0..255; PPM: three
};

// Reads P1, P4, P2, P5, P3 and P6 files; false with *why.
bool ReadNetpbm(const std::string& path, NetpbmImage* image, std::string* why);

// A PBM as a bitmap record; a PGM as an 8-bit indexed pixel map with a grey
// table; a PPM as a 32-bit direct pixel map.
Bytes RasterRecordFor(const NetpbmImage& image, int32_t* objectClass);

}  // namespace drawhost
