/*
 * Runs one import on a freshly filled block and gathers its outcome in an ImportRun. The entry
 * points differ in how they reach the importer, linked into the test or loaded from a module, and
 * meet in Run, which makes the call, copies the block's outputs, takes the metafile's bytes and
 * deletes it. The progress callback finds its run through the global gLog, so runs must not nest
 * or overlap. PictureOf turns a finished run into pixels.
 */
#include "raster/tests/support/import_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "module/module.h"
#include "raster/bmp/bmp_reader.h"
#include "raster/pcx/pcx_reader.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/temp_dir.h"

namespace rastertest {
namespace {

// The progress callback's view of the current run (tests run one import at
// a time in a process).
struct ProgressLog {
  std::vector<int> steps;
  std::vector<ImportProgressRecord> records;
  std::string formatName, noticeText;
  int cancelAtStep = -1;
  std::function<void(int step)> onStep;
};
ProgressLog* gLog = nullptr;

int16_t __attribute__((stdcall)) RecordStep(ImportProgressRecord* record, int16_t step) {
  gLog->steps.push_back(step);
  if (gLog->onStep) gLog->onStep(step);
  if (gLog->records.empty()) {
    gLog->formatName = record->formatName;
    gLog->noticeText = record->noticeText;
  }
  gLog->records.push_back(*record);
  // 1000 cancels at whatever step comes; another value cancels when the step equals it, so 3
  // answers 1 at step 3 and 0 at step 2.
  return gLog->cancelAtStep == 1000 || gLog->cancelAtStep == step ? 1 : 0;
}

const RasterFilter kPcx = {"pcx", "notice", sizeof(PcxContext), false, RASTER_ERR_NO_MEMORY, ImportPcx};
const RasterFilter kBmp = {"bmp", "notice", sizeof(BmpContext), true, RASTER_ERR_LOCK, ImportBmp};

template <class Call>
ImportRun Run(const std::string& path, const ImportOptions& options, Call call) {
  ImportRun run;
  ProgressLog log;
  log.cancelAtStep = options.cancelAtStep;
  log.onStep = options.onStep;
  gLog = &log;
  // The zeroed block also ends the path: strncpy stops one byte short of the field, so a long path
  // is cut but still terminated.
  std::memset(&run.block, 0, sizeof run.block);
  std::strncpy(run.block.sourcePath, path.c_str(), sizeof run.block.sourcePath - 1);
  run.block.selector = 1;
  run.block.hostRef = 0x12345678;
  run.block.referenceDC = options.referenceDC;
  // The block holds the address in 32 bits, so the callback has to lie where these reach it.
  // Without progress the field stays 0 and the run's steps and records stay empty.
  if (options.progress) run.block.progressProc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&RecordStep));
  const int contextsBefore = StandInLiveDeviceContexts();
  call(&run.block);
  // A difference, so contexts alive before the call do not count; the metafile and memory figures
  // below are totals and include what earlier runs left.
  run.liveContextsChange = StandInLiveDeviceContexts() - contextsBefore;
  run.code = run.block.resultCode;
  run.handle = run.block.resultHandle;
  run.left = run.block.frameLeft;
  run.top = run.block.frameTop;
  run.right = run.block.frameRight;
  run.bottom = run.block.frameBottom;
  run.unitsPerInch = run.block.unitsPerInch;
  auto metafile = reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(run.block.resultHandle));
  if (metafile != nullptr) {
    // The bytes have to be read before the deletion; run.handle keeps the old value, good only for
    // a test against 0.
    run.metafile = MetafileBytesOf(metafile);
    DeleteMetaFile(metafile);
  }
  run.liveMetafilesAfter = StandInLiveMetafiles();
  run.memoryAfter = StandInMemoryInUse();
  run.steps = log.steps;
  run.records = log.records;
  run.formatName = log.formatName;
  run.noticeText = log.noticeText;
  gLog = nullptr;
  return run;
}

}  // namespace

const RasterFilter& TestFilter(const std::string& reader) { return reader == "pcx" ? kPcx : kBmp; }

ImportRun RunImport(const RasterFilter& filter, const std::string& path, const ImportOptions& options) {
  return Run(path, options, [&](GraphicsImportBlock* block) { ImportRaster(block, filter); });
}

ImportRun RunImportOfBytes(const RasterFilter& filter, const std::vector<uint8_t>& file,
                           const ImportOptions& options) {
  testsupport::TempDir dir;
  const std::string path = dir.File("image");
  EXPECT_TRUE(testsupport::WriteFileBytes(path, file));
  return RunImport(filter, path, options);
}

std::string ModulePath(const std::string& module) { return testsupport::BuildDir() + "/lib/" + module + ".so"; }

ImportRun RunModule(const std::string& module, const std::string& path, const ImportOptions& options) {
  HMODULE handle = LoadLibraryA(ModulePath(module).c_str());
  EXPECT_NE(handle, nullptr) << StandInLastLoadError();
  // A module that does not load gives a default run, whose code is -1, not the 0 of a success.
  if (handle == nullptr) return ImportRun{};
  auto import = reinterpret_cast<GraphicsImportProc>(GetProcAddress(handle, "Import"));
  EXPECT_NE(import, nullptr);
  ImportRun run;
  if (import != nullptr) run = Run(path, options, [&](GraphicsImportBlock* block) { import(block); });
  FreeLibrary(handle);
  return run;
}

// A non-zero code fails the test but does not end the function: parsing still follows. The frame's
// right and bottom serve as width and height, which takes its origin to be (0, 0).
bool PictureOf(const ImportRun& run, MetafileRecords* records, Picture* picture) {
  std::string why;
  EXPECT_EQ(run.code, 0);
  if (!ParseMetafile(run.metafile, records, &why)) {
    ADD_FAILURE() << "metafile: " << why;
    return false;
  }
  if (!ComposePicture(*records, run.block.frameRight, run.block.frameBottom, picture, &why)) {
    ADD_FAILURE() << "picture: " << why;
    return false;
  }
  return true;
}

}  // namespace rastertest
