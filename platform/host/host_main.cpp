// filterhost: runs the system's translators the way the host application
// does. One row per command; each command lives in a file of its own.
#include <stdio.h>
#include <string.h>

#include "host/host_commands.h"
#include "host/protocols.h"

namespace {

// main looks rows up by exact name, and both help screens print from them. PrintCommandHelp also
// compares against the names "import" and "export", so renaming either row means changing it there
// too.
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
// columns (a word longer than a line stands alone).
void PrintWrapped(const char* text, int indent) {
  const int width = 79 - indent;
  while (*text != '\0') {
    int length = static_cast<int>(strlen(text));
    // Searches back from the first column that does not fit for a space to break at. With indent 6
    // the width is 73, and a space at text[73] lets a full 73 characters stand on the line.
    // Reaching 0 means no break was found, so the whole first word is printed, however long.
    if (length > width) {
      length = width;
      while (length > 0 && text[length] != ' ') --length;
      if (length == 0) length = static_cast<int>(strcspn(text, " "));
    }
    printf("%*s%.*s\n", indent, "", length, text);
    text += length;
    while (*text == ' ') ++text;
  }
}

bool IsHelp(const char* arg) { return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0; }

// The stream is the caller's choice: stdout when help was asked for, stderr when the command line
// was wrong.
void PrintUsage(FILE* out) {
  fprintf(out, "usage: %s <command> [arguments]\n       %s --help\n", kHostProgramName, kHostProgramName);
}

void PrintHelp() {
  PrintUsage(stdout);
  printf("\nLoads the translators of this system as the host application does.\n\ncommands:\n");
  for (const HostCommand& command : kCommands) {
    // snprintf cuts a name with its arguments at 63 characters, so a longer row needs a larger
    // buffer.
    char head[64];
    snprintf(head, sizeof head, "%s %s", command.name, command.arguments);
    printf("  %s\n", head);
    PrintWrapped(command.summary, 6);
  }
  printf("\nA translator's format descriptor says its kind; the kind, how it is driven:\n");
  for (int i = 0; i < kHostProtocolCount; ++i) {
    const HostProtocol& protocol = kHostProtocols[i];
    printf("\n  %s\n", protocol.kindName);
    // A null arguments string means the kind cannot be driven in that direction, and its entry is
    // left out.
    if (protocol.importArguments != nullptr) {
      printf("    import %s\n", protocol.importArguments);
      PrintWrapped(protocol.importSummary, 6);
    }
    if (protocol.exportArguments != nullptr) {
      printf("    export %s\n", protocol.exportArguments);
      PrintWrapped(protocol.exportSummary, 6);
    }
  }
  // The codes are plain text here, not built from the HOST_EXIT_* constants, so a change to those
  // has to be repeated by hand.
  printf(
      "\nexit codes:\n"
      "  0  success\n"
      "  2  usage error: no or unknown command, or wrong arguments\n"
      "  3  the library is not found or cannot be loaded\n"
      "  4  the library has no format descriptor, or a malformed one, so its kind\n"
      "     is unknown\n"
      "  5  the library does not export the entry point the command calls, or its kind\n"
      "     has no such direction\n"
      "  6  the translator reported a failure (its result code is shown)\n"
      "  7  the source cannot be opened or the output cannot be written\n");
}

// import and export take what the translator's kind needs: one usage line per kind.
void PrintCommandHelp(const HostCommand& command) {
  const bool import = strcmp(command.name, "import") == 0, exportCommand = strcmp(command.name, "export") == 0;
  // Other commands do not depend on the library's kind, so their one usage line comes straight
  // from the table.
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
    // Help is recognised only as the sole argument after the command; with more arguments,
    // "--help" is passed on to the command itself.
    if (argc == 3 && IsHelp(argv[2])) {
      PrintCommandHelp(command);
      return HOST_EXIT_OK;
    }
    // The command sees only its own arguments: "filterhost export a b" has argc 4, so run gets 2
    // and the array starting at "a".
    return command.run(argc - 2, argv + 2);
  }
  fprintf(stderr, "%s: unknown command '%s'\n", kHostProgramName, argv[1]);
  PrintUsage(stderr);
  return HOST_EXIT_USAGE;
}
