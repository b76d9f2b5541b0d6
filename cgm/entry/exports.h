// cgmexport's exports: the host's Export, the hidden window's procedure
// and the library entry. Everything else in the module stays hidden.
#pragma once

#include <stdint.h>

#include "hostif/drawing_blocks.h"
#include "kernel/kernel.h"
#include "user/user.h"

#define CGMEXPORT_EXPORT extern "C" __attribute__((visibility("default"), stdcall))

// Runs the step the block's selector asks for. For the begin, object and
// end steps the low 16 bits are the step's status (0 success); for every
// other selector the block's address. The answers are in the block.
CGMEXPORT_EXPORT int32_t Export(DrawingExportBlock* block);
// The hidden measuring window's procedure: everything goes to DefWindowProcA.
CGMEXPORT_EXPORT LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The library entry: keeps the module's instance handle.
CGMEXPORT_EXPORT BOOL DLLEntryPoint(HINSTANCE instance, DWORD reason, void* reserved);
