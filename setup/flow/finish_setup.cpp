// After the install phase: the engine's end, the application's QUENDRAL
// folder on the PATH, the component directories, the final dialog and the
// start of the application.
#include <string>

#include "flow/interruption.h"
#include "flow/process_end.h"
#include "flow/setup_flow.h"
#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "flow/toolkit_wrappers.h"
#include "install/install_phase.h"
#include "install/install_steps.h"
#include "install/join_path.h"
#include "nx/create_process.h"
#include "nx/nx.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

constexpr unsigned IDS_CANNOT_RUN = 1066;

// The components whose directories are recorded, in this order; the
// QUENDRL1 to QUENDRL9 directories follow QUENDRL1's turn.
const char* const kComponentDirOrder[] = {"APPLICATION", "HELP",    "TUTORIAL", "BW",      "BOLD",    "FLOCHART",
                                          "GRAYS",       "MUTED",   "NATURAL",  "PRIMARY", "ART",     "QUENDRL1",
                                          "FONTS",       "PALETTES", "SAMPLES1", "FILTERS", "CORE",   "TEMPLATE"};

void RecordDirectoryOf(const char* component, const char* recordedAs) {
  char dir[255];
  NXGetDestDir(component, dir, sizeof dir);
  RegisterComponentDirs(dir, recordedAs);
}

}  // namespace

void RecordComponentDirectories() {
  for (const char* component : kComponentDirOrder) {
    if (!IsSelected(component)) continue;
    if (std::string(component) == "QUENDRL1") {
      for (int i = 1; i <= 9; ++i) {
        std::string name = "QUENDRL" + std::to_string(i);
        RecordDirectoryOf(name.c_str(), "QUENDRL1");
      }
    } else {
      RecordDirectoryOf(component, component);
    }
  }
}

bool StartApplication(const char* applicationDir) {
  std::string path = std::string(applicationDir) + "\\" + SetupString(IDS_APP_EXE);
  // Named as the program to start and quoted on its command line, so that
  // a space in the folder cannot start another program.
  std::string commandLine = "\"" + path + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMAXIMIZED;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::string text = SetupString(IDS_CANNOT_RUN);
    MessageBoxA(GetFocus(), text.c_str(), State().caption, MB_OK);
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void FinishSetup() {
  SetupState& state = State();
  NXInstallDone();
  NXInstallEnd();

  if (IsSelected("QUENDRL1")) {
    std::string dir = DestDir("APPLICATION");
    dir += !dir.empty() && dir.back() == '\\' ? "QUENDRAL" : "\\QUENDRAL";
    AddDirToPath("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", dir.c_str(), 0);
  }
  // The last settings file is written: a signal held since the settings
  // steps began ends the setup now.
  DeferInterrupts(false);
  RecordComponentDirectories();

  int dialog = state.sourceMissingIgnored ? DLG_EXIT_FAILURE : DLG_EXIT_SUCCESS;
  bool application = IsSelected("APPLICATION");
  if (application) dialog += DLG_RUN_OFFSET;
  // A final dialog without an answer ends the setup as the install went:
  // the error exit would show dialog 400 ("not complete") over a complete
  // install and end it as a failure.
  int event = 0;
  bool shown;
  do {
    shown = TryRunDialog(kDialogLibrary, dialog, "FInfo0DlgProc", 0, nullptr, state.eventBuffer,
                         sizeof state.eventBuffer);
    if (shown) event = EventCode(state.eventBuffer);
  } while (shown && event == EVENT_REACTIVATE);
  if (shown && application && event == EVENT_BACK) StartApplication(DestDir("APPLICATION").c_str());

  if (shown) PopDialogs(1);
  ShutDown();
}

}  // namespace setup
