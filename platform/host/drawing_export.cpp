// filterhost export <library> <drawing> <output>: a drawing description
// (a text file, one object per line) driven through a drawing translator's
// Export, step by step, as the host drives it. The metafile is written to
// a temporary file beside the output and renamed over it only when every
// step succeeded, so a failed export never destroys an existing file.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/drawing_description.h"
#include "host/drawing_records.h"
#include "host/host_commands.h"
#include "host/host_library.h"
#include "host/protocols.h"
#include "kernel/kernel.h"

namespace {

constexpr char kUsage[] = "<library> <drawing.txt> <output.cgm>";

// Returns the exit code, so a caller can complain and leave in one return statement.
int UsageError(const char* why) {
  fprintf(stderr, "%s: %s\nusage: %s export %s\n", kHostProgramName, why, kHostProgramName, kUsage);
  return HOST_EXIT_USAGE;
}

// Appends the file to *text in 64 KB pieces. errno is kept across fclose, which may change it,
// because the caller prints strerror(errno) when this returns false.
bool ReadText(const char* path, std::string* text) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) text->append(chunk, got);
  const bool failed = ferror(in) != 0;
  const int saved = errno;
  fclose(in);
  errno = saved;
  return !failed;
}

// Examples: "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", where cutting at the
// slash would leave an empty string.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void Progress(void*, size_t index, size_t count, const drawhost::DrawingObject& object, int16_t status) {
  printf("object %zu of %zu: %s", index + 1, count, object.name.c_str());
  if (object.line > 0) printf(" (line %d)", object.line);
  printf(": %s\n", drawhost::DrawingStatusName(status).c_str());
}

// The temporary file beside the output, made empty and held open by the
// host, as the protocol hands the translator a handle and a path.
struct TemporaryOutput {
  // The struct has no destructor: whoever calls Make must see to it that the handle is closed and
  // the file renamed or removed.
  std::string path;
  HFILE handle = HFILE_ERROR;
  bool Make(const std::string& output) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      path = output + ".partial" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      // _lcreat truncates what it opens, so a name already in use is passed over and the next
      // number tried.
      if (access(path.c_str(), F_OK) == 0) continue;
      handle = _lcreat(path.c_str(), 0);
      // A creation that fails ends the search at once, with errno left for the caller's message.
      return handle != HFILE_ERROR;
    }
    return false;
  }
};

}  // namespace

int RunDrawingExport(int argc, char** argv) {
  std::vector<const char*> positional;
  for (int i = 0; i < argc; ++i) {
    // The command has no options, so an argument starting with "--" is refused; a file with such a
    // name can still be given as "./--name".
    if (strncmp(argv[i], "--", 2) == 0) return UsageError("unknown option");
    positional.push_back(argv[i]);
  }
  if (positional.size() != 3) return UsageError("export takes a library, a drawing and an output");
  const char* libraryPath = positional[0];
  const char* drawingPath = positional[1];
  const std::string outputPath = positional[2];

  // The drawing is read and parsed before the library is loaded and before the temporary file is
  // made, so a mistake in it leaves nothing to undo.
  std::string text;
  if (!ReadText(drawingPath, &text)) {
    fprintf(stderr, "%s: cannot read drawing %s: %s\n", kHostProgramName, drawingPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  drawhost::Drawing drawing;
  std::string error;
  if (!drawhost::ParseDrawingDescription(text, DirectoryOf(drawingPath), &drawing, &error)) {
    fprintf(stderr, "%s: %s: %s\n", kHostProgramName, drawingPath, error.c_str());
    return HOST_EXIT_FILE;
  }

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = library.Entry<DrawingExportProc>("Export");
  if (exportEntry == nullptr) return HOST_EXIT_NO_ENTRY;

  // From here on, a return that reports failure after the file was made must also remove it.
  TemporaryOutput temporary;
  if (!temporary.Make(outputPath)) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath.c_str(), strerror(errno));
    return HOST_EXIT_FILE;
  }
  // The temporary path is what the translator receives, so its length counts, not the output's.
  // With a 5-digit process id and attempt 0 the suffix is 15 bytes, so an output path of 240 bytes
  // gives exactly 255. The handle has not been handed over yet, so it is closed here.
  if (temporary.path.size() > 255 || temporary.handle > 255) {
    _lclose(temporary.handle);
    remove(temporary.path.c_str());
    fprintf(stderr, "%s: output path too long for the export block (at most 240 bytes): %s\n", kHostProgramName,
            outputPath.c_str());
    return HOST_EXIT_FILE;
  }

  printf("library:      %s\n", libraryPath);
  printf("drawing:      %s (%zu objects)\n", drawingPath, drawing.objects.size());
  // Flushed before the translator runs, so these lines are out even if it ends the process.
  fflush(stdout);
  drawhost::DrawingRun run;
  const bool ran = drawhost::RunDrawingExport(exportEntry, drawing, temporary.path, temporary.handle, &run, &error,
                                              Progress, nullptr);
  // The translator closes the host's handle at its begin step, unless it
  // could not even make its context.
  if (run.beginStatus == DRAW_REPLY_NO_MEMORY) _lclose(temporary.handle);
  printf("version:      %d\n", run.version);
  // The strings behind c_str() are temporaries that live until the printf call ends; moving a
  // choice into a const char* variable first would leave it dangling.
  printf("begin:        %s\n", run.beginReply != 0       ? ("refused, reply " + std::to_string(run.beginReply)).c_str()
                               : run.beginSelector != 0  ? "refused: the output could not be opened"
                                                         : drawhost::DrawingStatusName(run.beginStatus).c_str());
  printf("end:          %s\n", drawhost::DrawingStatusName(run.endStatus).c_str());
  fflush(stdout);
  if (!ran || !run.Succeeded()) {
    remove(temporary.path.c_str());
    fprintf(stderr, "%s: export of %s failed: %s\n", kHostProgramName, drawingPath,
            !ran ? error.c_str() : "a step did not succeed (see above)");
    return HOST_EXIT_EXPORT_FAILED;
  }
  // The temporary file is in the output's own directory, so the rename replaces the output in one
  // step without copying.
  if (rename(temporary.path.c_str(), outputPath.c_str()) != 0) {
    // remove may change errno, and the message below must give the rename's reason.
    const int saved = errno;
    remove(temporary.path.c_str());
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath.c_str(), strerror(saved));
    return HOST_EXIT_FILE;
  }
  // The length is only reported: if the file cannot be opened again, -1 is printed and the export
  // still counts as a success.
  FILE* written = fopen(outputPath.c_str(), "rb");
  long length = -1;
  if (written != nullptr) {
    if (fseek(written, 0, SEEK_END) == 0) length = ftell(written);
    fclose(written);
  }
  printf("output:       %s (%ld bytes)\n", outputPath.c_str(), length);
  return HOST_EXIT_OK;
}
