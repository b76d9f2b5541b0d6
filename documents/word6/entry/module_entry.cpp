// word6trans's exports: the host's Match, Import and Export, and LibMain.
#include <stdint.h>

#include "hostif/document_blocks.h"
#include "kernel/kernel.h"
#include "documents/word6/reader/word6_reader.h"
#include "documents/word6/writer/word6_writer.h"

#define WORD6_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
HINSTANCE gInstance = nullptr;  // kept as the module has it; nothing reads it
}  // namespace

WORD6_EXPORT int32_t __attribute__((stdcall)) Match(uint32_t file, uint32_t, uint32_t) {
  return Word6Match(file);
}

WORD6_EXPORT void __attribute__((stdcall)) Import(DocumentImportBlock* block) { Word6Import(block); }

WORD6_EXPORT int32_t __attribute__((stdcall)) Export(DocumentExportBlock* block) { return Word6Export(block); }

WORD6_EXPORT int32_t __attribute__((cdecl)) LibMain(HINSTANCE instance, uint32_t) {
  gInstance = instance;
  return 1;
}
