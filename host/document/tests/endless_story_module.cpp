// A word-processing translator whose main story never ends: every run it is
// asked for is one more "x". The host must stop it.
#include <stdint.h>

#include "hostif/descriptor.h"
#include "hostif/document_blocks.h"
#include "hostif/document_codes.h"
#include "module/resource_table.h"

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default"), stdcall))

namespace {
constexpr char kDescriptor[] =
    "\x02\x00"  // descriptorVersion 2
    "\x01"      // kindBits: DESC_KIND_WORDPROC
    "\x01"      // directions: DESC_DIR_IMPORT
    "\x00\x00"  // descriptorFlags
    "Endless story (*.end)\0"
    "\x01\x00"  // extensionCount
    "END\0"
    "\x00\x00"           // signatureLength
    "\x00\x00\x00\x00";  // signatureOffset

const ResourceEntry kResources[] = {
    RESOURCE_FROM_LITERAL(RT_RCDATA, DESC_RESOURCE_NAME, DESC_RESOURCE_LANGUAGE, kDescriptor),
};
}  // namespace

MODULE_RESOURCES(kResources)

FIXTURE_EXPORT int32_t Match(uint32_t, uint32_t, uint32_t) { return 1; }

FIXTURE_EXPORT void Import(DocumentImportBlock* block) {
  switch (block->selector) {
    case DOC_IMPORT_MAIN_TEXT:
      block->selector = DOC_SELECTOR_DONE;  // there is a main text
      break;
    case DOC_IMPORT_READ_RUN:
      block->textBuffer[0] = 'x';
      block->charCount = 1;  // and never DOC_SELECTOR_DONE
      break;
    default:
      break;
  }
}
