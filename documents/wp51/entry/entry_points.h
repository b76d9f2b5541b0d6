// wp51trans's exports: the library entry, the format test and the two
// requests of the word-processing protocol. All stdcall; everything else in
// the module stays hidden.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "kernel/kernel.h"

#define WP51_EXPORT extern "C" __attribute__((visibility("default"), stdcall))

// Stores the instance handle and answers 1 for every reason.
WP51_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved);
// 1 when the file (handle in the low 16 bits of `file`) starts with a
// WordPerfect 5.1 document's prefix; leaves the position behind it.
WP51_EXPORT int32_t Match(uint32_t file, uint32_t unused2, uint32_t unused3);
// One import request; everything is reported in the block.
WP51_EXPORT void Import(DocumentImportBlock* block);
// One export request; errors go behind errorRef. Returns 0.
WP51_EXPORT int32_t Export(DocumentExportBlock* block);
