// FindWindowA: on this machine the only other program with a window is
// Program Manager, which tests (and setupmain's users) may start.
#include <string.h>
#include <strings.h>

#include "user/user.h"

namespace {

const char kProgramManagerClass[] = "Progman";
const char kProgramManagerTitle[] = "Program Manager";

HWND gProgramManager = nullptr;

LRESULT CALLBACK ProgramManagerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

extern "C" {

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  if (gProgramManager == nullptr || !IsWindow(gProgramManager)) return nullptr;
  if (className != nullptr && strcasecmp(className, kProgramManagerClass) != 0) return nullptr;
  if (windowName != nullptr && strcmp(windowName, kProgramManagerTitle) != 0) return nullptr;
  if (className == nullptr && windowName == nullptr) return nullptr;
  return gProgramManager;
}

HWND StandInStartProgramManager(BOOL running) {
  if (!running) {
    if (gProgramManager != nullptr && IsWindow(gProgramManager)) DestroyWindow(gProgramManager);
    gProgramManager = nullptr;
    return nullptr;
  }
  if (gProgramManager != nullptr && IsWindow(gProgramManager)) return gProgramManager;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ProgramManagerProcedure;
  windowClass.lpszClassName = kProgramManagerClass;
  RegisterClassA(&windowClass);  // already there from an earlier start: fine
  gProgramManager = CreateWindowExA(0, kProgramManagerClass, kProgramManagerTitle, WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                    480, nullptr, nullptr, nullptr, nullptr);
  return gProgramManager;
}

}  // extern "C"
