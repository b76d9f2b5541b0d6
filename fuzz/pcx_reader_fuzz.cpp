// Imports each input as a PCX file through the raster framework, on a
// 24-bit screen and (odd-sized inputs) on an 8-bit one, where 24-bit
// images are reduced.
#include <stdint.h>

#include <string>

#include "fuzz/raster_import_fuzz.h"
#include "raster/pcx/pcx_reader.h"

namespace {

const RasterFilter kPcx = {"pcx", "fuzz", sizeof(PcxContext), false, RASTER_ERR_NO_MEMORY, ImportPcx};

// Pictures above this many pixels only take time (every line is decoded
// for the reduction before memory for the picture is asked for).
constexpr uint64_t kMaxPixels = 1 << 22;

uint64_t DeclaredPixels(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  auto extent = [&](int lo, int hi) {
    const int16_t low = static_cast<int16_t>(data[lo] | data[lo + 1] << 8);
    const int16_t high = static_cast<int16_t>(data[hi] | data[hi + 1] << 8);
    return static_cast<uint64_t>(static_cast<uint16_t>(high - low + 1));
  };
  return extent(4, 8) * extent(6, 10) * 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("pcx_reader_fuzz");
  if (DeclaredPixels(data, size) > kMaxPixels) return 0;
  StandInSetScreenFormat((size & 1) != 0 ? 8 : 24, 1);
  fuzzsupport::ImportRasterInput(data, size, kPcx, dir + "/input.pcx");
  return 0;
}
