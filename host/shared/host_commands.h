// The host stand-in's commands. Each command is one row of the table in
// host_main.cpp and one file of its own; it gets the arguments after its
// name and returns the program's exit code.
#pragma once

enum HostExitCode {
  HOST_EXIT_OK = 0,
  HOST_EXIT_USAGE = 2,           // unknown command or wrong arguments
  HOST_EXIT_CANNOT_LOAD = 3,     // the library is missing or does not load
  HOST_EXIT_BAD_DESCRIPTOR = 4,  // no ZEPHDESC resource, or a malformed one
  HOST_EXIT_NO_ENTRY = 5,        // the library lacks the entry point the command calls
  HOST_EXIT_IMPORT_FAILED = 6,   // the translator returned a failure code
  HOST_EXIT_EXPORT_FAILED = 6,   // the same, for an export
  HOST_EXIT_FILE = 7,            // the source cannot be opened or the output written
  HOST_EXIT_MALFORMED = 8,       // a drawing description, document listing or table description is malformed
};

struct HostCommand {
  const char* name;
  const char* arguments;  // as shown in the usage line
  const char* summary;
  int (*run)(int argc, char** argv);  // argv[0] is the first argument after the name
};

int RunDescribeCommand(int argc, char** argv);
int RunImportCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);

// Names the program in messages.
inline constexpr char kHostProgramName[] = "filterhost";
