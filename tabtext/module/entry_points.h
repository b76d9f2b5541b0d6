// texttrans's exports: Import and Export (cdecl) and the library entry.
// Everything else in the module stays hidden.
#pragma once

#include <stdint.h>

#include "hostif/tabular_blocks.h"
#include "kernel/kernel.h"

#define TEXTTRANS_EXPORT extern "C" __attribute__((visibility("default")))

// The host's open text file (block->fileHandle) -> cells through callback.
TEXTTRANS_EXPORT int16_t __attribute__((cdecl)) Import(TabularBlock* block, TabularCallback callback);
// Cells from callback -> the host's open text file.
TEXTTRANS_EXPORT int16_t __attribute__((cdecl)) Export(TabularBlock* block, TabularCallback callback);
// The library entry: keeps the instance handle for the string resources.
TEXTTRANS_EXPORT BOOL __attribute__((stdcall)) DllMain(HINSTANCE instance, DWORD reason, void* reserved);
