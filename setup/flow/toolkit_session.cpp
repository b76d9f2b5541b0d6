// Starting and ending the toolkit, and the setup's texts.
#include "flow/toolkit_session.h"

#include "flow/registry_library.h"
#include "flow/setup_state.h"
#include "machine/machine.h"
#include "module/module.h"
#include "nx/nx.h"
#include "setupkit/setupkit.h"

namespace setup {

int InitToolkit() {
  if (InitializeFrame("") == nullptr) return 0;
  if (!FInitializeInstall(HinstFrame(), HwndFrame())) return 0;
  char current[MAX_PATH];
  // One byte is held back for the backslash added below. A directory that does not fit makes the
  // call return the size it needs, which the next test rejects.
  DWORD length = GetCurrentDirectoryA(sizeof current - 1, current);
  if (length == 0 || length >= sizeof current - 1) return 0;
  // A root such as "C:\" already ends in a backslash.
  if (current[length - 1] != '\\') lstrcatA(current, "\\");
  lstrcpynA(State().startDirectory, current, sizeof State().startDirectory);
  return 1;
}

void TerminateToolkit() {
  TerminateFrame();
  TerminateInstall();
  FreeRegistryLibrary();
}

int LoadSetupString(unsigned id, char* buffer) {
  // Cleared first, so the caller has an empty text even without the resource module. The buffer
  // must hold kTextSize bytes.
  buffer[0] = '\0';
  HMODULE resources = NXGetModule(NX_MODULE_RESOURCES);
  if (resources == nullptr) return 0;
  return LoadStringA(resources, id, buffer, kTextSize);
}

}  // namespace setup
