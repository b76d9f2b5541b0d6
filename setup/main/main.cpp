// setupmain on Linux: the Windows machine it installs onto is a folder,
// its dialogs are answered from a response file or on the terminal, and it
// runs from its distribution's directory as the setup always has.
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "flow/interruption.h"
#include "flow/machine_lock.h"
#include "flow/process_end.h"
#include "flow/setup_flow.h"
#include "flow/summary.h"
#include "install/join_path.h"
#include "machine/machine.h"
#include "module/module.h"
#include "setupkit/response_file.h"
#include "user/user.h"

namespace {

const char kUsage[] =
    "usage: setupmain [options] SOURCE\n"
    "Installs the application from the distribution in SOURCE (a Windows path\n"
    "on the machine, such as A:\\ or D:\\DISKS\\DISK1) onto a Windows machine\n"
    "kept in a folder, then prints a summary: the outcome, the destination,\n"
    "the files installed and those not installed, and the engine's log.\n"
    "\n"
    "options:\n"
    "  --machine DIR      the machine's folder: its drives are DIR/a, DIR/c, ...\n"
    "                     (default: the setting WINMACHINE_ROOT)\n"
    "  --responses FILE   answer the dialogs from FILE, one line per dialog\n"
    "                     (default: the setting SETUP_RESPONSES, else ask here)\n"
    "  --program PATH     the Windows path setupmain runs as; SETUP.INF and\n"
    "                     SETUP.CFG are read from its directory\n"
    "                     (default: the setting WINPROGRAM_PATH, else\n"
    "                     SOURCE\\SETUP.EXE)\n"
    "  --free-space X:BYTES  drive X reports BYTES free to the disk-space check\n"
    "                     (C:100000 brings up dialog 6300, too little space;\n"
    "                     the copy itself still writes to the folder)\n"
    "  --program-manager  Program Manager is running while the group is made\n"
    "  --quiet            no summary at the end\n"
    "  --help             this text\n"
    "\n"
    "A response file answers one dialog a line, in the order they come ('#'\n"
    "starts a comment); without one, each is asked here (type the line\n"
    "without its id):\n"
    "  TYPE 2|3|4|6 [APPDIR=C:\\DIR]     typical, minimum, custom, quit\n"
    "  CUSTOM 0|1|6 [HELP=0; FONTS=1]   proceed, back, quit; components on or off\n"
    "  1100 CONTINUE|BACK|EXIT [NameOut=NAME; OrgOut=ORGANISATION]\n"
    "                                   personal details (unset: the defaults)\n"
    "  200 EXIT|CONTINUE                the quit question\n"
    "  6300 BACK|CONTINUE|EXIT          too little disk space\n"
    "  600 CONTINUE                     quit at the disk-space dialog\n"
    "  400|401|700|701 CONTINUE|BACK    final dialog: not complete (400, 401) or\n"
    "                                   complete; BACK at 401/701 starts the application\n"
    "  STATUS CANCEL|CLOSE at=FILE      press Cancel (or close the window) when FILE\n"
    "                                   is copied\n"
    "  BOX YES|NO|OK|CANCEL|ABORT|RETRY|IGNORE   the message box shown now\n"
    "                                   (a box with only OK takes no line)\n"
    "REACTIVATE at any numbered dialog shows it again. Dialogs 200 and 6300 take\n"
    "only the words listed (CANCEL there is refused), and the custom dialog only\n"
    "the components it lists: at the terminal the dialog asks again; a response\n"
    "file stops the setup at that line.\n"
    "\n"
    "The installed application is a Windows program: starting it at the end\n"
    "is recorded in the installer's log, and nothing is run.\n"
    "Exit status: 0 installed (the summary says whether completely), or quit by\n"
    "the user; 2 the setup could not start or read its configuration (a\n"
    "SETUP.INF that lacks entries or has lines cut short: nothing is copied), or\n"
    "a dialog before the final one had no answer; 3 a quit message ended it; 4\n"
    "the copy was cancelled or could not go on (the summary names the file and\n"
    "why); 5 a settings file (WIN.INI, an INI file, AUTOEXEC.BAT) could not be\n"
    "written after the copy (the summary names it and why, and the settings\n"
    "files not written, each as it was); 6 another setup is installing onto the\n"
    "same machine (its process id is named); 128+N stopped by signal N (INT,\n"
    "TERM, HUP: the file being written is removed and the summary lists what was\n"
    "installed; once the settings files are being written, the signal waits\n"
    "until all are). A final dialog without an answer leaves the status as the\n"
    "install went; so does dialog 400 after a cancelled copy (4).\n";

// Another setup holds the machine, or its lock cannot be taken.
constexpr int kStatusMachineBusy = 6;

// "C:100000": a drive letter and the free bytes it reports.
bool ParseFreeSpace(const char* text, char& drive, long long& bytes) {
  if (text == nullptr || !isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':' || !isdigit(static_cast<unsigned char>(text[2])))
    return false;
  char* end = nullptr;
  errno = 0;
  bytes = strtoll(text + 2, &end, 10);
  drive = text[0];
  return errno == 0 && end != nullptr && *end == '\0';
}

bool IsDirectory(const char* path) {
  struct stat info;
  errno = 0;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void PrintSummary(int status) {
  fflush(stderr);
  fputs(setup::SetupSummary(status).c_str(), stdout);
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const char* machine = getenv("WINMACHINE_ROOT");
  const char* responses = nullptr;
  const char* program = getenv("WINPROGRAM_PATH");
  const char* source = nullptr;
  bool programManager = false;
  bool quiet = false;
  bool freeSpaceSet = false;
  char freeDrive = 0;
  long long freeBytes = 0;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool hasValue = i + 1 < argc;
    if (argument == "--help" || argument == "-h") {
      fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--machine" && hasValue) {
      machine = argv[++i];
    } else if (argument == "--responses" && hasValue) {
      responses = argv[++i];
    } else if (argument == "--program" && hasValue) {
      program = argv[++i];
    } else if (argument == "--program-manager") {
      programManager = true;
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (argument == "--free-space" && hasValue) {
      if (!ParseFreeSpace(argv[++i], freeDrive, freeBytes)) {
        fprintf(stderr, "setupmain: --free-space wants a drive and a number of bytes, such as C:100000 (got %s)\n",
                argv[i]);
        return 2;
      }
      freeSpaceSet = true;
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
      fprintf(stderr, "setupmain: unknown option or missing value: %s\n%s", argv[i], kUsage);
      return 2;
    } else if (source == nullptr) {
      source = argv[i];
    } else {
      fprintf(stderr, "setupmain: one source directory only (also got %s)\n", argv[i]);
      return 2;
    }
  }
  if (source == nullptr) {
    fprintf(stderr, "setupmain: no source directory given\n%s", kUsage);
    return 2;
  }
  if (machine == nullptr || *machine == '\0') {
    fprintf(stderr, "setupmain: no machine folder: give --machine DIR or set WINMACHINE_ROOT\n");
    return 2;
  }
  if (!IsDirectory(machine)) {
    fprintf(stderr, "setupmain: machine folder %s: %s\n", machine, errno != 0 ? strerror(errno) : "not a directory");
    return 2;
  }
  if (responses != nullptr) {
    FILE* check = fopen(responses, "rb");
    if (check == nullptr) {
      fprintf(stderr, "setupmain: response file %s: %s\n", responses, strerror(errno));
      return 2;
    }
    fclose(check);
    StandInSetResponseFile(responses);
  }
  // One setup at a time: a second one on the same machine would expand
  // into the same partial files and replace what the first installed.
  std::string why;
  if (!setup::LockMachine(machine, why)) {
    fprintf(stderr, "setupmain: cannot install onto the machine %s: %s\n", machine, why.c_str());
    return kStatusMachineBusy;
  }
  setup::InstallInterruptHandlers();
  StandInSetMachineRoot(machine);
  std::string programPath = program != nullptr && *program != '\0' ? program : setup::JoinPath(source, "SETUP.EXE");
  StandInSetProgramPath(programPath.c_str());
  if (programManager) StandInStartProgramManager(TRUE);
  if (freeSpaceSet) StandInSetDiskFreeSpace(freeDrive, freeBytes, 4096);
  // The setup may end deep inside a call: the summary is told there too.
  if (!quiet) setup::SetProcessEndReport(PrintSummary);
  int status = setup::WinMain(GetModuleHandleA(nullptr), nullptr, source, 1);
  if (!quiet) PrintSummary(status);
  return status;
}
