// The setup program's module state and the codes its stages share.
#pragma once

#include <string>
#include <vector>

#include "kernel/kernel.h"

namespace setup {

// Every text from installres is loaded into a buffer of this size.
constexpr int kTextSize = 254;

// Error-exit causes; the exit is the same for each.
constexpr int ERR_COPY_ABORTED = 1;
// A settings file (an INI file, AUTOEXEC.BAT) could not be written after
// the copy; the report's stopReason names it and why.
constexpr int ERR_SETTINGS_NOT_WRITTEN = 2;
// SETUP.INF lacks entries the file list needs, or has them cut short: the
// setup stops before it copies anything.
constexpr int ERR_DAMAGED_DISTRIBUTION = 3;
constexpr int ERR_TOOLKIT = 1024;
constexpr int ERR_QUIT_MESSAGE = 1025;

// Dialog events: the sum of the character codes of the event word's first
// two letters.
constexpr int EVENT_BACK = 131;
constexpr int EVENT_CANCEL = 132;
constexpr int EVENT_CONTINUE = 146;
constexpr int EVENT_REACTIVATE = 151;
constexpr int EVENT_EXIT = 157;

// Dialogs of "MSCUISTF.DLL".
constexpr int DLG_QUIT = 200;
constexpr int DLG_EXIT_FAILURE = 400;
constexpr int DLG_EXIT_QUIT = 600;
constexpr int DLG_EXIT_SUCCESS = 700;
constexpr int DLG_RUN_OFFSET = 1;
constexpr int DLG_HELP = 900;
constexpr int DLG_PERSONALIZE = 1100;
constexpr int DLG_DISK_SPACE = 6300;
constexpr char kDialogLibrary[] = "MSCUISTF.DLL";

// What an install attempt did, for the summary at the end.
struct InstallReport {
  int installed = 0;  // files expanded
  int appended = 0;   // files appended to an installed one
  int kept = 0;       // installed files the overwrite mode left as they were
  // Each file the install lacks: its path (or its SETUP.INF entry) and why.
  std::vector<std::string> notInstalled;
  // What else the install could not do (a settings file or the registry
  // not written), each naming the file and the reason.
  std::vector<std::string> problems;
  // What a complete install still notes (an installed file whose size is
  // not the one SETUP.INF gives).
  std::vector<std::string> notes;
  // The settings files the install writes once its copy begins, and those
  // written so far (upper-cased).
  std::vector<std::string> settingsPlanned;
  std::vector<std::string> settingsWritten;
  // Why the setup stopped, when a file or a step stopped it: the file and
  // the reason.
  std::string stopReason;
  // The application's directory, as the engine gave it for the attempt.
  std::string destination;
  // Set once the install phase has finished its copy and settings.
  bool finished = false;
};

struct SetupState {
  HINSTANCE instance = nullptr;
  char caption[kTextSize] = {};
  char userName[255] = {};
  char organisation[255] = {};
  char infPath[MAX_PATH] = {};
  char cfgPath[MAX_PATH] = {};
  char eventBuffer[15] = {};
  int typeChosenDirectly = 0;
  int comingBack = 0;
  // Set when a file the user chose to ignore is missing from the install.
  int sourceMissingIgnored = 0;
  // Set on entry to ErrorExit: its dialog is shown once.
  int errorExitShown = 0;
  // The cause ErrorExit was first called with: a failure inside its own
  // dialog (one that has no answer) ends the setup with that cause's status.
  int errorExitCode = 0;
  // The current directory at start-up, with a trailing backslash.
  char startDirectory[MAX_PATH] = {};
  // The file and media lists (record array handles; 0 while there are none).
  int fileList = 0;
  int mediaList = 0;
  // Files of the list whose disk no media record describes: reported when
  // the list is built, and never copied.
  int filesWithoutMedia = 0;
  // Files of the list refused because a name would leave its directory.
  int filesRefused = 0;
  // Entries of SETUP.INF the file list needs that are missing, or whose
  // line ends before the fields read ("[SECTION] \"KEY\"" each).
  std::vector<std::string> infEntriesMissing;
  std::vector<std::string> infEntriesCut;
  InstallReport report;
};

// Notes a file the install lacks, for the summary.
void ReportNotInstalled(const std::string& what, const char* why);

SetupState& State();

// The sum that tells an event word apart.
int EventCode(const char* eventWord);

}  // namespace setup
