// The toolkit wrappers and the small helpers beside them.
#include "flow/toolkit_wrappers.h"

#include <errno.h>
#include <string.h>

#include <string>

#include "flow/error_exit.h"
#include "flow/setup_state.h"
#include "install/file_presence.h"
#include "install/settings_stage.h"
#include "user/user.h"
#include "setupkit/setupkit.h"

namespace setup {

void BufferOverflow() {
  DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_ICONSTOP);
  ErrorExit(ERR_TOOLKIT);
}

void SetFrameBitmap(const char* library, int bitmapId) {
  if (!FSetBitmap(library, static_cast<WORD>(bitmapId))) ErrorExit(ERR_TOOLKIT);
}

void OpenSetupInf(const char* path) {
  if (!FOpenInf(path, 1, 0)) ErrorExit(ERR_TOOLKIT);
}

bool TryRunDialog(const char* library, int dialogId, const char* procedure, int helpId, const char* helpProcedure,
                  char* eventBuffer, int size) {
  if (!FDoDialogExt(HwndFrame(), library, static_cast<WORD>(dialogId), procedure, library,
                    static_cast<WORD>(helpId), helpProcedure))
    return false;
  PumpMessages();
  GetSymbol("DLGEVENT", eventBuffer, size);
  return true;
}

void RunDialog(const char* library, int dialogId, const char* procedure, int helpId, const char* helpProcedure,
               char* eventBuffer, int size) {
  if (!TryRunDialog(library, dialogId, procedure, helpId, helpProcedure, eventBuffer, size)) ErrorExit(ERR_TOOLKIT);
}

void PopDialogs(int n) {
  if (!FKillNDialogs(n)) ErrorExit(ERR_TOOLKIT);
  PumpMessages();
}

void PopAllDialogs() { PopDialogs(-1); }

void GetSymbol(const char* symbol, char* buffer, int size) {
  if (symbol == nullptr || *symbol == '\0' || buffer == nullptr || size <= 0) ErrorExit(ERR_TOOLKIT);
  if (CbGetSymbolValue(symbol, buffer, size) >= size) BufferOverflow();
}

void SetSymbol(const char* symbol, const char* value) {
  if (!FSetSymbolValue(symbol, value)) ErrorExit(ERR_TOOLKIT);
}

namespace {

// A settings file that cannot be written ends the setup with its own
// status; the summary names the file (a bare name is in the Windows
// directory) and the system's reason.
[[noreturn]] void SettingsNotWritten(const char* file, const std::string& why) {
  std::string path = file != nullptr ? file : "";
  if (path.find_first_of("\\:") == std::string::npos) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length > 0 && length < sizeof windows) path = std::string(windows) + (windows[length - 1] == '\\' ? "" : "\\") + path;
  }
  State().report.stopReason = path + ": " + why;
  ErrorExit(ERR_SETTINGS_NOT_WRITTEN);
}

[[noreturn]] void SettingsNotWritten(const char* file, int error) {
  SettingsNotWritten(file, error != 0 ? strerror(error) : "it could not be written");
}

}  // namespace

// The change goes into the file's staged copy; the copy takes the file's
// name with the others at the end of the settings steps.
void WriteIniValue(const char* file, const char* section, const char* key, const char* value, int mode) {
  std::string why;
  std::string staged = StagedIniFile(file, why);
  if (staged.empty()) SettingsNotWritten(file, why);
  errno = 0;
  if (!FCreateIniKeyValue(staged.c_str(), section, key, value, mode)) SettingsNotWritten(file, errno);
}

void AddDirToPath(const char* sourceFile, const char* destFile, const char* directory, int mode) {
  // Reading a FIFO would wait for a writer that may never come.
  for (const char* file : {sourceFile, destFile}) {
    const std::string kind = SpecialFileKind(file != nullptr ? file : "");
    if (!kind.empty()) SettingsNotWritten(file, "it is " + kind + ", not a file");
  }
  errno = 0;
  if (!FPrependToPath(sourceFile, destFile, directory, mode)) SettingsNotWritten(destFile, errno);
  SettingsFileWritten(destFile);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) ErrorExit(ERR_QUIT_MESSAGE);
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace setup
