// filterhost export <library> <source> <output>: the picture export as the
// host runs it. The host holds its picture in memory without the 512-byte
// preamble of a PICT file, so a preamble in the source file is dropped. The
// destination is created empty and opened, its handle and path go into the
// block with the picture, and the library's Export writes the metafile.
#include <errno.h>
#include <stdint.h>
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

constexpr size_t kBlockSize = 128;
constexpr char kUsage[] = "<library> <source> <output>";

int UsageError(const char* why) { return ::UsageError("export", kUsage, why); }

int16_t BigEndianShort(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Whether a PICT picture starts at `at`: the version opcode right after the
// size word and the frame (version 1 with a frame that is not empty).
bool PictureAt(const std::vector<uint8_t>& bytes, size_t at) {
  if (bytes.size() < at + 14) return false;
  const uint8_t* op = bytes.data() + at + 10;
  if (op[0] == 0x00 && op[1] == 0x11 && op[2] == 0x02 && op[3] == 0xFF) return true;
  if (op[0] != 0x11 || op[1] != 0x01) return false;
  const int16_t top = BigEndianShort(bytes, at + 2), left = BigEndianShort(bytes, at + 4);
  const int16_t bottom = BigEndianShort(bytes, at + 6), right = BigEndianShort(bytes, at + 8);
  return right > left && top < bottom;
}

// A file carries the preamble when its picture stands behind 512 bytes
// (or behind 512 and a further 128-byte block). As the converter does, the
// places behind a preamble are tried first.
bool HasPreamble(const std::vector<uint8_t>& bytes) {
  return PictureAt(bytes, kPictPreambleSize) || PictureAt(bytes, kPictPreambleSize + kBlockSize);
}

}  // namespace

int RunPictureExport(int argc, char** argv) {
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {}, &positional, &unknown))
    return UsageError((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 3) return UsageError("export takes a library, a source and an output");
  const char* libraryPath = positional[0];
  const char* sourcePath = positional[1];
  const char* outputPath = positional[2];
  if (int refused = CheckSourceAndOutput(sourcePath, outputPath)) return refused;

  GraphicsExportBlock block;
  memset(&block, 0, sizeof block);
  if (strlen(outputPath) >= sizeof block.destPath) {
    fprintf(stderr, "%s: output path too long for the export block (at most %zu bytes): %s\n", kHostProgramName,
            sizeof block.destPath - 1, outputPath);
    return HOST_EXIT_FILE;
  }
  std::vector<uint8_t> file;
  if (!ReadWholeFile(sourcePath, &file)) {
    fprintf(stderr, "%s: cannot open source %s: %s\n", kHostProgramName, sourcePath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  if (file.size() > INT32_MAX) {
    fprintf(stderr, "%s: source %s is too large for the export block\n", kHostProgramName, sourcePath);
    return HOST_EXIT_FILE;
  }
  const bool preamble = HasPreamble(file);
  const size_t skipped = preamble ? kPictPreambleSize : 0;

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = library.Entry<GraphicsExportProc>("Export");
  if (exportEntry == nullptr) return HOST_EXIT_NO_ENTRY;

  // Export opens the path and never creates it: the host creates the empty
  // file and hands over its handle, which Export closes. The file is a
  // temporary one beside the output, so a failed export leaves a file that
  // stood at the output untouched.
  ReplacingOutput output;
  const HFILE destination = OpenReplacingOutput(&output, outputPath, OF_WRITE, OutputWriting::kGoesBackOver);
  if (destination == HFILE_ERROR) return HOST_EXIT_FILE;
  const std::string& working = output.temporaryPath();
  if (working.size() >= sizeof block.destPath) {
    _lclose(destination);
    fprintf(stderr, "%s: output path too long for the export block (at most %zu bytes with the temporary name): %s\n",
            kHostProgramName, sizeof block.destPath - 1 - (working.size() - strlen(outputPath)), outputPath);
    return HOST_EXIT_FILE;
  }
  block.hostFileHandle = static_cast<int16_t>(destination);
  block.selector = 1;
  block.pictData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(file.data() + skipped));
  block.pictLength = static_cast<int32_t>(file.size() - skipped);
  memcpy(block.destPath, working.c_str(), working.size() + 1);

  // The converter's message boxes say why it failed, or what a picture
  // that converted left out: kept for the summary, not echoed as they come.
  TranslatorMessages messages;
  errno = 0;
  const int32_t returned = exportEntry(&block);
  const int systemError = errno;  // a failed write's reason, for the message
  const std::string said = messages.Take();

  printf("library:      %s\n", libraryPath);
  printf("source:       %s (%zu bytes%s)\n", sourcePath, file.size(),
         preamble ? ", 512-byte preamble dropped" : ", no preamble");
  printf("picture:      %d bytes\n", block.pictLength);
  PrintConverterResult(block.resultCode, returned);
  if (block.resultCode != 0) {
    fflush(stdout);
    // What a failed conversion left is no metafile: the temporary file goes
    // with `output`, and the output path was never touched.
    fprintf(stderr, "%s: export of %s failed: %s%s%s\n", kHostProgramName, sourcePath,
            ConverterFailureText(block.resultCode, systemError).c_str(), EmptyFileNote(sourcePath).c_str(),
            said.empty() ? "" : (": " + said).c_str());
    return HOST_EXIT_EXPORT_FAILED;
  }
  if (!said.empty()) printf("note:         %s\n", said.c_str());
  if (!output.Commit()) {
    fflush(stdout);
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  printf("output:       %s\n", OutputSummary(outputPath, output).c_str());
  fflush(stdout);
  return HOST_EXIT_OK;
}
