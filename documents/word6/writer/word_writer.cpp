// The operations on a writer's state that every stage of the export uses:
// stopping on a failure, and releasing everything. They live beside the
// state, below the stages, so the stages that stop the export need not
// call back into the entry that drives them.
#include "documents/word6/writer/word_writer.h"

#include <string.h>

void FailExport(WordWriter* writer, int16_t code) {
  if (writer->failure == 0) writer->failure = code;
  if (writer->block != nullptr && writer->block->errorRef != nullptr) *writer->block->errorRef = writer->failure;
}

void FreeWordExport(WordWriter* writer) {
  ClearRecordStore(&writer->records);
  writer->text.Clear();
  writer->charPages.pages.Clear();
  writer->paraPages.pages.Clear();
  writer->mainReferences.Clear();
  writer->notes.Clear();
  writer->fields.Clear();
  writer->noteReferences = nullptr;
  ResetExportRecordCopy(&writer->current);
  writer->cp = 0;
  writer->paraSprms.length = 0;
  writer->charSprms.length = 0;
  writer->started = false;
  writer->buffering = false;
  writer->paragraphPending = false;
  writer->paragraphJustEnded = false;
  writer->failure = 0;
  writer->noteCharacters = 0;
  memset(writer->headerTable, 0, sizeof writer->headerTable);
  writer->headerTableCount = 0;
  writer->headerStories = false;
}
