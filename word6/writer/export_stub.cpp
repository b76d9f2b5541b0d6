// Stands in for the Word 6 writer until it is built: every export request
// fails with DOC_ERR_BAD_FILE.
#include "word6/writer/word6_writer.h"

int32_t Word6Export(DocumentExportBlock* block) {
  if (block->errorRef != nullptr) *block->errorRef = DOC_ERR_BAD_FILE;
  return 1;
}
