// The import requests, dispatched on the block's selector. The state of the
// import lives in one module global between requests.
#include "common/byteorder.h"
#include "documents/word6/properties/record_io.h"
#include "documents/word6/reader/fib.h"
#include "documents/word6/reader/reader_state.h"
#include "documents/word6/reader/word6_reader.h"

WordReader gReader;

namespace {

void SymbolToCache(void* context, uint8_t character) {
  WordReader& reader = *static_cast<WordReader*>(context);
  PatchChar(reader, reader.cache.textPos, character);
}

}  // namespace

void Word6Import(DocumentImportBlock* block) {
  WordReader& reader = gReader;
  reader.block = block;
  reader.engine.block = block;
  reader.engine.readingRun = block->selector == DOC_IMPORT_READ_RUN;
  reader.engine.symbolSink = SymbolToCache;
  reader.engine.symbolContext = &reader;
  switch (block->selector) {
    case DOC_IMPORT_OPEN:
      CloseWordDocument(reader);
      PrepareDocumentFile(reader);
      OpenWordDocument(reader);
      reader.engine.autoNumberPending = false;
      reader.lastNumberTextPos = -1;
      break;
    case 2: case 3: case 4:
      if (reader.opened) SelectHeaderStory(reader);
      break;
    case 5: case 6: case 7:
      if (reader.opened) SelectFooterStory(reader);
      break;
    case DOC_IMPORT_MAIN_TEXT:
      if (reader.opened) StartMainText(reader);
      break;
    case DOC_IMPORT_NEXT_NOTE:
      if (reader.opened) OpenNextNoteStory(reader);
      break;
    case DOC_IMPORT_READ_RUN:
      if (!reader.opened) {
        block->charCount = 0;
        block->selector = DOC_SELECTOR_DONE;
        break;
      }
      block->charCount = ReadWordRun(reader);
      break;
    case DOC_IMPORT_CLOSE:
      CloseWordDocument(reader);
      break;
    default:
      break;
  }
}

int32_t Word6Match(uint32_t file) {
  uint8_t ident[2];
  if (!ReadWhole(file & 0xFFFFu, 0, ident, 2)) return 0;
  uint16_t word = GetLE16(ident);
  return word == kWordIdent || word == kCompoundIdent ? 1 : 0;
}
