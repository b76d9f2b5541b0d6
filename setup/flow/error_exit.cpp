// ErrorExit: the toolkit wrappers call it themselves, so a failure inside
// the error dialog comes back in here; the flag set on entry makes that
// second visit skip the dialog and end the setup, with the status of the
// cause that first called it (a cancelled copy stays a cancelled copy when
// the dialog that says so goes unanswered).
#include "flow/error_exit.h"

#include "flow/interruption.h"
#include "flow/process_end.h"
#include "flow/registry_library.h"
#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "flow/toolkit_wrappers.h"
#include "nx/nx.h"
#include "user/user.h"

namespace setup {

int ErrorExitStatus(int code) {
  switch (code) {
    case ERR_TOOLKIT: return 2;
    case ERR_QUIT_MESSAGE: return 3;
    case ERR_COPY_ABORTED: return 4;
    case ERR_SETTINGS_NOT_WRITTEN: return 5;
    case ERR_DAMAGED_DISTRIBUTION: return 2;
    default: return 7;
  }
}

void ErrorExit(int code) {
  // A signal that stopped the copy ends the setup without more dialogs.
  StopIfInterrupted();
  SetupState& state = State();
  NXHideStatus();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  if (!state.errorExitShown) {
    state.errorExitShown = 1;
    state.errorExitCode = code;
    PopAllDialogs();
    char event[15];
    int answer;
    do {
      RunDialog(kDialogLibrary, DLG_EXIT_FAILURE, "FInfo0DlgProc", 0, nullptr, event, sizeof event);
      answer = EventCode(event);
    } while (answer != EVENT_CANCEL && answer != EVENT_CONTINUE);
    PopDialogs(1);
  }
  FreeRegistryLibrary();
  TerminateToolkit();
  NXTerminate(state.instance);
  EndProcess(ErrorExitStatus(state.errorExitCode != 0 ? state.errorExitCode : code));
}

}  // namespace setup
