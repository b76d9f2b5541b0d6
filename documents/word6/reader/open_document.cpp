// Opening a Word 6 document: the file header, the document properties, the
// header story table, the style sheet and fonts, the run table, and the
// formats at the text's start.
#include <string.h>

#include "common/byteorder.h"
#include "user/user.h"
#include "documents/word6/properties/record_io.h"
#include "documents/word6/properties/translator_caption.h"
#include "documents/word6/reader/reader_state.h"
#include "documents/support/support.h"

namespace {

constexpr int32_t kDopImageSize = 84;

bool ReadFib(WordReader& reader) {
  uint8_t bytes[kFibSize];
  if (!ReadWhole(reader.document, 0, bytes, kFibSize)) return false;
  ParseFib(bytes, reader.fib);
  if (reader.fib.ident == kFarEastWordIdent) {
    MessageBoxA(nullptr, "This is a Far-East Word 95 document (for Chinese, Japanese or Korean text), which this "
                "translator does not read", kWord6Caption, MB_ICONINFORMATION);
    return false;
  }
  if (reader.fib.ident != kWordIdent) return false;
  if (reader.fib.flags & kFibEncrypted) {
    MessageBoxA(nullptr, "This file is password protected", kWord6Caption, MB_ICONINFORMATION);
    return false;
  }
  if (FileSize(reader.document, &reader.fileSize) != 0) return false;
  if (!FibFitsFile(reader.fib, reader.fileSize)) return false;
  // A fast-saved file is read as a plain one only while its text is still
  // in order; otherwise its text would come out scrambled.
  if ((reader.fib.flags & kFibComplex) && !PiecesAreContiguous(reader.document, reader.fib, reader.fileSize)) {
    MessageBoxA(nullptr, "This document was saved with fast save (its text is stored out of order); open it and save "
                "it again with fast save off", kWord6Caption, MB_ICONINFORMATION);
    return false;
  }
  return true;
}

void SetHostDocumentDefaults(DocumentImportBlock* block) {
  block->docResolutionV = 72;
  block->docResolutionH = 72;
  static const int32_t kSettings[8] = {1, 0, 0, 0, 0, 0, 1, 1};
  memcpy(block->docSettings, kSettings, sizeof kSettings);
  block->openSettingA = 0;
}

bool ReadDop(WordReader& reader) {
  uint8_t dop[kDopImageSize] = {};
  int32_t length = reader.fib.dop.lcb < kDopImageSize ? reader.fib.dop.lcb : kDopImageSize;
  if (length > 0 && !ReadWhole(reader.document, reader.fib.dop.fc, dop, length)) return false;
  DocumentImportBlock* block = reader.block;
  if (GetLE32(dop + 78) != 0) {
    MessageBoxA(nullptr, "Document protected", kWord6Caption, MB_ICONINFORMATION);
    block->errorCode = DOC_ERR_BAD_FILE;
  }
  block->firstNoteNumber = 1;
  if (reader.fib.dop.lcb > 0) {
    block->firstNoteNumber = static_cast<int16_t>(GetLE16(dop + 2) >> 2);
    block->docSettings[DOC_SETTING_FACING_PAGES] = dop[0] & 1;
  }
  reader.engine.defaultTabWidth = GetLE16(dop + 10);
  return true;
}

// Header stories: positions from the header table's CPs, each ending two
// characters before the next begins.
bool LoadHeaderTable(WordReader& reader) {
  const Fib& fib = reader.fib;
  reader.headerStoryCount = 0;
  reader.headerStories.Reset();
  int32_t cps = fib.plcfhdd.lcb / 4;
  if (cps < 3) return true;
  FixedBlock<uint8_t> table;
  if (!table.Allocate(static_cast<uint32_t>(4 * cps)) || !reader.headerStories.Allocate(static_cast<uint32_t>(cps - 1))) {
    reader.block->errorCode = DOC_ERR_NO_MEMORY;
    return false;
  }
  if (!ReadWhole(reader.document, fib.plcfhdd.fc, table.get(), 4 * cps)) return false;
  int64_t base = int64_t{fib.fcMin} + fib.ccpText + fib.ccpFtn;
  for (int32_t i = 0; i <= cps - 2; ++i) {
    StoryEntry& entry = reader.headerStories[static_cast<uint32_t>(i)];
    entry.position = FilePositionOf(reader, base, static_cast<int32_t>(GetLE32(table.get() + 4 * i)));
    entry.length = 0;
    if (i > 0) {
      StoryEntry& previous = reader.headerStories[static_cast<uint32_t>(i - 1)];
      int32_t length = entry.position - previous.position - 2;
      previous.length = length > 0 ? length : 0;
    }
  }
  reader.headerStoryCount = static_cast<uint32_t>(cps - 2);
  return true;
}

}  // namespace

void OpenWordDocument(WordReader& reader) {
  DocumentImportBlock* block = reader.block;
  PropertyEngine& engine = reader.engine;
  ResetEngine(engine);
  engine.file = reader.document;
  engine.block = block;
  engine.readingRun = false;
  if (!reader.documentOpen || !ReadFib(reader)) {
    block->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  engine.fileSize = reader.fileSize;
  SetHostDocumentDefaults(block);
  block->charCount = reader.fib.ccpText;
  if (!ReadDop(reader)) {
    block->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  if (!LoadHeaderTable(reader)) {
    FreeReaderTables(reader);
    block->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  if (!LoadStyleSheet(engine, reader.fib.stshf.fc, reader.fib.stshf.lcb)) {
    // The document is read without its styles.
    block->errorCode = DOC_ERR_NO_MEMORY;
    for (StyleEntry& entry : engine.styles) entry = StyleEntry{};
  }
  if (!LoadFontTable(engine, reader.fib.sttbfffn.fc, reader.fib.sttbfffn.lcb)) {
    block->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  ResetCharDefaults(engine, engine.styleLevel);
  engine.runLevel = engine.styleLevel;
  // A document whose first section is not where its text starts still gets
  // a page setup: the default section's.
  SectionToHost(engine);
  if (!BuildRunTable(reader, false)) {
    FreeReaderTables(reader);
    block->errorCode = DOC_ERR_BAD_FILE;
    return;
  }
  StartStory(reader, reader.fib.fcMin, reader.fib.fcMin + reader.fib.ccpText);
  reader.runs.cachedIndex = 0;
  ApplyRunBoundary(reader);
  reader.opened = true;
}

void FreeReaderTables(WordReader& reader) {
  reader.opened = false;
  reader.runs.entries.Reset();
  reader.runs.count = 0;
  reader.runs.cachedIndex = 0;
  reader.runs.coveredTo = 0;
  reader.runs.coveringChar = kNoRun;
  reader.headerStories.Reset();
  reader.headerStoryCount = 0;
  reader.noteStories.Reset();
  reader.noteStoryCount = 0;
  reader.nextNote = 0;
  reader.notesLoaded = false;
}
