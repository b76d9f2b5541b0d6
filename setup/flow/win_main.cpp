// WinMain: the setup's start-up, from the engine to its configuration.
#include <string.h>

#include <string>

#include "flow/error_exit.h"
#include "flow/process_end.h"
#include "flow/registry_library.h"
#include "flow/setup_flow.h"
#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "flow/toolkit_wrappers.h"
#include "nx/nx.h"
#include "setupkit/ctl3d.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

constexpr unsigned IDS_CAPTION = 10;
constexpr unsigned IDS_CANNOT_INIT = 11;
// The process status of a setup that could not start or read its
// configuration.
constexpr int kStatusNotStarted = 2;

// The owner and organisation Windows keeps: under the Windows NT key on
// NT, else under the Windows key (the platform bit of the version tells).
void QueryRegistered(const char* value, char* out, DWORD size) {
  // GetVersion has its high bit clear on NT, so a value such as 0x80000000 or above picks the
  // plain Windows key.
  const RegistryLibrary& registry = Registry();
  const char* keyName = (GetVersion() & 0x80000000u) ? "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"
                                                     : "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  // Emptied first, so that a missing library or key leaves an empty string and not what the buffer
  // held before.
  out[0] = '\0';
  HKEY key = nullptr;
  if (registry.module == nullptr || registry.openKey(HKEY_LOCAL_MACHINE, keyName, &key) != ERROR_SUCCESS) return;
  DWORD type = 0, length = size;
  if (registry.queryValueEx(key, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &length) != ERROR_SUCCESS ||
      type != REG_SZ)
    out[0] = '\0';
  // A registry string may be stored without its terminator, so one that fills the buffer is ended
  // here, at the cost of its last character.
  out[size - 1] = '\0';
  registry.closeKey(key);
}

void SetWaitCursor(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

// Goes through the registry library, so LoadRegistryLibrary comes first; a value that cannot be
// read leaves its field empty and the setup goes on.
void ReadPersonalDefaults() {
  SetupState& state = State();
  QueryRegistered("RegisteredOwner", state.userName, sizeof state.userName);
  QueryRegistered("RegisteredOrganization", state.organisation, sizeof state.organisation);
}

// Undoes the start in reverse: the registry library, then the toolkit, then the engine. It takes
// the instance from the state, which WinMain must have filled.
void ShutDown() {
  FreeRegistryLibrary();
  TerminateToolkit();
  NXTerminate(State().instance);
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  SetupState& state = State();
  // Stored before the first step that can fail, because ShutDown hands it to the engine.
  state.instance = instance;
  if (!NXInitialize(instance, commandLine)) {
    NXTerminate(instance);
    return kStatusNotStarted;
  }
  if (InitToolkit() <= 0) {
    NXTerminate(instance);
    return kStatusNotStarted;
  }
  HWND frame = HwndFrame();
  // This replaces the whole style, so a bit not listed here is cleared.
  SetWindowLongA(frame, GWL_STYLE, static_cast<LONG>(WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER));
  ShowWindow(frame, SW_SHOWMAXIMIZED);
  UpdateWindow(frame);
  LoadSetupString(IDS_CAPTION, state.caption);

  if (!LoadRegistryLibrary()) {
    char text[kTextSize];
    LoadSetupString(IDS_CANNOT_INIT, text);
    MessageBoxA(GetFocus(), text, state.caption, MB_TASKMODAL);
    TerminateToolkit();
    NXTerminate(instance);
    return kStatusNotStarted;
  }
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  SetWindowTextA(frame, state.caption);
  SetFrameBitmap("INSTALLRES.DLL", 1);

  SetSymbol("STF_SRCDIR", commandLine != nullptr ? commandLine : "");
  char own[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
  // A path that does not fit is cut and gives the buffer's size as its length, so a length equal
  // to the size is refused too.
  if (length == 0 || length >= sizeof own) ErrorExit(ERR_TOOLKIT);
  // Cut after the last backslash, which stays: "D:\DISK1\SETUP.EXE" becomes "D:\DISK1\", and file
  // names can be added directly.
  char* slash = strrchr(own, '\\');
  if (slash != nullptr) {
    slash[1] = '\0';
  } else {
    own[0] = '\0';
  }
  SetSymbol("STF_CWDDIR", own);
  SetSymbol("STF_SRCINFPATH", own);
  std::string directory = own;
  // sizeof counts the terminator, so the name takes 10 bytes; a path that exactly fills the buffer
  // still passes.
  if (directory.size() + sizeof "SETUP.INF" > sizeof state.infPath) ErrorExit(ERR_TOOLKIT);
  lstrcpynA(state.infPath, (directory + "SETUP.INF").c_str(), sizeof state.infPath);
  lstrcpynA(state.cfgPath, (directory + "SETUP.CFG").c_str(), sizeof state.cfgPath);
  OpenSetupInf(state.infPath);

  ReadPersonalDefaults();

  SetSizeCheckMode(0);
  SetWaitCursor(true);
  NXShowStatus(frame, "READCFG", 0);
  int config = NXReadConfig(state.infPath, state.cfgPath, 67);
  // Only these two results stop the start; it returns a status instead of going through ErrorExit.
  if (config == NX_CONFIG_UNREADABLE || config == NX_CONFIG_REFUSED) {
    NXHideStatus();
    SetWaitCursor(false);
    FreeRegistryLibrary();
    TerminateToolkit();
    NXTerminate(instance);
    // The earlier returns come before Ctl3dRegister, so this is the only early one with something
    // to unregister.
    Ctl3dUnregister(instance);
    return kStatusNotStarted;
  }
  NXReadConfigDone();
  NXHideStatus();
  SetWaitCursor(false);

  RunDialogsAndInstall();
  FinishSetup();
  return 0;
}

}  // namespace setup
