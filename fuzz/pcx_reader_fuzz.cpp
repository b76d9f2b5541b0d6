// Imports each input as a PCX file through the raster framework, on a
// 24-bit screen and (odd-sized inputs) on an 8-bit one, where 24-bit
// images are reduced. A success must hand over a metafile, a failure
// nothing; no metafile, file or memory may be left behind.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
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

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("pcx_reader_fuzz");
  if (DeclaredPixels(data, size) > kMaxPixels) return 0;
  const std::string path = dir + "/input.pcx";
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  StandInSetScreenFormat((size & 1) != 0 ? 8 : 24, 1);
  StandInSetMemoryLimit(StandInMemoryInUse() + (64u << 20));
  const size_t memoryBefore = StandInMemoryInUse();
  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  strcpy(block.sourcePath, path.c_str());
  ImportRaster(&block, kPcx);
  StandInSetMemoryLimit(SIZE_MAX);

  auto metafile = reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle));
  if (block.resultCode == 0) {
    Check(metafile != nullptr && GetMetaFileBitsEx(metafile, 0, nullptr) >= 24);
    Check(block.frameRight > 0 && block.frameBottom > 0 && block.unitsPerInch != 0);
    DeleteMetaFile(metafile);
  } else {
    Check(metafile == nullptr && block.frameRight == 0 && block.frameBottom == 0);
  }
  Check(StandInLiveMetafiles() == 0);
  Check(StandInMemoryInUse() == memoryBefore);
  unlink(path.c_str());
  fuzzsupport::CheckNothingLeftBehind();
  return 0;
}
