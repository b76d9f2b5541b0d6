// The toolkit wrappers and the small helpers beside them.
#include "flow/toolkit_wrappers.h"

#include <string.h>

#include <string>

#include "flow/error_exit.h"
#include "flow/registry_library.h"
#include "flow/setup_state.h"
#include "machine/machine.h"
#include "module/module.h"
#include "nx/nx.h"
#include "setupkit/setupkit.h"

namespace setup {
namespace {

[[noreturn]] void BufferOverflow() {
  DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_ICONSTOP);
  ErrorExit(ERR_TOOLKIT);
}

}  // namespace

void SetFrameBitmap(const char* library, int bitmapId) {
  if (!FSetBitmap(library, static_cast<WORD>(bitmapId))) ErrorExit(ERR_TOOLKIT);
}

void OpenSetupInf(const char* path) {
  if (!FOpenInf(path, 1, 0)) ErrorExit(ERR_TOOLKIT);
}

void RunDialog(const char* library, int dialogId, const char* procedure, int helpId, const char* helpProcedure,
               char* eventBuffer, int size) {
  if (!FDoDialogExt(HwndFrame(), library, static_cast<WORD>(dialogId), procedure, library,
                    static_cast<WORD>(helpId), helpProcedure))
    ErrorExit(ERR_TOOLKIT);
  PumpMessages();
  GetSymbol("DLGEVENT", eventBuffer, size);
}

void PopDialogs(int n) {
  if (!FKillNDialogs(n)) ErrorExit(ERR_TOOLKIT);
  PumpMessages();
}

void PopAllDialogs() {
  if (!FKillNDialogs(-1)) ErrorExit(ERR_TOOLKIT);
  PumpMessages();
}

void GetSymbol(const char* symbol, char* buffer, int size) {
  if (symbol == nullptr || *symbol == '\0' || buffer == nullptr || size <= 0) ErrorExit(ERR_TOOLKIT);
  if (CbGetSymbolValue(symbol, buffer, size) >= size) BufferOverflow();
}

void SetSymbol(const char* symbol, const char* value) {
  if (!FSetSymbolValue(symbol, value)) ErrorExit(ERR_TOOLKIT);
}

void WriteIniValue(const char* file, const char* section, const char* key, const char* value, int mode) {
  if (!FCreateIniKeyValue(file, section, key, value, mode)) ErrorExit(ERR_TOOLKIT);
}

void AddDirToPath(const char* sourceFile, const char* destFile, const char* directory, int mode) {
  if (!FPrependToPath(sourceFile, destFile, directory, mode)) ErrorExit(ERR_TOOLKIT);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) ErrorExit(ERR_QUIT_MESSAGE);
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void GetWindowsDirSlash(char* buffer, int size) {
  char windows[MAX_PATH];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  if (length == 0) ErrorExit(ERR_TOOLKIT);
  if (length >= sizeof windows) BufferOverflow();
  std::string dir = windows;
  const char* start = State().startDirectory;
  std::string drive = start[0] != '\0' && start[1] == ':' ? std::string(start, 2) : std::string("C:");
  if (dir[0] == '\\') {
    dir = drive + dir;
  } else if (dir.size() < 2 || dir[1] != ':') {
    dir = drive + "\\" + dir;
  }
  if (dir.back() != '\\') dir += '\\';
  if (buffer == nullptr || dir.size() >= static_cast<size_t>(size)) BufferOverflow();
  memcpy(buffer, dir.c_str(), dir.size() + 1);
}

int IsWin32s() { return (GetVersion() & 0xC0000000u) == 0x80000000u ? 1 : 0; }

int IsWindowsVersion4() { return (GetVersion() & 0xFFu) == 4 ? 1 : 0; }

int InitToolkit() {
  if (InitializeFrame("") == nullptr) return 0;
  if (!FInitializeInstall(HinstFrame(), HwndFrame())) return 0;
  char current[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof current - 1, current);
  if (length == 0 || length >= sizeof current - 1) return 0;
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
  buffer[0] = '\0';
  HMODULE resources = NXGetModule(NX_MODULE_RESOURCES);
  if (resources == nullptr) return 0;
  return LoadStringA(resources, id, buffer, kTextSize);
}

}  // namespace setup
