// filterhost export [--calls] <library> <cells.txt> <output.txt>: the
// tabular export as the host runs it. The table comes from a description
// (see table_description.h); the host creates the output, hands its handle
// to the library's Export and answers every cell request. The file is
// written beside the output and replaces it only when the export succeeded.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/output_file.h"
#include "host/shared/protocols.h"
#include "host/table/table_description.h"
#include "host/table/table_session.h"
#include "kernel/kernel.h"

namespace {

constexpr char kUsage[] = "[--calls] <library> <cells.txt> <output.txt>";

int UsageError(const char* why) { return ::UsageError("export", kUsage, why); }

}  // namespace

int RunTableExport(int argc, char** argv) {
  bool showCalls = false;
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {{"--calls", &showCalls}}, &positional, &unknown))
    return UsageError((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 3) return UsageError("export takes a library, a table description and an output");
  const char* libraryPath = positional[0];
  const char* tablePath = positional[1];
  const char* outputPath = positional[2];
  if (int refused = CheckSourceAndOutput(tablePath, outputPath)) return refused;

  std::string text;
  if (!ReadWholeFile(tablePath, &text)) {
    fprintf(stderr, "%s: cannot read table description %s: %s\n", kHostProgramName, tablePath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  // Checked and measured whole first, so that a fault is reported before
  // the export starts; the cells are parsed again, a row at a time, as the
  // translator asks for them.
  TableShape shape;
  std::string error;
  if (!MeasureTableDescription(text, &shape, &error)) {
    fprintf(stderr,
            "%s: %s: %s\n"
            "A table description has one line per row with its cells between '|'; '#' starts a comment line.\n"
            "Typed cells: {bool:0}, {bool:1}, {prefixed:text}, {kind N:text} (N 0 to 6).\n"
            "Escapes: \\| \\\\ \\{ \\t \\r \\n \\xNN.\n",
            kHostProgramName, tablePath, error.c_str());
    return HOST_EXIT_MALFORMED;
  }

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto exportEntry = library.Entry<TabularEntryProc>("Export");
  if (exportEntry == nullptr) return HOST_EXIT_NO_ENTRY;

  ReplacingOutput output;
  const HFILE destination = OpenReplacingOutput(&output, outputPath, OF_WRITE);
  if (destination == HFILE_ERROR) return HOST_EXIT_FILE;

  TabularBlock block;
  memset(&block, 0, sizeof block);
  block.fileHandle = static_cast<int16_t>(destination);
  SetStatusName(&block, outputPath);

  printf("library:      %s\n", libraryPath);
  printf("table:        %s (%zu rows, %u columns)\n", tablePath, shape.rows, shape.columns);
  fflush(stdout);
  TableSession session;
  session.showCalls = showCalls;
  TableRowReader cells(text);
  session.cells = &cells;
  session.shape = shape;
  const int16_t endCode = RunTableEntry(exportEntry, &block, &session);
  const bool closed = _lclose(destination) != HFILE_ERROR;

  printf("end code:     %s\n", TableEndCodeText(endCode, true).c_str());
  if (endCode != TAB_HOST_OK) {
    fflush(stdout);
    // The partial file goes with `output`; the output path was never touched.
    fprintf(stderr, "%s: export to %s failed: %s\n", kHostProgramName, outputPath,
            TableEndCodeText(endCode, true).c_str());
    return endCode == FILE_ERR_IO || endCode == FILE_ERR_SHORT ? HOST_EXIT_FILE : HOST_EXIT_EXPORT_FAILED;
  }
  if (!closed || !output.Commit()) {
    fflush(stdout);
    fprintf(stderr, "%s: cannot write output %s: %s\n", kHostProgramName, outputPath, strerror(errno));
    return HOST_EXIT_FILE;
  }
  printf("output:       %s\n", OutputSummary(outputPath, output).c_str());
  fflush(stdout);
  return HOST_EXIT_OK;
}
