// The Windows directory as the setup uses it, and the version tests.
#include "flow/windows_info.h"

#include <string.h>

#include <string>

#include "flow/error_exit.h"
#include "flow/setup_state.h"
#include "kernel/kernel.h"
#include "flow/toolkit_wrappers.h"
#include "machine/machine.h"

namespace setup {

void GetWindowsDirSlash(char* buffer, int size) {
  char windows[MAX_PATH];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  // Zero means the call failed; a length of the buffer's size or more means the path did not fit.
  if (length == 0) ErrorExit(ERR_TOOLKIT);
  if (length >= sizeof windows) BufferOverflow();
  std::string dir = windows;
  const char* start = State().startDirectory;
  // With a start directory of "D:\SETUP", both "\WINDOWS" and "WINDOWS" become "D:\WINDOWS\";
  // without a drive letter there, C: is used.
  std::string drive = start[0] != '\0' && start[1] == ':' ? std::string(start, 2) : std::string("C:");
  if (dir[0] == '\\') {
    dir = drive + dir;
  } else if (dir.size() < 2 || dir[1] != ':') {
    dir = drive + "\\" + dir;
  }
  if (dir.back() != '\\') dir += '\\';
  // The terminator needs a byte as well: the 11 characters of "D:\WINDOWS\" need a size of at
  // least 12.
  if (buffer == nullptr || dir.size() >= static_cast<size_t>(size)) BufferOverflow();
  memcpy(buffer, dir.c_str(), dir.size() + 1);
}

int IsWin32s() { return (GetVersion() & 0xC0000000u) == 0x80000000u ? 1 : 0; }

// Windows 95 and NT 4 both match, as the platform bit is not looked at.
int IsWindowsVersion4() { return (GetVersion() & 0xFFu) == 4 ? 1 : 0; }

}  // namespace setup
