// The run loop: the current story's text, character by character, turned
// into the host's runs. A run ends where a format changes, after 256
// characters, before a non-breaking character, and after a field, a
// picture or a note's reference.
#include <string.h>

#include "documents/word6/reader/reader_state.h"

namespace {

constexpr int32_t kRunLength = 256;
// Twips of space before and after a paragraph from which a line break
// stands for the space.
constexpr int16_t kSpaceBeforeBreak = 110;
constexpr int16_t kSpaceAfterBreak = 90;
constexpr uint8_t kSoftHyphen = 0xAD;  // Windows-1252

bool RunStartsHere(const WordReader& reader) {
  uint32_t index = FindRun(reader, reader.cache.textPos);
  return index < reader.runs.count && reader.runs.entries[index].filePos == reader.cache.textPos;
}

void EmitPendingBreaks(WordReader& reader, RunText& run) {
  bool quiet = reader.firstBoundary;
  reader.firstBoundary = false;
  if (reader.pendingPageBreakBefore && !quiet && PeekChar(reader) != 12) run.Put(DOC_TXT_PAGE_BREAK);
  switch (reader.pendingSectionBreak) {
    case 1:
      if (!quiet && PeekChar(reader) != 11) run.Put(DOC_TXT_COLUMN_BREAK);
      break;
    case 2:
      if (!quiet) run.Put(DOC_TXT_PAGE_BREAK);
      if (PeekChar(reader) == 12) NextChar(reader);
      break;
    default:
      break;
  }
  reader.pendingPageBreakBefore = false;
  reader.pendingSectionBreak = 0;
}

// A note's reference mark: 3 inside the note, 5 in the text that refers to
// it; Word's automatic number (2) or a custom mark of one character follows.
void PutNoteReference(WordReader& reader, RunText& run) {
  DocumentImportBlock* block = reader.block;
  run.Put(block->storyKind == DOC_STORY_NOTE ? DOC_TXT_NOTE_REF_IN_NOTE : DOC_TXT_NOTE_REF);
  int c = NextChar(reader);
  if (block->noteMark != nullptr) {
    if (c == 2 || c < 0) {
      block->noteMark[0] = 0;
    } else {
      block->noteMark[0] = 1;
      block->noteMark[1] = static_cast<uint8_t>(c);
    }
  }
}

// A table's 7 read before: a cell mark is a tab, but none before the row
// end (n cells give n - 1 tabs); a row end is a line break while the table
// goes on and a paragraph end after its last row. Both are told by the
// paragraph that follows, whose properties hold now; at the story's end
// (`atEnd`) no cell follows.
void PutTableMark(WordReader& reader, RunText& run, bool atEnd) {
  uint8_t mark = reader.pendingTableMark;
  reader.pendingTableMark = TABLE_MARK_NONE;
  const ParaState& next = reader.engine.para;
  if (mark == TABLE_MARK_CELL) {
    bool rowEndFollows = !atEnd && next.inTable && next.tableRowEnd && PeekChar(reader) == 7;
    if (!atEnd && !rowEndFollows) run.Put(DOC_TXT_TAB);
  } else if (mark == TABLE_MARK_ROW_END) {
    if (!atEnd && next.inTable) {
      run.Put(DOC_TXT_LINE_BREAK);
    } else {
      run.Put(DOC_TXT_PARAGRAPH_END);
      reader.paragraphEnded = true;
    }
  }
}

// Returns true when the run ends after this character.
bool TranslateChar(WordReader& reader, RunText& run, int c) {
  PropertyEngine& engine = reader.engine;
  DocumentImportBlock* block = reader.block;
  bool special = (engine.runLevel.flags & CHAR_SPECIAL) != 0;
  if (c != 13) reader.paragraphEnded = false;
  switch (c) {
    case 0:
      // Word's page number; without the special-character bit a NUL is
      // nothing the host could show.
      if (special) run.Put(DOC_TXT_PAGE_NUMBER);
      return false;
    case 1:
      if (!special) return false;
      run.Put(DOC_TXT_PICTURE);
      ReadPicture(engine);
      return true;
    case 2:
      run.Put(DOC_TXT_NOTE_REF_IN_NOTE);
      if (block->noteMark != nullptr) block->noteMark[0] = 0;
      return false;
    case 7:
      // Outside a table a lone 7 means nothing; inside, it ends a cell or,
      // as a paragraph of its own with the row-end flag, the row.
      if (engine.para.inTable) {
        reader.pendingTableMark = engine.para.tableRowEnd ? TABLE_MARK_ROW_END : TABLE_MARK_CELL;
      }
      return false;
    case 11:
      // Word's manual line break: the line ends, and with it the word.
      run.Put(DOC_TXT_LINE_BREAK);
      return false;
    case 3: case 4: case 6: case 10: case 21:
      return false;
    case 5:
      run.Put(DOC_TXT_PARAGRAPH_END);
      run.Put(DOC_TXT_PARAGRAPH_END);
      return false;
    case 9:
      run.Put(DOC_TXT_TAB);
      return false;
    case 12:
      if (PeekChar(reader) != 12) run.Put(DOC_TXT_PAGE_BREAK);
      return false;
    case 13:
      // Inside a table a 7 after a paragraph end is the cell's own mark (or
      // the row's end), read as such; outside, 13 7 is a tab and 13 7 13 a
      // line break, which takes one more character only when that is a 7.
      if (!engine.para.inTable && PeekChar(reader) == 7) {
        NextChar(reader);
        if (PeekChar(reader) == 13) {
          NextChar(reader);
          if (PeekChar(reader) == 7) NextChar(reader);
          run.Put(DOC_TXT_LINE_BREAK);
        } else {
          run.Put(DOC_TXT_TAB);
        }
        return false;
      }
      run.Put(DOC_TXT_PARAGRAPH_END);
      reader.paragraphEnded = true;
      if (engine.para.spaceAfter >= kSpaceAfterBreak) run.Put(DOC_TXT_LINE_BREAK);
      return false;
    case 14:
      run.Put(DOC_TXT_COLUMN_BREAK);
      return false;
    case 19:
      if (!special) return false;
      TranslateField(reader, run);
      return true;
    case 30:
      reader.pendingNonBreaking = '-';
      return true;
    case 31:
      run.Put(kSoftHyphen);  // Word's optional hyphen: shown only where a line breaks
      return false;
    case 160:
      reader.pendingNonBreaking = ' ';
      return true;
    default:
      run.Put(static_cast<uint8_t>(c));
      return false;
  }
}

int32_t ReadRunText(WordReader& reader) {
  DocumentImportBlock* block = reader.block;
  PropertyEngine& engine = reader.engine;
  RunText run{block->textBuffer, 0};
  block->charFlags &= ~DOC_CHAR_NONBREAKING;
  for (;;) {
    if (AtStoryEnd(reader) && reader.pendingNonBreaking == 0) {
      PutTableMark(reader, run, true);
      if (run.length == 0) block->selector = DOC_SELECTOR_DONE;
      return run.length;
    }
    if (!reader.boundaryPending || reader.pendingNonBreaking != 0) {
      // A non-breaking character at the story's end is still delivered.
      if (reader.pendingNonBreaking != 0) {
        if (run.length > 0) return run.length;
        run.Put(reader.pendingNonBreaking);
        reader.pendingNonBreaking = 0;
        block->charFlags |= DOC_CHAR_NONBREAKING;
        return run.length;
      }
      if (RunStartsHere(reader)) {
        reader.boundaryPending = true;
        return run.length;
      }
      // A pending table mark takes a place of its own, so that the
      // character after it still fits.
      if (run.length + (reader.pendingTableMark != TABLE_MARK_NONE ? 1 : 0) >= kRunLength) {
        CharFormatToHost(engine);
        return run.length;
      }
    } else {
      int32_t position = reader.cache.textPos;
      ApplyRunBoundary(reader);
      PutTableMark(reader, run, false);
      bool afterParagraph = reader.paragraphEnded;
      if (engine.autoNumberPending && engine.readingRun && reader.lastNumberTextPos != position) {
        // A table's mark goes before the number: the boundary is applied
        // again for it.
        if (run.length > 0) return run.length;
        // The number comes as a run of its own; the paragraph's text follows
        // when the same boundary is applied again.
        reader.lastNumberTextPos = position;
        reader.boundaryPending = false;
        return NumberTextToHost(engine);
      }
      if (afterParagraph && engine.para.spaceBefore >= kSpaceBeforeBreak) run.Put(DOC_TXT_LINE_BREAK);
      reader.boundaryPending = false;
      EmitPendingBreaks(reader, run);
      if (reader.noteRefDue || reader.noteMarkDue) {
        reader.noteRefDue = false;
        reader.noteMarkDue = false;
        if (!AtStoryEnd(reader)) {
          PutNoteReference(reader, run);
          return run.length;
        }
      }
      if (AtStoryEnd(reader)) continue;
    }
    PutTableMark(reader, run, false);
    int c = NextChar(reader);
    if (c < 0) continue;
    if (TranslateChar(reader, run, c)) return run.length;
  }
}

}  // namespace

int32_t ReadWordRun(WordReader& reader) {
  DocumentImportBlock* block = reader.block;
  const FontEntry& font = FontAt(reader.engine, reader.engine.runLevel.font);
  memcpy(block->faceName, font.name, sizeof block->faceName);
  // Each empty answer has moved the text on or applied a pending boundary,
  // so the loop ends; the bound only guards against a file that says
  // otherwise.
  for (int tries = 0; tries < 1 << 20; ++tries) {
    int32_t count = ReadRunText(reader);
    if (count > 0 || block->selector == DOC_SELECTOR_DONE) return count;
  }
  block->selector = DOC_SELECTOR_DONE;
  return 0;
}
