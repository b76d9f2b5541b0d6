// filterhost import <library> <source> <output>: the one-call graphics
// import as the host runs it. The source is opened as the host opens it,
// the block is filled and handed to the library's Import, and the picture
// that comes back in global memory is written to the output with its
// 512-byte zero preamble put back, so ordinary PICT readers open it.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/shared/translator_messages.h"
#include "host/shared/converter_result.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/output_file.h"
#include "hostif/converter_codes.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"

namespace {

struct ImportArguments {
  const char* library = nullptr;
  const char* source = nullptr;
  const char* output = nullptr;
  bool raw = false;
};

int UsageError(const char* why) { return ::UsageError("import", "[--raw] <library> <source> <output>", why); }

bool ParseArguments(int argc, char** argv, ImportArguments* args, std::string* error) {
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {{"--raw", &args->raw}}, &positional, &unknown)) {
    *error = std::string("unknown option ") + unknown;
    return false;
  }
  if (positional.size() != 3) {
    *error = "import takes a library, a source and an output";
    return false;
  }
  args->library = positional[0];
  args->source = positional[1];
  args->output = positional[2];
  return true;
}

// Writes the picture (after the preamble unless raw) to a temporary file
// beside the output and renames it over the output once whole, so a failure
// leaves a file that stood there untouched. 0, or the errno of the failure.
int WriteOutput(const char* path, const void* picture, size_t length, bool raw) {
  ReplacingOutput output;
  if (!output.Create(path)) return errno;
  FILE* out = fopen(output.temporaryPath().c_str(), "wb");
  if (out == nullptr) return errno;
  static const uint8_t kZeros[kPictPreambleSize] = {};
  int failure = 0;
  if (!raw && fwrite(kZeros, 1, sizeof kZeros, out) != sizeof kZeros) failure = errno;
  if (failure == 0 && length != 0 && fwrite(picture, 1, length, out) != length) failure = errno;
  if (fclose(out) != 0 && failure == 0) failure = errno;
  if (failure == 0 && !output.Commit()) failure = errno;
  return failure;
}

// The picture handed back in the block: locked, written, freed.
int SavePicture(const ImportArguments& args, uint32_t resultHandle) {
  HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(resultHandle));
  const DWORD length = GlobalSize(memory);
  const void* picture = GlobalLock(memory);
  int exitCode = HOST_EXIT_OK;
  if (picture == nullptr) {
    fprintf(stderr, "%s: the returned picture handle 0x%08X cannot be locked\n", kHostProgramName, resultHandle);
    exitCode = HOST_EXIT_IMPORT_FAILED;
  } else if (int failure = WriteOutput(args.output, picture, length, args.raw)) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, args.output, strerror(failure));
    exitCode = HOST_EXIT_FILE;
  } else {
    printf("picture:      %lu bytes\n", static_cast<unsigned long>(length));
    printf("output:       %s (%lu bytes%s)\n", args.output,
           static_cast<unsigned long>(length + (args.raw ? 0 : kPictPreambleSize)),
           args.raw ? ", raw" : ", after a 512-byte zero preamble");
  }
  if (picture != nullptr) GlobalUnlock(memory);
  GlobalFree(memory);
  return exitCode;
}

}  // namespace

int RunPictureImport(int argc, char** argv) {
  ImportArguments args;
  std::string error;
  if (!ParseArguments(argc, argv, &args, &error)) return UsageError(error.c_str());
  if (int refused = CheckSourceAndOutput(args.source, args.output)) return refused;

  GraphicsImportBlock block;
  memset(&block, 0, sizeof block);
  const size_t sourceLength = strlen(args.source);
  if (sourceLength >= sizeof block.sourcePath) {
    fprintf(stderr, "%s: source path too long for the import block (at most %zu bytes): %s\n", kHostProgramName,
            sizeof block.sourcePath - 1, args.source);
    return HOST_EXIT_FILE;
  }

  LoadedLibrary library;
  if (!library.Load(args.library)) return HOST_EXIT_CANNOT_LOAD;
  auto import = library.Entry<GraphicsImportProc>("Import");
  if (import == nullptr) return HOST_EXIT_NO_ENTRY;

  // The host opens the file and hands its handle over with the path.
  HFILE source = _lopen(args.source, OF_READ);
  if (source == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot open source %s: %s\n", kHostProgramName, args.source, strerror(errno));
    return HOST_EXIT_FILE;
  }
  block.hostFileHandle = static_cast<int16_t>(source);
  block.selector = 1;
  memcpy(block.sourcePath, args.source, sourceLength + 1);

  // The converter's message boxes say why it failed, or what a picture
  // that converted left out: kept for the summary, not echoed as they come.
  TranslatorMessages messages;
  errno = 0;
  const int32_t returned = import(&block);
  const int systemError = errno;  // a failed write's reason, for the message
  const std::string said = messages.Take();

  printf("library:      %s\n", args.library);
  printf("source:       %s\n", args.source);
  PrintConverterResult(block.resultCode, returned);
  if (block.resultCode != 0) {
    fflush(stdout);
    // With 350 the library may hand over an unlocked block: it is ours to free.
    if (block.resultHandle != 0) GlobalFree(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(block.resultHandle)));
    fprintf(stderr, "%s: import of %s failed: %s%s%s\n", kHostProgramName, args.source,
            ConverterFailureText(block.resultCode, systemError).c_str(), EmptyFileNote(args.source).c_str(),
            said.empty() ? "" : (": " + said).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  if (!said.empty()) printf("note:         %s\n", said.c_str());
  printf("frame:        left %d, top %d, right %d, bottom %d\n", block.frameLeft, block.frameTop, block.frameRight,
         block.frameBottom);
  printf("units/inch:   %d%s\n", block.unitsPerInch, block.unitsPerInch == 0 ? " (no placeable header)" : "");
  if (block.resultHandle == 0) {
    fflush(stdout);
    fprintf(stderr, "%s: the import succeeded but handed back no picture\n", kHostProgramName);
    return HOST_EXIT_IMPORT_FAILED;
  }
  const int exitCode = SavePicture(args, block.resultHandle);
  fflush(stdout);
  return exitCode;
}
