// One import as the host runs it, through the built module's Import or
// through the framework with a reader linked into the test: the block as it
// came back, every progress step, the metafile's bytes, and what was left
// alive afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostif/graphics_blocks.h"
#include "hostif/raster_blocks.h"
#include "raster/framework/raster_framework.h"
#include "raster/tests/support/metafile_image.h"

namespace rastertest {

struct ImportOptions {
  bool progress = true;     // give the block a progress callback
  int cancelAtStep = -1;    // answer non-zero at this step (-1: never; 1000: at every step)
  uint32_t referenceDC = 0; // the host's reference context (0: none)
  std::function<void(int step)> onStep;  // called at each step before it is answered
};

struct ImportRun {
  GraphicsImportBlock block{};
  // The block's outputs as plain values (the packed block's fields cannot
  // bind to references).
  int code = -1;
  uint32_t handle = 0;
  int left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
  std::vector<int> steps;
  std::vector<ImportProgressRecord> records;  // the record of every step, copied
  std::string formatName, noticeText;         // the texts of the first step's record
  std::vector<uint8_t> metafile;              // the returned metafile's bytes (it is deleted)
  int liveContextsChange = 0;                 // device contexts after minus before
  int liveMetafilesAfter = 0;                 // metafiles still alive once the returned one is deleted
  size_t memoryAfter = 0;                     // global memory in use afterwards
};

// "pcx" or "bmp": the framework's filter record with that reader, as its
// module builds it.
const RasterFilter& TestFilter(const std::string& reader);

// Runs ImportRaster in this process.
ImportRun RunImport(const RasterFilter& filter, const std::string& path, const ImportOptions& options = {});

// Runs ImportRaster on the bytes, written to a file of their own.
ImportRun RunImportOfBytes(const RasterFilter& filter, const std::vector<uint8_t>& file,
                           const ImportOptions& options = {});

// The built module's path: build/lib/<name>.so.
std::string ModulePath(const std::string& module);

// Runs the built module (build/lib/<name>.so) as the host loads it.
ImportRun RunModule(const std::string& module, const std::string& path, const ImportOptions& options = {});

// The picture of a successful run: its records parsed and composed on the
// frame. Fails the current test when they cannot be.
bool PictureOf(const ImportRun& run, MetafileRecords* records, Picture* picture);

}  // namespace rastertest
