// filterhost: runs the system's translators the way the host application
// does. One row per command; each command lives in a file of its own.
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "host/shared/host_commands.h"
#include "host/shared/protocols.h"
#include "kernel/interrupt_cleanup.h"

namespace {

constexpr HostCommand kCommands[] = {
    {"describe", "[--bitmaps <dir>] <library>",
     "show the translator's format descriptor (ZEPHDESC) and its bytes; for a resource library without one, "
     "its texts and the sizes of its bitmaps (--bitmaps: each bitmap also written as a BMP file into <dir>)",
     RunDescribeCommand},
    {"import", "<library> ...", "drive the library's Import as the host does for its kind (below)",
     RunImportCommand},
    {"export", "<library> ...", "drive the library's Export as the host does for its kind (below)",
     RunExportCommand},
};

// Prints text indented, wrapped at word boundaries so no line passes 79
// columns (a word longer than a line stands alone). A `head` stands on the
// first line in front of the text, which starts at `indent` there too.
void PrintWrapped(const char* text, int indent, const char* head = nullptr) {
  const int width = 79 - indent;
  if (head != nullptr) printf("%-*s", indent, head);
  while (*text != '\0') {
    int length = static_cast<int>(strlen(text));
    if (length > width) {
      length = width;
      while (length > 0 && text[length] != ' ') --length;
      if (length == 0) length = static_cast<int>(strcspn(text, " "));
    }
    printf("%*s%.*s\n", head != nullptr ? 0 : indent, "", length, text);
    head = nullptr;
    text += length;
    while (*text == ' ') ++text;
  }
}

// The exit codes and the settings the help lists; the README's tables say
// the same, word for word.
struct HelpRow {
  const char* name;
  const char* meaning;
};

constexpr HelpRow kExitCodes[] = {
    {"0", "success"},
    {"2", "wrong arguments: no or unknown command, an unknown option (it is named), a wrong argument count, or a "
          "file that is not a shared library where the library goes"},
    {"3", "the library is not found or cannot be loaded"},
    {"4", "the library has no format descriptor, or a malformed one, so its kind is unknown"},
    {"5", "the library does not export the entry point the command calls, or its kind has no such direction"},
    {"6", "the translator reported a failure (its result code is printed by name), or filterhost stopped an import "
          "whose translator did not end its story (more runs than twice the document's bytes and a million)"},
    {"7", "the source cannot be opened or is a directory, or the output cannot be written or is the source itself "
          "(the reason is printed)"},
    {"8", "the description is malformed: a drawing description, document listing or table description (its line "
          "and the reason are printed)"},
};

constexpr HelpRow kSettings[] = {
    {"TMPDIR", "the system's temporary directory (GetTempPathA): the converters' temporary files and spooled "
               "bitmaps go there; /tmp when unset"},
    {"WINDIR", "the Windows directory (GetWindowsDirectoryA), which holds WIN.INI (read for TTEnable in [TrueType] "
               "by the metafile writer); $TMPDIR/windows when unset, C:\\WINDOWS of the machine when "
               "WINMACHINE_ROOT is set"},
    {"WINMACHINE_ROOT", "(setupmain's --machine) the folder that holds a Windows machine: its sub-folders are the "
                        "drives, and every Windows path the stand-ins are given stays inside it; unset, Windows "
                        "paths are host paths as before"},
};

// One row per name, its meaning beside it in a column `indent` wide.
void PrintRows(const HelpRow* rows, size_t count, int indent) {
  for (size_t i = 0; i < count; ++i) {
    const std::string head = std::string("  ") + rows[i].name;
    PrintWrapped(rows[i].meaning, indent, head.c_str());
  }
}

bool IsHelp(const char* arg) { return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0; }

void PrintUsage(FILE* out) {
  fprintf(out, "usage: %s <command> [arguments]\n       %s --help\n", kHostProgramName, kHostProgramName);
}

void PrintHelp() {
  PrintUsage(stdout);
  printf("\nLoads the translators of this system as the host application does.\n\ncommands:\n");
  for (const HostCommand& command : kCommands) {
    char head[64];
    snprintf(head, sizeof head, "%s %s", command.name, command.arguments);
    printf("  %s\n", head);
    PrintWrapped(command.summary, 6);
  }
  printf("\nA translator's format descriptor says its kind; the kind, how it is driven:\n");
  for (int i = 0; i < kHostProtocolCount; ++i) {
    const HostProtocol& protocol = kHostProtocols[i];
    printf("\n  %s\n", protocol.kindName);
    if (protocol.importArguments != nullptr) {
      printf("    import %s\n", protocol.importArguments);
      PrintWrapped(protocol.importSummary, 6);
    }
    if (protocol.exportArguments != nullptr) {
      printf("    export %s\n", protocol.exportArguments);
      PrintWrapped(protocol.exportSummary, 6);
    }
  }
  printf("\nexit codes:\n");
  PrintRows(kExitCodes, sizeof kExitCodes / sizeof kExitCodes[0], 5);
  printf("\nsettings (environment variables):\n");
  PrintRows(kSettings, sizeof kSettings / sizeof kSettings[0], 19);
}

// import and export take what the translator's kind needs: one usage line per kind.
void PrintCommandHelp(const HostCommand& command) {
  const bool import = strcmp(command.name, "import") == 0, exportCommand = strcmp(command.name, "export") == 0;
  if (!import && !exportCommand) {
    printf("usage: %s %s %s\n", kHostProgramName, command.name, command.arguments);
    PrintWrapped(command.summary, 2);
    return;
  }
  PrintWrapped(command.summary, 0);
  printf("(the library's format descriptor says its kind)\n");
  for (int i = 0; i < kHostProtocolCount; ++i) {
    const HostProtocol& protocol = kHostProtocols[i];
    const char* arguments = import ? protocol.importArguments : protocol.exportArguments;
    if (arguments == nullptr) continue;
    printf("\n  %s:\nusage: %s %s %s\n", protocol.kindName, kHostProgramName, command.name, arguments);
    PrintWrapped(import ? protocol.importSummary : protocol.exportSummary, 2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // An interruption, or a reader that went away, removes every temporary
  // file this run or a translator made and ends the run by that signal;
  // the output that stood there stays as it was.
  const int interruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  interrupt_cleanup::RemoveOnSignals(interruptions, sizeof interruptions / sizeof interruptions[0]);
  // A file-size limit then fails the write (EFBIG), which the commands
  // report and clean up after like a full disk.
  signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) {
    PrintUsage(stderr);
    return HOST_EXIT_USAGE;
  }
  if (IsHelp(argv[1])) {
    PrintHelp();
    return HOST_EXIT_OK;
  }
  for (const HostCommand& command : kCommands) {
    if (strcmp(argv[1], command.name) != 0) continue;
    if (argc == 3 && IsHelp(argv[2])) {
      PrintCommandHelp(command);
      return HOST_EXIT_OK;
    }
    return command.run(argc - 2, argv + 2);
  }
  fprintf(stderr, "%s: unknown command '%s'\n", kHostProgramName, argv[1]);
  PrintUsage(stderr);
  return HOST_EXIT_USAGE;
}
