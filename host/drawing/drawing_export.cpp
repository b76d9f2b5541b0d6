// filterhost export <library> <drawing> <output>: a drawing description
// (a text file, one object per line) driven through a drawing translator's
// Export, step by step, as the host drives it. The metafile is written to
// a temporary file beside the output and renamed over it only when every
// step succeeded, so a failed export never destroys an existing file.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/drawing/drawing_description.h"
#include "host/drawing/drawing_records.h"
#include "host/drawing/drawing_store.h"
#include "host/shared/translator_messages.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/protocols.h"
#include "kernel/kernel.h"

namespace {

constexpr char kUsage[] = "<library> <drawing.txt> <output.cgm>";

int UsageError(const char* why) { return ::UsageError("export", kUsage, why); }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `value` in decimal at `out`; returns the end.
char* PutDecimal(char* out, size_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* PutText(char* out, const char* text, size_t length) {
  memcpy(out, text, length);
  return out + length;
}

// One status line per object, made in place and written to stdout's buffer
// at once: a hundred thousand objects make as many lines.
void PrintObjectStatus(size_t index, size_t count, std::string_view objectName, int line, int16_t status) {
  const std::string statusName = status == 0 ? std::string() : drawhost::DrawingStatusName(status);
  const char* name = status == 0 ? "success" : statusName.c_str();
  std::string longLine;
  char local[256];
  char* text = local;
  const size_t most = 80 + objectName.size() + strlen(name);
  if (most > sizeof local) {
    longLine.resize(most);
    text = longLine.data();
  }
  char* out = PutText(text, "object ", 7);
  out = PutDecimal(out, index + 1);
  out = PutText(out, " of ", 4);
  out = PutDecimal(out, count);
  out = PutText(out, ": ", 2);
  out = PutText(out, objectName.data(), objectName.size());
  if (line > 0) {
    out = PutText(out, " (line ", 7);
    out = PutDecimal(out, static_cast<size_t>(line));
    *out++ = ')';
  }
  out = PutText(out, ": ", 2);
  out = PutText(out, name, strlen(name));
  *out++ = '\n';
  fwrite(text, 1, static_cast<size_t>(out - text), stdout);
}

// Reads and checks the whole description, keeping every object's records;
// false after saying why (*exitCode set).
bool ReadDescription(const char* drawingPath, drawhost::Drawing* picture, drawhost::DrawingStore* store,
                     int* exitCode) {
  FILE* file = fopen(drawingPath, "rb");
  if (file == nullptr) {
    fprintf(stderr, "%s: cannot read drawing %s: %s\n", kHostProgramName, drawingPath, strerror(errno));
    *exitCode = HOST_EXIT_FILE;
    return false;
  }
  drawhost::DescriptionLines lines(file);
  std::string error;
  bool read = false, full = false;
  try {
    read = drawhost::ReadDrawingDescription(lines, DirectoryOf(drawingPath), picture, [&](drawhost::DrawingObject& object) {
      store->Add(object);
      return true;
    }, &error);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  const int readError = errno;
  fclose(file);
  if (full) {
    fprintf(stderr, "%s: %s: the host's memory ran out holding the drawing\n", kHostProgramName, drawingPath);
    *exitCode = HOST_EXIT_FILE;
    return false;
  }
  if (lines.failed()) {
    fprintf(stderr, "%s: cannot read drawing %s: %s\n", kHostProgramName, drawingPath, strerror(readError));
    *exitCode = HOST_EXIT_FILE;
    return false;
  }
  if (!read) {
    fprintf(stderr, "%s: %s: %s\n", kHostProgramName, drawingPath, error.c_str());
    *exitCode = HOST_EXIT_MALFORMED;
    return false;
  }
  return true;
}

// After a failed write the translator fails every later object the same
// way: the first of them is named, the rest are held back and said once,
// with their count.
struct UnwrittenRun {
  size_t first = 0, count = 0;
  bool Holds(size_t index, int16_t status, int16_t previous) {
    if (status != DRAW_REPLY_WRITE_FAILED || previous != DRAW_REPLY_WRITE_FAILED) return false;
    if (count++ == 0) first = index;
    return true;
  }
  void Say(size_t total) {
    if (count == 0) return;
    printf("objects %zu to %zu of %zu: element not written (%zu objects)\n", first + 1, first + count, total, count);
    count = 0;
  }
};

}  // namespace

int RunDrawingExport(int argc, char** argv) {
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {}, &positional, &unknown))
    return UsageError((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 3) return UsageError("export takes a library, a drawing and an output");
  const char* libraryPath = positional[0];
  const char* drawingPath = positional[1];
  const std::string outputPath = positional[2];
  if (int refused = CheckSourceAndOutput(drawingPath, outputPath.c_str())) return refused;

  // The whole description is read and checked first, so a fault is
  // reported before the translator loads or anything is written; its
  // objects are kept as the records the translator gets, so it is read once.
  drawhost::Drawing picture;
  drawhost::DrawingStore store;
  int exitCode = HOST_EXIT_OK;
  if (!ReadDescription(drawingPath, &picture, &store, &exitCode)) return exitCode;
  const size_t count = store.count();
  std::string error;

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = library.Entry<DrawingExportProc>("Export");
  if (exportEntry == nullptr) return HOST_EXIT_NO_ENTRY;

  // The temporary file beside the output, made empty and held open by the
  // host, as the protocol hands the translator a handle and a path. The
  // translator goes back to finish its font list, so a pipe or a device
  // gets the metafile copied once it is whole.
  ReplacingOutput output;
  const HFILE handle = OpenReplacingOutput(&output, outputPath.c_str(), OF_READWRITE, OutputWriting::kGoesBackOver);
  if (handle == HFILE_ERROR) return HOST_EXIT_FILE;
  const std::string& working = output.temporaryPath();
  if (working.size() > 255 || handle > 255) {
    _lclose(handle);
    fprintf(stderr, "%s: output path too long for the export block (at most %zu bytes with the temporary name): %s\n",
            kHostProgramName, 255 - (working.size() - outputPath.size()), outputPath.c_str());
    return HOST_EXIT_FILE;
  }

  printf("library:      %s\n", libraryPath);
  printf("drawing:      %s (%zu objects)\n", drawingPath, count);
  fflush(stdout);
  drawhost::DrawingRun run;
  drawhost::DrawingExportSteps steps(exportEntry, &run);
  // What the translator says in a message box goes into the summary.
  TranslatorMessages messages;
  bool ran = steps.Begin(picture, working, handle, &error);
  if (ran) {
    // The version and begin requests are answered now, before any object.
    printf("version:      %d\n", run.version);
    printf("begin:        %s\n", run.beginReply != 0      ? ("refused, reply " + std::to_string(run.beginReply)).c_str()
                                 : run.beginSelector != 0 ? "refused: the output could not be opened"
                                                          : drawhost::DrawingStatusName(run.beginStatus).c_str());
    fflush(stdout);
    if (steps.Accepted()) {
      size_t index = 0;
      int16_t previous = 0;
      UnwrittenRun unwritten;
      store.ForEach([&](const drawhost::ObjectRecords& object, std::string_view name, int line) {
        int16_t status = 0;
        if (!steps.Object(object, &status, &error)) return false;
        if (!unwritten.Holds(index, status, previous)) {
          unwritten.Say(count);
          PrintObjectStatus(index, count, name, line, status);
        }
        previous = status;
        ++index;
        return true;
      });
      unwritten.Say(count);
    }
    steps.End();
    ran = error.empty();
  }
  // The translator closes the host's handle at its begin step, unless it
  // could not even make its context.
  if (run.beginStatus == DRAW_REPLY_NO_MEMORY) _lclose(handle);
  printf("end:          %s\n", drawhost::DrawingStatusName(run.endStatus).c_str());
  const std::string said = messages.Take();
  if (!said.empty()) printf("note:         %s\n", said.c_str());
  fflush(stdout);
  if (!ran || !run.Succeeded()) {
    fprintf(stderr, "%s: export of %s failed: %s\n", kHostProgramName, drawingPath,
            !ran ? error.c_str() : "a step did not succeed (see above)");
    return HOST_EXIT_EXPORT_FAILED;
  }
  if (!output.Commit()) {
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath.c_str(), strerror(errno));
    return HOST_EXIT_FILE;
  }
  printf("output:       %s\n", OutputSummary(outputPath.c_str(), output).c_str());
  return HOST_EXIT_OK;
}
