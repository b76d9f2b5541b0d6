// Imports each input as a BMP file through the raster framework. A success
// must hand over a metafile, a failure nothing; no metafile, file or memory
// may be left behind.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "raster/bmp/bmp_reader.h"

namespace {

const RasterFilter kBmp = {"bmp", "fuzz", sizeof(BmpContext), true, RASTER_ERR_LOCK, ImportBmp};

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& dir = fuzzsupport::MakePrivateTmpdir("bmp_reader_fuzz");
  const std::string path = dir + "/input.bmp";
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  StandInSetMemoryLimit(StandInMemoryInUse() + (64u << 20));
  const size_t memoryBefore = StandInMemoryInUse();
  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  strcpy(block.sourcePath, path.c_str());
  ImportRaster(&block, kBmp);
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
