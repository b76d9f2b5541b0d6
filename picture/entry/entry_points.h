// wmffilter's exports: the host's one-call Import and Export, the library
// conversions between paths, memory blocks and file handles, and the
// library entry. All stdcall and visible from the module; everything else
// in the module stays hidden.
#pragma once

#include <stdint.h>

#include "hostif/filter_options.h"
#include "hostif/graphics_blocks.h"
#include "kernel/kernel.h"

#define WMFFILTER_EXPORT extern "C" __attribute__((visibility("default"), stdcall))

// Metafile named by sourcePath -> PICT picture (without its preamble) in
// moveable global memory, with the placeable frame and resolution. Returns
// the block's resultCode sign-extended (0 without writing anything else
// when selector is not 1).
WMFFILTER_EXPORT int32_t Import(GraphicsImportBlock* block);

// PICT picture at pictData -> metafile at destPath (an existing file).
// Writes resultCode only when selector is 1.
WMFFILTER_EXPORT int32_t Export(GraphicsExportBlock* block);

// Each of source and destination is a NUL-terminated path, or a tagged
// form whose first byte is 0: (0,'m') a MemoryBlockSpec, (0,'p') a
// HandleSpec. options may be 0.
WMFFILTER_EXPORT int16_t ZRNSavePICT(const void* source, const void* destination, FilterOptions* options);
// The same conversion as ZRNSavePICT.
WMFFILTER_EXPORT int16_t ZRNExportFilter(const void* source, const void* destination, FilterOptions* options);
// PICT picture -> Windows metafile, through ConvertPictToWmf.
WMFFILTER_EXPORT int16_t ZRNImportFilter(const void* source, const void* destination, FilterOptions* options);

// The library entry: 1 when the run-time library's start-up succeeds.
WMFFILTER_EXPORT BOOL DLLEntryPoint(HINSTANCE instance, DWORD reason, void* reserved);
