// The writer's side of the export protocol: every call is copied; the calls
// before the main text are buffered, because a Word file needs the main
// text first; the main text's runs are written as they come; the finishing
// call lays the file out.
#include "documents/word6/writer/run_emitter.h"
#include "documents/word6/writer/word6_writer.h"
#include "documents/word6/writer/word_layout.h"
#include "documents/word6/writer/word_writer.h"

namespace {

// The module's one export (a loaded translator serves one at a time).
WordWriter gWordWriter;

void StartWordExport(WordWriter* writer) {
  FreeWordExport(writer);
  FkpReset(&writer->charPages, FKP_CHARACTER);
  FkpReset(&writer->paraPages, FKP_PARAGRAPH);
  ResetExportFonts(&writer->fonts);
  writer->started = true;
  writer->buffering = true;
  writer->paragraphPending = true;
}

// Keeps the call for the layout at the end.
void BufferExportRecord(WordWriter* writer) {
  if (writer->failure != 0) return;
  if (!StoreRecord(&writer->records, writer->current)) FailExport(writer, DOC_ERR_NO_MEMORY);
}

}  // namespace

int32_t ServeExportRequest(WordWriter* writer, DocumentExportBlock* block) {
  writer->block = block;
  const int32_t selector = block->selector;
  CopyExportBlock(*block, &writer->current);

  if (selector == DOC_EXPORT_MAIN_TEXT) writer->buffering = false;

  // Finishing, freeing and closing are never buffered: a document without
  // main text is still written and released.
  const bool bufferable = selector != DOC_EXPORT_START && selector < DOC_EXPORT_FINISH;
  if (writer->buffering && bufferable) {
    block->selector = DOC_SELECTOR_DONE;
    BufferExportRecord(writer);
    return 1;
  }
  NormaliseParagraphUnits(&writer->current.paragraph);

  switch (selector) {
    case DOC_EXPORT_START:
      StartWordExport(writer);
      break;
    case DOC_EXPORT_MAIN_TEXT:
      writer->noteReferences = &writer->mainReferences;
      block->selector = DOC_SELECTOR_DONE;
      break;
    case DOC_EXPORT_CLOSE:
      block->selector = DOC_SELECTOR_DONE;
      break;
    case DOC_EXPORT_RUN:
      if (writer->started && writer->failure == 0) EmitRun(writer);
      break;
    case DOC_EXPORT_FINISH:
      writer->buffering = false;
      if (!writer->started) break;
      if (writer->failure != 0) {
        FailExport(writer, writer->failure);
      } else {
        WriteWordDocument(writer);
      }
      writer->started = false;
      break;
    case DOC_EXPORT_FREE:
      FreeWordExport(writer);
      break;
    default:
      break;
  }
  return 1;
}

int32_t Word6Export(DocumentExportBlock* block) { return ServeExportRequest(&gWordWriter, block); }
