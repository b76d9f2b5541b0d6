// Window classes, windows and their device contexts. Nothing is drawn: a
// window is its class, procedure and the messages it is sent.
#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gdi/gdi_objects.h"
#include "kernel/kernel_internal.h"
#include "user/user.h"

namespace {

// A class named by an atom (a number below 65536 in the pointer) is not
// supported: the modules name their classes.
bool IsAtomName(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

struct WindowClass {
  WNDCLASSA record{};
  std::string name;
};

struct Window {
  std::string className;
  std::string text;  // the caption, SetWindowTextA's
  WNDPROC procedure = nullptr;
};

// Class names match without regard to case, as Windows matches them.
std::string FoldedName(LPCSTR name) {
  std::string folded;
  for (const char* p = name; *p != '\0'; ++p)
    folded.push_back(static_cast<char>(winkernel::FoldCase(static_cast<unsigned char>(*p))));
  return folded;
}

struct Tables {
  std::recursive_mutex lock;  // window procedures may create or destroy windows
  std::map<std::pair<HINSTANCE, std::string>, WindowClass> classes;
  std::map<uintptr_t, Window> windows;
  uintptr_t nextWindow = 0x3000;
  ATOM nextAtom = 0xC000;
};

// Held, not allocated: the library is unloaded with the module that
// loaded it, and its tables (a class stays registered as long as the
// library is loaded) go with it.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

const WindowClass* FindClass(Tables& t, LPCSTR name, HINSTANCE instance) {
  const std::string folded = FoldedName(name);
  auto found = t.classes.find({instance, folded});
  if (found != t.classes.end()) return &found->second;
  // Windows also finds a class another module registered in the process.
  for (const auto& [key, windowClass] : t.classes)
    if (key.second == folded) return &windowClass;
  return nullptr;
}

}  // namespace

extern "C" {

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr ||
      IsAtomName(windowClass->lpszClassName))
    return 0;
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  const auto key = std::make_pair(windowClass->hInstance, FoldedName(windowClass->lpszClassName));
  if (t.classes.count(key) != 0) return 0;
  WindowClass& added = t.classes[key];
  added.record = *windowClass;
  added.name = windowClass->lpszClassName;
  added.record.lpszClassName = added.name.c_str();
  return t.nextAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  if (className == nullptr || IsAtomName(className)) return FALSE;
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  // A class with windows still open stays registered.
  for (const auto& [handle, window] : t.windows)
    if (winkernel::SameNameFolded(window.className, className)) return FALSE;
  return t.classes.erase({instance, FoldedName(className)}) == 1 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE instance,
                     void*) {
  if (className == nullptr || IsAtomName(className)) return nullptr;
  Tables& t = TheTables();
  HWND handle;
  WNDPROC procedure;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    const WindowClass* windowClass = FindClass(t, className, instance);
    if (windowClass == nullptr) return nullptr;
    const uintptr_t number = t.nextWindow;
    t.nextWindow += 4;
    Window& window = t.windows[number];
    window.className = windowClass->name;
    window.text = windowName != nullptr ? windowName : "";
    window.procedure = procedure = windowClass->record.lpfnWndProc;
    handle = reinterpret_cast<HWND>(number);
  }
  if (procedure(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

BOOL DestroyWindow(HWND window) {
  Tables& t = TheTables();
  WNDPROC procedure;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    auto found = t.windows.find(reinterpret_cast<uintptr_t>(window));
    if (found == t.windows.end()) return FALSE;
    procedure = found->second.procedure;
  }
  procedure(window, WM_DESTROY, 0, 0);
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  t.windows.erase(reinterpret_cast<uintptr_t>(window));
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  return t.windows.count(reinterpret_cast<uintptr_t>(window)) != 0 ? TRUE : FALSE;
}

WNDPROC StandInWindowProcedure(HWND window) {
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto found = t.windows.find(reinterpret_cast<uintptr_t>(window));
  return found == t.windows.end() ? nullptr : found->second.procedure;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto found = t.windows.find(reinterpret_cast<uintptr_t>(window));
  if (found == t.windows.end()) return FALSE;
  found->second.text = text != nullptr ? text : "";
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto found = t.windows.find(reinterpret_cast<uintptr_t>(window));
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (found == t.windows.end()) return 0;
  const std::string& text = found->second.text;
  const size_t copied = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

int StandInLiveWindows(void) {
  Tables& t = TheTables();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  return static_cast<int>(t.windows.size());
}

LRESULT CALLBACK DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  // Closing a window destroys it; everything else needs no default action here.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

HDC GetDC(HWND window) {
  if (window == nullptr) return wingdi::CreateDeviceContext(wingdi::DcKind::Screen, nullptr);
  if (!IsWindow(window)) return nullptr;
  return wingdi::CreateDeviceContext(wingdi::DcKind::Window, window);
}

int ReleaseDC(HWND window, HDC dc) {
  const wingdi::DeviceContext* context = wingdi::FindDeviceContext(dc);
  if (context == nullptr) return 0;
  const bool matches = window == nullptr ? context->kind == wingdi::DcKind::Screen
                                         : context->kind == wingdi::DcKind::Window && context->window == window;
  if (!matches) return 0;
  return wingdi::DestroyDeviceContext(dc) ? 1 : 0;
}

}  // extern "C"
