#include "documents/wp51/reader/text_loop.h"

#include <string.h>

#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/read_window.h"

namespace {

// The story ends: the run so far goes out, or the story's end answer.
void EndStory(WpImportView* view, const WpRun& run) {
  if (run.count == 0) view->selector = DOC_SELECTOR_DONE;
}

void RestoreTabs(WpReaderState* s, WpImportView* view) {
  if (!s->tabsRestorePending) return;
  if (view->tabs != nullptr) memcpy(view->tabs, s->savedTabs, sizeof(s->savedTabs));
  s->tabsRestorePending = 0;
}

void RestoreIndents(WpReaderState* s, WpImportView* view) {
  if (!s->indentsRestorePending) return;
  if (view->paragraph != nullptr) {
    view->paragraph->leftIndent = s->savedLeftIndent;
    view->paragraph->rightIndent = s->savedRightIndent;
  }
  s->indentsRestorePending = 0;
}

void StartNote(WpReaderState* s, WpImportView* view) {
  const WpNoteEntry& note = s->notes[s->currentNote];
  s->noteStartPending = 0;
  s->savedFlags = view->charFlags;
  s->flagsRestorePending = 1;
  if (note.numberLength > 0) {
    view->charFlags = note.charFlags;
    if (view->noteMark != nullptr) {
      view->noteMark[0] = note.numberLength;
      memcpy(view->noteMark + 1, note.number, note.numberLength);
    }
  } else {
    view->charFlags |= DOC_CHAR_SUPERSCRIPT;
    if (view->noteMark != nullptr) view->noteMark[0] = 0;
  }
}

// A hard page in columns ends the column, as WordPerfect prints it: the
// paragraph it stands in ends (the hard page is read again at the next
// paragraph's start), then the host gets its column break. The page-end
// group WordPerfect writes after it (0xD4 0) is the same break.
void ColumnEnd(WpReaderState* s, WpImportView* view, WpRun* run) {
  if (!s->atParagraphStart) {
    EndWpParagraph(s, view, run);
    UngetWpByte(s);
    return;
  }
  PutWpChar(run, DOC_TXT_COLUMN_BREAK);
  RestoreTabs(s, view);
  const int32_t after = s->position;
  if (ReadWpByte(s) == 0xD4) {
    WpGroup group = ReadWpGroupHead(s, 0xD4);
    if (group.sub == 0) {
      EndWpGroup(s, group);
      return;
    }
  }
  SeekWpReader(s, after);
}

// A return code in a run of its own; true when the run ends. WordPerfect
// replaces the soft return that ends a page by its page-end form, 0x0B, so
// it reads as the return.
bool HandleControl(WpReaderState* s, WpImportView* view, uint8_t c, WpRun* run) {
  switch (c) {
    case 0x02:
      PutWpChar(run, DOC_TXT_PAGE_NUMBER);
      return true;
    case 0x0A:  // hard return
      EndWpParagraph(s, view, run);
      return true;
    case 0x0C:  // hard page
      if (s->columnMode) {
        ColumnEnd(s, view, run);
        return true;
      }
      PutWpChar(run, DOC_TXT_PAGE_BREAK);
      RestoreTabs(s, view);
      return true;
    case 0x0B:  // soft return at a page end
    case 0x0D:  // soft return: the line wraps here, the text goes on
      PutWpChar(run, ' ');
      RestoreTabs(s, view);
      return false;
    default:
      return false;
  }
}

}  // namespace

void EndWpParagraph(WpReaderState* s, WpImportView* view, WpRun* run) {
  PutWpChar(run, DOC_TXT_PARAGRAPH_END);
  RestoreTabs(s, view);
  RestoreIndents(s, view);
  s->atParagraphStart = 1;
}

void PutWpChar(WpRun* run, uint8_t c) {
  if (run->count < kWpMaxRun) run->text[run->count++] = static_cast<char>(c);
}

int32_t ReadWpRun(WpImportView* view) {
  WpReaderState* s = gWpReader;
  view->charFlags &= ~DOC_CHAR_NONBREAKING;
  if (s == nullptr || view->textBuffer == nullptr || s->endOfFile) {
    view->selector = DOC_SELECTOR_DONE;
    return 0;
  }
  if (s->flagsRestorePending) {
    view->charFlags = s->savedFlags;
    s->flagsRestorePending = 0;
  }
  WpRun run = {view->textBuffer, 0};
  const bool inNote = !s->inMainText && s->currentNote >= 0;
  for (;;) {
    if (inNote) {
      if (s->position >= s->notes[s->currentNote].textEnd) {
        EndStory(view, run);
        break;
      }
      if (s->noteStartPending) StartNote(s, view);
    }
    if (s->storyMode && s->position >= s->story.end) {
      if (s->storyNext.start == 0 || run.count > 0) {
        EndStory(view, run);
        break;
      }
      // A's last paragraph ends before B's text begins.
      if (!s->atParagraphStart) {
        EndWpParagraph(s, view, &run);
        break;
      }
      StartNextWpStoryPart(s, view);
      continue;
    }
    if (s->indentGroupRestorePending) {
      if (view->paragraph != nullptr) {
        view->paragraph->leftIndent = s->savedLeftIndent;
        view->paragraph->rightIndent = s->savedRightIndent;
      }
      view->alignment = s->savedAlignment;
      s->indentGroupRestorePending = 0;
    }
    if (s->indentGroupEnd > 0 && s->position >= s->indentGroupEnd) {
      if (run.count > 0) break;
      SkipWpBytes(s, kWpGroupTail);
      s->indentGroupEnd = 0;
      s->indentGroupRestorePending = 1;
      EndWpParagraph(s, view, &run);
      break;
    }
    if (AtWpEnd(s)) {
      s->endOfFile = 1;
      if (run.count == 0) view->selector = DOC_SELECTOR_DONE;
      break;
    }
    if (run.count >= kWpMaxRun) break;

    uint8_t c = ReadWpByte(s);
    if (c >= 0x01 && c <= 0x1F) {
      if (run.count > 0) {
        UngetWpByte(s);
        break;
      }
      if (HandleControl(s, view, c, &run)) break;
    } else if (c >= 0x20 && c <= 0x7F) {
      // The OEM code page and Windows-1252 agree below 0x80: the character
      // goes as it is.
      PutWpChar(&run, c);
      s->atParagraphStart = 0;
    } else if (c == 0x8D) {
      if (!inNote) continue;
      const WpNoteEntry& note = s->notes[s->currentNote];
      if (note.hasOptions && !note.hasNumberText) continue;
      if (run.count > 0) {
        UngetWpByte(s);
        break;
      }
      PutWpChar(&run, DOC_TXT_NOTE_REF_IN_NOTE);
      if (!s->flagsRestorePending) {
        s->savedFlags = view->charFlags;
        s->flagsRestorePending = 1;
      }
      view->charFlags |= DOC_CHAR_SUPERSCRIPT;
      break;
    } else if (c >= 0x80 && c <= 0xBF) {
      WpByteMeaning meaning = WpSingleByteMeaning(c);
      if (meaning == WP_BYTE_PARAGRAPH_END) {
        if (run.count > 0) {
          UngetWpByte(s);
          break;
        }
        EndWpParagraph(s, view, &run);
        break;
      }
      if (meaning == WP_BYTE_NOTHING) continue;
      PutWpChar(&run, meaning == WP_BYTE_BLANK ? ' ' : '-');
      s->atParagraphStart = 0;
    } else if (c >= 0xC0 && c <= 0xDF) {
      if (run.count > 0) {
        UngetWpByte(s);
        break;
      }
      bool ends = c <= 0xCF ? HandleWpFixedCode(s, view, c, &run)
                            : HandleWpGroup(s, view, ReadWpGroupHead(s, c), &run);
      if (ends) break;
    }
  }
  WpFontToHost(s, view);
  return run.count;
}
