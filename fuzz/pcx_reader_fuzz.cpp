// Imports each input as a PCX file through the raster framework, on a
// 24-bit screen and (odd-sized inputs) on an 8-bit one, where 24-bit
// images are reduced.
#include <stdint.h>

#include <string>

#include "common/byteorder.h"
#include "fuzz/raster_import_fuzz.h"
#include "raster/pcx/pcx_reader.h"

namespace {

const RasterFilter kPcx = {"pcx", "fuzz", sizeof(PcxContext), false, RASTER_ERR_NO_MEMORY, ImportPcx};

// Inputs whose decoding takes more byte steps than this only take time.
constexpr uint64_t kMaxWork = uint64_t{1} << 25;

int16_t Le16(const uint8_t* at) { return static_cast<int16_t>(GetLE16(at)); }

// The decoding work the header asks for, in byte steps, counted only when
// the file is long enough for the reader to take it on (it refuses data
// shorter than 2 bytes for every 63 of the decoded lines): every byte of
// every encoded line, decoded twice when a 24-bit image is reduced, and
// every DIB byte written (at most 4 per pixel).
uint64_t DecodingWork(const uint8_t* data, size_t size, bool reduce) {
  if (size < kPcxHeaderSize) return 0;
  // Extents in the file's 16-bit arithmetic, as the reader takes them.
  const int16_t width = static_cast<int16_t>(Le16(data + 8) - Le16(data + 4) + 1);
  const int16_t height = static_cast<int16_t>(Le16(data + 10) - Le16(data + 6) + 1);
  const int32_t bytesPerLine = Le16(data + 66);
  if (width <= 0 || height <= 0 || bytesPerLine <= 0) return 0;
  const uint64_t decoded = uint64_t{data[65]} * static_cast<uint64_t>(bytesPerLine) * static_cast<uint64_t>(height);
  if (size - kPcxHeaderSize < 2 * decoded / 63) return 0;
  const bool trueColour = data[65] == 3 && data[3] == 8;
  const uint64_t lines = data[65] == 2 ? 2 * static_cast<uint64_t>(height) : static_cast<uint64_t>(height);
  return decoded * (reduce && trueColour ? 2 : 1) + 4 * static_cast<uint64_t>(width) * lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("pcx_reader_fuzz");
  const bool paletteScreen = (size & 1) != 0;
  if (DecodingWork(data, size, paletteScreen) > kMaxWork) return 0;
  StandInSetScreenFormat(paletteScreen ? 8 : 24, 1);
  fuzzsupport::ImportRasterInput(data, size, kPcx, dir + "/input.pcx");
  return 0;
}
