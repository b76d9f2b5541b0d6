// Imports each input as a BMP file through the raster framework.
#include <stdint.h>

#include <string>

#include "fuzz/raster_import_fuzz.h"
#include "raster/bmp/bmp_reader.h"

namespace {
const RasterFilter kBmp = {"bmp", "fuzz", sizeof(BmpContext), true, RASTER_ERR_LOCK, ImportBmp};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("bmp_reader_fuzz");
  fuzzsupport::ImportRasterInput(data, size, kBmp, dir + "/input.bmp");
  return 0;
}
