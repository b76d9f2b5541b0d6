// The dialog loop: installation type, custom selection and personal
// details, then the install phase, back to the dialogs when it asks.
#include <stdio.h>

#include "flow/error_exit.h"
#include "flow/process_end.h"
#include "flow/setup_flow.h"
#include "flow/setup_state.h"
#include "flow/toolkit_wrappers.h"
#include "install/install_phase.h"
#include "nx/nx.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

enum class Step { Type, Custom, Done };

void UpdateFrame() { UpdateWindow(HwndFrame()); }

// The type and custom dialogs, from `step`, until a type is chosen; the
// type.
int ChooseType(Step step) {
  SetupState& state = State();
  int chosen = 0;
  while (step != Step::Done) {
    UpdateFrame();
    if (step == Step::Type) {
      int answer = NXInstallTypeDialog(HwndFrame(), state.comingBack);
      state.comingBack = 0;
      switch (answer) {
        case 2:
        case 3:
          state.typeChosenDirectly = 1;
          chosen = answer;
          step = Step::Done;
          break;
        case 4:
          state.typeChosenDirectly = 0;
          step = Step::Custom;
          break;
        case 6: ConfirmQuit(); break;
        default: break;
      }
    } else {
      switch (NXCustomDialog(HwndFrame())) {
        case 0:
          chosen = 4;
          step = Step::Done;
          break;
        case 1: step = Step::Type; break;
        case 6: ConfirmQuit(); break;
        default: break;
      }
    }
  }
  UpdateFrame();
  return chosen;
}

// The personal-details dialog; false for BACK (the caller goes back to the
// dialog the type came from).
bool AskPersonalDetails() {
  SetupState& state = State();
  for (;;) {
    SetSymbol("NameIn", state.userName);
    SetSymbol("OrgIn", state.organisation);
    for (;;) {
      RunDialog(kDialogLibrary, DLG_PERSONALIZE, "FPersonalizeDlgProc", DLG_HELP, "FHelpDlgProc", state.eventBuffer,
                sizeof state.eventBuffer);
      GetSymbol("NameOut", state.userName, 254);
      GetSymbol("OrgOut", state.organisation, 254);
      int event = EventCode(state.eventBuffer);
      if (event == EVENT_BACK) {
        PopDialogs(1);
        return false;
      }
      if (event == EVENT_CONTINUE) {
        if (state.userName[0] == '\0') {  // a name is needed
          fprintf(stderr, "setup: the user name is empty; dialog 1100 is shown again (give NameOut=NAME)\n");
          continue;
        }
        PopDialogs(1);
        return true;
      }
      if (event == EVENT_REACTIVATE) continue;
      ConfirmQuit();
      break;  // the dialog again, from its defaults
    }
  }
}

// The dialog the setup returns to: the type dialog (told whether the user
// came back) when the type was chosen there, else the custom dialog.
Step GoBack(int comingBack) {
  if (!State().typeChosenDirectly) return Step::Custom;
  State().comingBack = comingBack;
  return Step::Type;
}

// The quit dialog after EXIT at the disk-space dialog, and the end of the
// setup as the user asked.
[[noreturn]] void EndAsUserQuit() {
  char event[15];
  do {
    RunDialog(kDialogLibrary, DLG_EXIT_QUIT, "FInfo0DlgProc", 0, nullptr, event, sizeof event);
  } while (EventCode(event) == EVENT_REACTIVATE);
  PopAllDialogs();
  ShutDown();
  EndProcess(0);
}

}  // namespace

void RunDialogsAndInstall() {
  State().comingBack = 0;
  Step step = Step::Type;
  for (;;) {
    int chosen = ChooseType(step);
    if (IsSelected("APPLICATION") && !AskPersonalDetails()) {
      step = GoBack(1);
      continue;
    }
    int result = RunInstallPhase(chosen);
    if (result == INSTALL_GO_BACK) {
      step = GoBack(0);
      continue;
    }
    if (result == INSTALL_QUIT) EndAsUserQuit();
    return;
  }
}

void ConfirmQuit() {
  char* event = State().eventBuffer;
  int answer;
  do {
    RunDialog(kDialogLibrary, DLG_QUIT, "FQuitDlgProc", 0, nullptr, event, sizeof State().eventBuffer);
    answer = EventCode(event);
  } while (answer == EVENT_REACTIVATE);
  if (answer == EVENT_EXIT) {
    PopAllDialogs();
    ShutDown();
    EndProcess(0);
  }
  PopDialogs(1);
}

}  // namespace setup
