// The install layer: start and end, the INF file and INI values.
#include <string>

#include "setupkit/setupkit.h"
#include "setupkit/toolkit_state.h"

extern "C" {

BOOL STFAPI FOpenInf(LPCSTR path, BOOL, BOOL) {
  OFSTRUCT info;
  if (path == nullptr || OpenFile(path, &info, OF_EXIST) != 1) return FALSE;
  setupkit::Toolkit().infPath = path;
  return TRUE;
}

BOOL STFAPI FInitializeInstall(HINSTANCE, HWND frame) { return frame != nullptr ? TRUE : FALSE; }

void STFAPI TerminateInstall(void) {}

void STFAPI SetSizeCheckMode(int) {}

void STFAPI ResetCopyList(void) {}

BOOL STFAPI FCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode) {
  if (file == nullptr || section == nullptr || key == nullptr || value == nullptr) return FALSE;
  if (mode != INI_OVERWRITE) {
    // A value already there stays; a sentinel no INI value can hold tells
    // a missing key from an empty one.
    char existing[8];
    GetPrivateProfileStringA(section, key, "\n", existing, sizeof existing, file);
    if (std::string(existing) != "\n") return TRUE;
  }
  return WritePrivateProfileStringA(section, key, value, file);
}

}  // extern "C"
