// filterhost import [--calls] [--columns] <library> <file.txt>: the tabular
// import as the host runs it. The host opens the text file, hands its
// handle to the library's Import and receives the cells one by one; each is
// printed as it arrives (--calls: every callback), then the table's size.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/shared/host_commands.h"
#include "host/shared/host_files.h"
#include "host/shared/host_library.h"
#include "host/shared/protocols.h"
#include "host/table/table_session.h"
#include "kernel/kernel.h"

namespace {

int UsageError(const char* why) { return ::UsageError("import", "[--calls] [--columns] <library> <file.txt>", why); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

  printf("library:      %s\n", libraryPath);
  printf("source:       %s\n", sourcePath);
  fflush(stdout);
  TableSession session;
  session.showCalls = showCalls;
  const int16_t endCode = RunTableEntry(import, &block, &session);
  _lclose(source);

  printf("cells:        %u\n", session.cellsSeen);
  printf("rows:         %u\n", block.row);
  printf("columns:      %u\n", block.column);
  printf("end code:     %s\n", TableEndCodeText(endCode, false).c_str());
  fflush(stdout);
  if (endCode != TAB_END_OF_DATA) {
    fprintf(stderr, "%s: import of %s failed: %s\n", kHostProgramName, sourcePath,
            TableEndCodeText(endCode, false).c_str());
    return HOST_EXIT_IMPORT_FAILED;
  }
  return HOST_EXIT_OK;
}
