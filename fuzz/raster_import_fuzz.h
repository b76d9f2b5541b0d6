// What both raster fuzz programs do with an input: write it to a file in
// their private directory, import it through the framework with the reader
// under a memory limit, and check what came back. A success must hand over
// a metafile, a failure nothing; no metafile, file or memory may be left.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "raster/framework/raster_framework.h"

namespace fuzzsupport {

inline void CheckRaster(bool holds) {
  if (!holds) abort();
}

inline void ImportRasterInput(const uint8_t* data, size_t size, const RasterFilter& filter, const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);

  StandInSetMemoryLimit(StandInMemoryInUse() + (64u << 20));
  const size_t memoryBefore = StandInMemoryInUse();
  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  strcpy(block.sourcePath, path.c_str());
  ImportRaster(&block, filter);
  StandInSetMemoryLimit(SIZE_MAX);

  auto metafile = reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle));
  if (block.resultCode == 0) {
    CheckRaster(metafile != nullptr && GetMetaFileBitsEx(metafile, 0, nullptr) >= 24);
    CheckRaster(block.frameRight > 0 && block.frameBottom > 0 && block.unitsPerInch != 0);
    DeleteMetaFile(metafile);
  } else {
    CheckRaster(metafile == nullptr && block.frameRight == 0 && block.frameBottom == 0);
  }
  CheckRaster(StandInLiveMetafiles() == 0);
  CheckRaster(StandInMemoryInUse() == memoryBefore);
  unlink(path.c_str());
  CheckNothingLeftBehind();
}

}  // namespace fuzzsupport
