#include "cgm/entry/exports.h"

#include "cgm/entry/steps.h"

HINSTANCE gModuleInstance = nullptr;

int32_t Export(DrawingExportBlock* block) { return DispatchSelector(block); }

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// On this platform the loader has started the run-time library before any
// entry runs; the entry only keeps the instance handle.
BOOL DLLEntryPoint(HINSTANCE instance, DWORD, void*) {
  gModuleInstance = instance;
  return TRUE;
}
