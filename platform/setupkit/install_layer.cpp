// The install layer: start and end, the INF file and INI values.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "kernel/machine_paths.h"
#include "setupkit/setupkit.h"
#include "setupkit/toolkit_state.h"

extern "C" {

BOOL STFAPI FOpenInf(LPCSTR path, BOOL, BOOL) {
  OFSTRUCT info;
  errno = 0;
  if (path == nullptr || OpenFile(path, &info, OF_EXIST) != 1) {
    // Said first, before the error dialog that ends the setup: the one
    // thing a person needs to know is which file is missing.
    const int why = errno;
    std::string where = path != nullptr ? path : "";
    std::string host = path != nullptr ? winkernel::HostPath(path) : std::string();
    if (!host.empty() && host != where) where += " (" + host + ")";
    fprintf(stderr, "setup: cannot read SETUP.INF %s: %s\n", where.c_str(),
            why != 0 ? strerror(why) : "not found");
    return FALSE;
  }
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
