// RunInstallPhase: one install attempt, in the order the setup has always
// done it.
#include "install/install_phase.h"

#include "copy/copy_engine.h"
#include "filelist/file_list.h"
#include "flow/error_exit.h"
#include "flow/interruption.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "flow/windows_info.h"
#include "install/install_steps.h"
#include "install/join_path.h"
#include "install/settings_stage.h"
#include "machine/machine.h"
#include "nx/nx.h"
#include "progress/progress_window.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

// The lists live for one attempt: freed on every way out of it.
struct CopyListsOfAttempt {
  ~CopyListsOfAttempt() { FreeCopyLists(); }
};

// The disk-space dialog: 0 to go on, else the attempt's result.
int AskAboutDiskSpace() {
  HideStatus();
  int event;
  do {
    RunDialog(kDialogLibrary, DLG_DISK_SPACE, "FInfoDlgProc", 0, nullptr, State().eventBuffer,
              sizeof State().eventBuffer);
    event = EventCode(State().eventBuffer);
  } while (event == EVENT_REACTIVATE);
  switch (event) {
    case EVENT_BACK: PopDialogs(1); return INSTALL_GO_BACK;
    case EVENT_CONTINUE: PopDialogs(1); return 0;
    case EVENT_EXIT: PopDialogs(1); return INSTALL_QUIT;
    default: return 0;  // goes on to the copy with the dialog left up
  }
}

void UpdateFrame() { UpdateWindow(HwndFrame()); }

}  // namespace

int RunInstallPhase(int) {
  SetupState& state = State();
  InstallState& install = Install();
  install = InstallState{};
  state.report = InstallReport{};
  state.report.destination = DestDir("APPLICATION");
  UpdateFrame();
  ShowStatus("PREPARINGCOPY");

  char windows[kTextSize];
  GetWindowsDirSlash(windows, sizeof windows);
  install.windowsDir = windows;
  ResetCopyList();

  char shared[MAX_PATH];
  if (NXGetSharedDir(shared, sizeof shared) == 0) {
    CreateDirectoryA(shared, nullptr);
    install.sharedDirCreated = true;
  }
  install.sharedDir = shared;

  CopyListsOfAttempt lists;
  if (!CreateCopyLists()) ErrorExit(ERR_TOOLKIT);
  ReadSourceMedia();
  BuildFileList();
  // A damaged distribution installs nothing: a cut entry could make a vital
  // file one that may be left out.
  const std::string damage = InfDamage();
  if (!damage.empty()) {
    state.report.stopReason = damage;
    ErrorExit(ERR_DAMAGED_DISTRIBUTION);
  }

  if (CheckDiskSpace()) {
    int answer = AskAboutDiskSpace();
    if (answer != 0) return answer;
  }

  HideStatus();
  UpdateFrame();
  // From here a signal stops the copy at its next step, not in the middle
  // of a file; once the settings steps begin it waits until they are all
  // done (FinishSetup), so that no settings file is left half changed.
  DeferInterrupts(true);
  std::vector<std::string> settings = {JoinPath(install.windowsDir, "VARNOK.INI"),
                                       JoinPath(install.windowsDir, "WIN.INI")};
  if (IsSelected("APPLICATION")) settings.push_back(kRegistryFile);
  if (IsSelected("QUENDRL1")) settings.push_back("C:\\AUTOEXEC.BAT");
  PlanSettingsFiles(settings);
  CreateStatusWindow(HwndFrame());
  int copied = CopyFiles();
  DestroyStatusWindow();
  if (copied == COPY_CANCELLED || copied == COPY_ABORT) ErrorExit(ERR_COPY_ABORTED);
  StopIfInterrupted();

  if (IsSelected("APPLICATION")) {
    install.applicationDir = DestDir("APPLICATION");
    std::string application = ApplicationPath(install.applicationDir);
    ShowStatus("UPDATING");
    NXPersonalize(application.c_str(), state.userName, state.organisation);
    HideStatus();
  }

  ShowStatus("INIS");
  WriteApplicationSettings();
  HideStatus();

  if (IsSelected("FONTS")) InstallFonts();
  CreateProgramGroup();
  std::string failure;
  if (!CommitStagedIniFiles(failure)) {
    state.report.stopReason = failure;
    ErrorExit(ERR_SETTINGS_NOT_WRITTEN);
  }

  // The host rebuilds its translator list from what is installed now.
  std::string translatorList = JoinPath(install.sharedDir, "ZEPHGRTR.L32");
  OFSTRUCT info;
  OpenFile(translatorList.c_str(), &info, OF_DELETE);
  state.report.finished = true;
  return INSTALL_DONE;
}

}  // namespace setup
