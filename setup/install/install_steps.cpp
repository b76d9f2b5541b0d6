/*
 * Small helpers between the install steps and the engine, the toolkit and installres. A ShowStatus
 * is ended by a HideStatus, which also brings the arrow back.
 */
#include "install/install_steps.h"

#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "install/install_phase.h"
#include "install/join_path.h"
#include "nx/nx.h"
#include "setupkit/setupkit.h"

namespace setup {

std::string SetupString(unsigned id) {
  char text[kTextSize];
  LoadSetupString(id, text);
  return text;
}

void WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

void ArrowCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

void ShowStatus(const char* key) {
  WaitCursor();
  NXShowStatus(HwndFrame(), key, 0);
}

void HideStatus() {
  NXHideStatus();
  ArrowCursor();
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string ApplicationPath(const std::string& directory) { return JoinPath(directory, SetupString(IDS_APP_EXE)); }

std::string DestDir(const char* component) {
  char dir[255];
  NXGetDestDir(component, dir, sizeof dir);
  return dir;
}

// Any answer but NX_SELECTED counts as not selected.
bool IsSelected(const char* component) { return NXIsSelected(component) == NX_SELECTED; }

// One object, made at the first call; RunInstallPhase resets it by assignment, so references to it
// stay valid between attempts.
InstallState& Install() {
  static InstallState state;
  return state;
}

}  // namespace setup
