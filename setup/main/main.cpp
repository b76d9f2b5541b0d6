// setupmain on Linux: the Windows machine it installs onto is a folder,
// its dialogs are answered from a response file or on the terminal, and it
// runs from its distribution's directory as the setup always has.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "flow/setup_flow.h"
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
    "kept in a folder.\n"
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
    "  --program-manager  Program Manager is running while the group is made\n"
    "  --help             this text\n"
    "\n"
    "A response file answers one dialog a line, in the order they come:\n"
    "  TYPE 2|3|4|6 [APPDIR=C:\\DIR]    typical, minimum, custom, quit\n"
    "  CUSTOM 0|1|6 [HELP=0; FONTS=1]   proceed, back, quit; components on or off\n"
    "  1100 CONTINUE NameOut=NAME; OrgOut=ORGANISATION   personal details\n"
    "  200 EXIT|CONTINUE                the quit question\n"
    "  6300 BACK|CONTINUE|EXIT          too little disk space\n"
    "  701 BACK|CONTINUE                done (BACK starts the application)\n"
    "  STATUS CANCEL at=FILE            press Cancel when FILE is copied\n"
    "  BOX YES|NO|OK|CANCEL|ABORT|RETRY|IGNORE   the message box shown now\n"
    "                                   (a box with only OK takes no line)\n"
    "\n"
    "The installed application is a Windows program: starting it at the end\n"
    "is recorded in the installer's log, and nothing is run.\n"
    "Exit status: 0 installed, or quit by the user; 2 the setup could not start,\n"
    "read its configuration or have a dialog answered; 3 a quit message ended it;\n"
    "4 the copy was cancelled or could not go on.\n";

bool IsDirectory(const char* path) {
  struct stat info;
  errno = 0;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  const char* machine = getenv("WINMACHINE_ROOT");
  const char* responses = nullptr;
  const char* program = getenv("WINPROGRAM_PATH");
  const char* source = nullptr;
  bool programManager = false;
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
  StandInSetMachineRoot(machine);
  std::string programPath = program != nullptr && *program != '\0' ? program : setup::JoinPath(source, "SETUP.EXE");
  StandInSetProgramPath(programPath.c_str());
  if (programManager) StandInStartProgramManager(TRUE);
  return setup::WinMain(GetModuleHandleA(nullptr), nullptr, source, 1);
}
