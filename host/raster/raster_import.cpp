// filterhost import <library> <image> <output.wmf>: the one-call raster
// import as the host runs it. The library's Import gets the block with the
// image's path and a progress callback that shows each step; the memory
// metafile it hands back is written with a placeable header built from the
// frame and resolution, so any metafile reader opens it.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "host/shared/counted.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/live_progress.h"
#include "host/shared/protocols.h"
#include "host/raster/raster_failure_note.h"
#include "host/raster/raster_metafile_file.h"
#include "hostif/graphics_blocks.h"
#include "hostif/raster_blocks.h"

namespace {

constexpr char kUsage[] = "<library> <image> <output.wmf>";
// The raster filters' source record: 124 bytes with the terminator.
constexpr size_t kRasterSourcePathBytes = 124;
static_assert(kRasterSourcePathBytes <= sizeof GraphicsImportBlock::sourcePath);

// The steps the filter sent, shown as they come when a person watches.
std::vector<int> gSteps;
LiveProgress gLive;

int16_t __attribute__((stdcall)) ShowProgress(ImportProgressRecord*, int16_t step) {
  gSteps.push_back(step);
  gLive.Show(step < 0 ? 0u : static_cast<unsigned>(step));
  if (step == PROGRESS_AFTER_RUN) gLive.End();
  return 0;
}

// How many steps the filter reported and their range ("102 steps, 0 to
// 101"): one per line of a tall image, too many to list.
std::string StepSummary() {
  if (gSteps.empty()) return "none";
  const auto [low, high] = std::minmax_element(gSteps.begin(), gSteps.end());
  return Counted(static_cast<long long>(gSteps.size()), "step", "steps") + ", " + std::to_string(*low) +
         " to " + std::to_string(*high);
}

// The returned metafile written out and deleted.
int SaveMetafile(const char* output, const GraphicsImportBlock& block) {
  auto metafile = reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle));
  const UINT length = GetMetaFileBitsEx(metafile, 0, nullptr);
  if (length == 0) {
    DeleteMetaFile(metafile);
    fprintf(stderr, "%s: the returned metafile handle 0x%08X holds no metafile\n", kHostProgramName,
            block.resultHandle);
    return HOST_EXIT_IMPORT_FAILED;
  }
  // A resolution the filter left at 0 would make readers divide by zero;
  // the screen's 96 dots per inch stand in for it.
  const uint16_t unitsPerInch = block.unitsPerInch > 0 && block.unitsPerInch <= UINT16_MAX
                                    ? static_cast<uint16_t>(block.unitsPerInch)
                                    : 96;
  const PlaceableFrame frame = {static_cast<int16_t>(block.frameLeft), static_cast<int16_t>(block.frameTop),
                                static_cast<int16_t>(block.frameRight), static_cast<int16_t>(block.frameBottom),
                                unitsPerInch};
  const int failure = WriteMetafileFile(output, frame, metafile, length);
  DeleteMetaFile(metafile);
  if (failure != 0) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, output, strerror(failure));
    return HOST_EXIT_FILE;
  }
  printf("metafile:     %u bytes\n", length);
  printf("output:       %s (%zu bytes, after a %zu-byte placeable header)\n", output,
         kPlaceableHeaderSize + length, kPlaceableHeaderSize);
  return HOST_EXIT_OK;
}

}  // namespace

int RunRasterImport(int argc, char** argv) {
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {}, &positional, &unknown))
    return UsageError("import", kUsage, (std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 3) return UsageError("import", kUsage, "import takes a library, an image and an output");
  const char* libraryPath = positional[0];
  const char* image = positional[1];
  const char* output = positional[2];
  if (int refused = CheckSourceAndOutput(image, output)) return refused;

  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  // The filters copy the path into a record of their own, shorter than the
  // block's field, and answer a longer one only with "not a readable image".
  const size_t pathBytes = strlen(image);
  if (pathBytes >= kRasterSourcePathBytes) {
    fprintf(stderr, "%s: image path too long: a raster filter takes at most %zu bytes, this one has %zu: %s\n",
            kHostProgramName, kRasterSourcePathBytes - 1, pathBytes, image);
    return HOST_EXIT_FILE;
  }
  if (access(image, R_OK) != 0) {
    fprintf(stderr, "%s: cannot open image %s: %s\n", kHostProgramName, image, strerror(errno));
    return HOST_EXIT_FILE;
  }

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto import = library.Entry<GraphicsImportProc>("Import");
  if (import == nullptr) return HOST_EXIT_NO_ENTRY;

  block.selector = 1;
  strcpy(block.sourcePath, image);
  block.progressProc = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ShowProgress));
  gSteps.clear();
  gLive.Begin(image);
  const int32_t returned = import(&block);
  gLive.End();

  printf("library:      %s\n", libraryPath);
  printf("image:        %s\n", image);
  printf("progress:     %s\n", StepSummary().c_str());
  printf("result:       %s\n", RasterResultName(block.resultCode));
  if (returned != block.resultCode) printf("returned:     %d (differs from the block)\n", returned);
  if (block.resultCode != 0) {
    fflush(stdout);
    if (block.resultHandle != 0) DeleteMetaFile(reinterpret_cast<HMETAFILE>(static_cast<uintptr_t>(block.resultHandle)));
    fprintf(stderr, "%s: import of %s failed: %s%s%s\n", kHostProgramName, image, RasterResultName(block.resultCode),
            RasterFailureNote(image, block.resultCode).c_str(), EmptyFileNote(image).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  printf("frame:        left %d, top %d, right %d, bottom %d\n", block.frameLeft, block.frameTop, block.frameRight,
         block.frameBottom);
  printf("units/inch:   %d\n", block.unitsPerInch);
  if (block.resultHandle == 0) {
    fflush(stdout);
    fprintf(stderr, "%s: the import succeeded but handed back no metafile\n", kHostProgramName);
    return HOST_EXIT_IMPORT_FAILED;
  }
  const int exitCode = SaveMetafile(output, block);
  fflush(stdout);
  return exitCode;
}
