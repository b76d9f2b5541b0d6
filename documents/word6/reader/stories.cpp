// Choosing the story the host asks for: a header or footer of the current
// section, the main text, or the next footnote or endnote.
#include "common/byteorder.h"
#include "documents/word6/properties/record_io.h"
#include "documents/word6/reader/reader_state.h"

namespace {

// The host's paragraph starts plain: no indents or spacing, single lines,
// black text and an empty tab list.
void ResetHostParagraph(DocumentImportBlock* block) {
  block->selector = DOC_SELECTOR_DONE;
  if (block->paragraph != nullptr) {
    *block->paragraph = ParagraphRecord{};
    block->paragraph->lineSpacingUnit = DOC_UNIT_LINES;
  }
  block->colorIndex = DOC_COLOR_BLACK;
  if (block->tabs != nullptr) {
    TabEntry& end = block->tabs[0];
    end.tabType = DOC_TAB_LEFT;
    end.tabLeader = ' ';
    end.tabPosition = -1;
    end.decimalChar = '.';
  }
}

void ClearStoryMarks(WordReader& reader) {
  reader.boundaryPending = false;
  reader.firstBoundary = false;
  reader.pendingPageBreakBefore = false;
  reader.pendingSectionBreak = 0;
  reader.noteRefDue = false;
  reader.noteMarkDue = false;
  reader.paragraphEnded = false;
  reader.pendingNonBreaking = 0;
  reader.pendingTableMark = TABLE_MARK_NONE;
}

void OpenHeaderStory(WordReader& reader, uint32_t index) {
  // The shared table stays as it is: the same story may be asked for again.
  StoryEntry story = reader.headerStories[index];
  ClearStoryMarks(reader);
  StartStory(reader, story.position, story.position + story.length);
  for (int32_t at = story.position; at < story.position + 2; ++at) {
    if (PeekCharAt(reader, at) == 13) {
      PatchChar(reader, at, ' ');
      ++story.length;
      StartStory(reader, story.position, story.position + story.length);
      PatchChar(reader, at, ' ');
      break;
    }
  }
  CutTrailingBreaks(reader);
  if (reader.cache.storyEnd > reader.cache.storyStart) {
    DocumentImportBlock* block = reader.block;
    block->selector = DOC_SELECTOR_DONE;
    block->charFlags = 0;
    block->colorIndex = DOC_COLOR_BLACK;
  }
}

// Tries the stories of `bits` in order; takes the first the section has
// whose entry holds text.
void SelectFromBits(WordReader& reader, const int* bits, int count) {
  if (reader.headerStoryCount == 0) return;
  uint8_t presence = reader.engine.section.headerPresence;
  for (int i = 0; i < count; ++i) {
    int bit = bits[i];
    if (!(presence & (1u << bit))) continue;
    int before = 0;
    for (int k = 0; k <= bit; ++k) {
      if (presence & (1u << k)) ++before;
    }
    uint32_t index = static_cast<uint32_t>(before - 1);
    if (index >= reader.headerStoryCount) continue;
    if (reader.headerStories[index].length <= 0) continue;
    OpenHeaderStory(reader, index);
    return;
  }
}

bool LoadNoteTable(WordReader& reader) {
  const Fib& fib = reader.fib;
  reader.noteStories.Reset();
  reader.noteStoryCount = 0;
  reader.nextNote = 0;
  int32_t footnotes = fib.plcffndTxt.lcb / 4 - 2;
  int32_t endnotes = fib.plcfendTxt.lcb / 4 - 2;
  if (footnotes < 0) footnotes = 0;
  if (endnotes < 0) endnotes = 0;
  int32_t total = footnotes + endnotes;
  if (total == 0) return true;
  if (!reader.noteStories.Allocate(static_cast<uint32_t>(total))) {
    reader.block->errorCode = DOC_ERR_NO_MEMORY;
    return false;
  }
  struct Part {
    FcLcb table;
    int32_t count;
    int64_t base;
  } parts[2] = {
      {fib.plcffndTxt, footnotes, int64_t{fib.fcMin} + fib.ccpText},
      {fib.plcfendTxt, endnotes, int64_t{fib.fcMin} + fib.ccpText + fib.ccpFtn + fib.ccpHdd + fib.ccpMcr + fib.ccpAtn},
  };
  uint32_t at = 0;
  for (const Part& part : parts) {
    if (part.count == 0) continue;
    FixedBlock<uint8_t> cps;
    if (!cps.Allocate(static_cast<uint32_t>(4 * (part.count + 1)))) {
      reader.block->errorCode = DOC_ERR_NO_MEMORY;
      return false;
    }
    if (!ReadWhole(reader.document, part.table.fc, cps.get(), 4 * (part.count + 1))) return false;
    for (int32_t i = 0; i < part.count; ++i) {
      int32_t cp = static_cast<int32_t>(GetLE32(cps.get() + 4 * i));
      int32_t next = static_cast<int32_t>(GetLE32(cps.get() + 4 * (i + 1)));
      // The positions of a sound table only grow; one that goes back ends
      // it, so that no text is delivered as many notes over and over.
      if (next < cp) break;
      StoryEntry& entry = reader.noteStories[at++];
      entry.position = FilePositionOf(reader, part.base, cp);
      entry.length = FilePositionOf(reader, part.base, next) - entry.position;
      if (entry.length < 0) entry.length = 0;
    }
  }
  reader.noteStoryCount = at;
  return true;
}

}  // namespace

void SelectHeaderStory(WordReader& reader) {
  static const int kOrder[] = {0, 1, 4};  // even, odd, first page
  SelectFromBits(reader, kOrder, 3);
}

void SelectFooterStory(WordReader& reader) {
  static const int kOrder[] = {3, 2, 5};  // odd, even, first page
  SelectFromBits(reader, kOrder, 3);
}

void StartMainText(WordReader& reader) {
  DocumentImportBlock* block = reader.block;
  const Fib& fib = reader.fib;
  ClearStoryMarks(reader);
  // The main text's last character, its final paragraph mark, is not delivered.
  int32_t end = fib.ccpText > 0 ? fib.fcMin + fib.ccpText - 1 : fib.fcMin;
  StartStory(reader, fib.fcMin, end);
  reader.boundaryPending = true;
  reader.firstBoundary = true;
  if (!BuildRunTable(reader, true) || !LoadNoteTable(reader)) {
    FreeReaderTables(reader);
    block->errorCode = DOC_ERR_BAD_FILE;
    StartStory(reader, fib.fcMin, fib.fcMin);
    reader.boundaryPending = false;
    return;
  }
  reader.notesLoaded = true;
  reader.runs.cachedIndex = 0;
  ApplyRunBoundary(reader);
  ResetHostParagraph(block);
}

void OpenNextNoteStory(WordReader& reader) {
  if (!reader.notesLoaded || reader.nextNote >= reader.noteStoryCount) return;
  StoryEntry story = reader.noteStories[reader.nextNote++];
  ClearStoryMarks(reader);
  StartStory(reader, story.position, story.position + story.length);
  CutTrailingBreaks(reader);
  bool ownMark = false;
  for (int32_t at = reader.cache.storyStart; at < reader.cache.storyEnd; ++at) {
    if (PeekCharAt(reader, at) == 2) {
      ownMark = true;
      break;
    }
  }
  reader.noteMarkDue = !ownMark;
  reader.boundaryPending = reader.noteMarkDue;
  reader.block->selector = DOC_SELECTOR_DONE;
}
