// filterhost import [--calls] [--columns] <library> <file.txt>: the tabular
// import as the host runs it. The host opens the text file, hands its
// handle to the library's Import and receives the cells one by one; each is
// printed as it arrives on standard output (--calls: every callback), and
// the summary, the table's size, on standard error.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/shared/counted.h"
#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/protocols.h"
#include "host/table/table_session.h"
#include "host/table/table_text_scan.h"
#include "kernel/kernel.h"

namespace {

int UsageError(const char* why) { return ::UsageError("import", "[--calls] [--columns] <library> <file.txt>", why); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The end code, and where the text stopped when a NUL byte ended it early:
// the translator takes a NUL for the end of the text.
std::string EndCodeText(int16_t endCode, const TableTextScan& scan) {
  std::string text = TableEndCodeText(endCode, false);
  if (endCode == TAB_END_OF_DATA && scan.firstNul >= 0) {
    const long long rest = scan.size - scan.firstNul - 1;
    text = std::to_string(endCode) + " TAB_END_OF_DATA (stopped at the NUL byte at offset " +
           std::to_string(scan.firstNul) + " of " + std::to_string(scan.size) + "; the " +
           Counted(rest, "byte", "bytes") + " after it were not read)";
  }
  return text;
}

// What the file holds that the translator reads otherwise than the file
// shows: UTF-16 text, and lines ended by LF alone, which are one row.
void WarnAboutText(const char* path, const TableTextScan& scan) {
  if (scan.utf16) {
    fprintf(stderr,
            "%s: %s is UTF-16 text, which texttrans reads byte by byte; convert it first, e.g. "
            "iconv -f UTF-16 -t WINDOWS-1252 %s > table.txt\n",
            kHostProgramName, path, path);
  } else if (scan.lineFeeds && !scan.carriageReturns) {
    fprintf(stderr,
            "%s: %s ends its lines with LF alone, and texttrans ends rows only at CR: the file is one row; "
            "convert it first with unix2dos (package dos2unix)\n",
            kHostProgramName, path);
  }
}

}  // namespace

int RunTableImport(int argc, char** argv) {
  bool showCalls = false, columnMode = false;
  std::vector<const char*> positional;
  const char* unknown = nullptr;
  if (!SplitCommandLine(argc, argv, {{"--calls", &showCalls}, {"--columns", &columnMode}}, &positional, &unknown))
    return UsageError((std::string("unknown option ") + unknown).c_str());
  if (positional.size() != 2) return UsageError("import takes a library and a text file");
  const char* libraryPath = positional[0];
  const char* sourcePath = positional[1];
  if (int refused = CheckSourceAndOutput(sourcePath, nullptr)) return refused;
  const TableTextScan scan = ScanTableText(sourcePath);

  LoadedLibrary library;
  if (!library.Load(libraryPath)) return HOST_EXIT_CANNOT_LOAD;
  auto import = library.Entry<TabularEntryProc>("Import");
  if (import == nullptr) return HOST_EXIT_NO_ENTRY;
  // The host opens the file; the translator reads through the handle.
  const HFILE source = _lopen(sourcePath, OF_READ);
  if (source == HFILE_ERROR) {
    fprintf(stderr, "%s: cannot open source %s: %s\n", kHostProgramName, sourcePath, strerror(errno));
    return HOST_EXIT_FILE;
  }

  TabularBlock block;
  memset(&block, 0, sizeof block);
  block.fileHandle = static_cast<int16_t>(source);
  block.columnMode = columnMode ? 1 : 0;
  SetStatusName(&block, BaseName(sourcePath));

  fprintf(stderr, "library:      %s\n", libraryPath);
  fprintf(stderr, "source:       %s\n", sourcePath);
  TableSession session;
  session.showCalls = showCalls;
  session.wholeSource = scan.firstNul < 0;
  const int16_t endCode = RunTableEntry(import, &block, &session);
  _lclose(source);

  fprintf(stderr, "cells:        %u\n", session.cellsSeen);
  fprintf(stderr, "rows:         %u\n", block.row);
  fprintf(stderr, "columns:      %u\n", block.column);
  fprintf(stderr, "end code:     %s\n", EndCodeText(endCode, scan).c_str());
  WarnAboutText(sourcePath, scan);
  if (endCode != TAB_END_OF_DATA) {
    fprintf(stderr, "%s: import of %s failed: %s\n", kHostProgramName, sourcePath,
            TableEndCodeText(endCode, false).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  return HOST_EXIT_OK;
}
