// Choosing the story the host asks for (a header, a footer, the main text,
// the next note) and the formats each story starts with.
#include <math.h>
#include <string.h>

#include "documents/wp51/format/wp_fonts.h"
#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/read_window.h"

namespace {

constexpr int32_t kDefaultFontNumber = 201;  // Courier
constexpr int32_t kDefaultFontSize = 600;    // 12 points in 1/3600 inch
constexpr int32_t kNoteFontSize = 450;       // 9 points
constexpr int32_t kUnitsPerPoint3600 = 50;
constexpr int32_t kSideMargin = 72 << 16;
constexpr int32_t kTabStep = 36 << 16;

// The host's request for a story with its formats reset.
void StartStory(WpReaderState* s, WpImportView* view) {
  SetWpDefaultFont(s);
  view->charFlags = 0;
  view->colorIndex = DOC_COLOR_BLACK;
  s->tableOpen = 0;  // a table in another story does not go on here
  s->tableRowStart = 0;
  WpFontToHost(s, view);
  view->selector = DOC_SELECTOR_DONE;
}

}  // namespace

void SetWpDefaultFont(WpReaderState* s) {
  memset(s->face, 0, sizeof(s->face));
  if (s->fontCount > 0) {
    const WpFontEntry& first = s->fonts[0];
    // Copies 31 of the 32 bytes; the last stays 0 from the memset above, so the name is closed
    // whatever the font table holds.
    memcpy(s->face, first.name, sizeof(s->face) - 1);
    s->fontNumber = first.fontNumber;
    s->sizeUnits = first.size > 0 ? first.size : kDefaultFontSize;
    WpFontNumberToFace(first.fontNumber, &s->family);
  } else {
    strcpy(s->face, "Courier");
    s->fontNumber = kDefaultFontNumber;
    s->sizeUnits = kDefaultFontSize;
    WpFontNumberToFace(kDefaultFontNumber, &s->family);
  }
  memset(s->relativeSize, 0, sizeof(s->relativeSize));
}

void WpFontToHost(const WpReaderState* s, WpImportView* view) {
  // In the order of WpRelativeSize. The first size switched on wins, so a larger one beats a
  // smaller one when both are set. For example, 600 units / 50 = 12 points, and with the factor
  // 1.2 that is 14.4, sent to the host as 14.
  static const double kFactors[WP_SIZE_COUNT] = {2.0, 1.5, 1.2, 0.8, 0.6};
  double factor = 1.0;
  for (int i = 0; i < WP_SIZE_COUNT; ++i) {
    if (s->relativeSize[i]) {
      factor = kFactors[i];
      break;
    }
  }
  view->fontFamily = s->family;
  memcpy(view->faceName, s->face, sizeof(view->faceName));
  view->faceName[sizeof(view->faceName) - 1] = 0;
  double points = static_cast<double>(s->sizeUnits) / kUnitsPerPoint3600 * factor;
  view->fontSize = static_cast<int16_t>(lround(points));
}

void SetWpParagraphDefaults(WpReaderState* s, WpImportView* view) {
  if (view->paragraph != nullptr) {
    memset(view->paragraph, 0, sizeof(ParagraphRecord));
    view->paragraph->lineSpacingUnit = DOC_UNIT_LINES;
    // The page's side margins travel as paragraph indents.
    if (!s->columnMode) {
      view->paragraph->leftIndent = kSideMargin;
      view->paragraph->rightIndent = kSideMargin;
    }
    // The saved indents, alignment and tabs are set together with the host's, so that a later
    // restore in this story returns to these defaults.
    s->savedLeftIndent = view->paragraph->leftIndent;
    s->savedRightIndent = view->paragraph->rightIndent;
  }
  view->alignment = DOC_ALIGN_JUSTIFY;
  s->savedAlignment = DOC_ALIGN_JUSTIFY;
  view->charFlags = 0;
  if (view->tabs != nullptr) {
    // Stops stand 36 points apart, the first at 36 and the second at 72; the last slot is kept out
    // of the row and gets -1 as its position.
    for (int i = 0; i < kDocTabCount - 1; ++i) SetPackedTab(view->tabs, i, WpTab{DOC_TAB_LEFT, ' ', kTabStep * (i + 1), '.'});
    SetPackedTab(view->tabs, kDocTabCount - 1, WpTab{DOC_TAB_LEFT, ' ', -1, '.'});
    memcpy(s->savedTabs, view->tabs, sizeof(s->savedTabs));
  }
  // A restore still pending from the story read before would undo a change that this story never
  // made.
  s->tabsRestorePending = 0;
  s->indentsRestorePending = 0;
  s->indentGroupEnd = 0;
  s->indentGroupRestorePending = 0;
  s->flagsRestorePending = 0;
  s->atParagraphStart = 1;
}

void OpenWpHeaderFooter(WpImportView* view) {
  WpReaderState* s = gWpReader;
  if (s == nullptr) return;
  int16_t kind = view->storyKind;
  // Kinds 1, 2, 3 are the headers of occurrences 3, 2, 1; 4, 5, 6 the footers.
  const WpStorySlot* parts = nullptr;
  if (kind >= DOC_STORY_HEADER_FIRST && kind <= DOC_STORY_HEADER_LAST) {
    parts = s->header[4 - kind];
  } else if (kind >= DOC_STORY_FOOTER_FIRST && kind <= DOC_STORY_FOOTER_LAST) {
    parts = s->footer[7 - kind];
  }
  s->story = WpStorySlot{0, 0};
  s->storyNext = WpStorySlot{0, 0};
  if (parts != nullptr) {
    // A's text, then B's; B alone when there is no A.
    s->story = parts[0].start != 0 ? parts[0] : parts[1];
    if (parts[0].start != 0) s->storyNext = parts[1];
  }
  // Neither A nor B is defined for these pages. The reader goes back to the main text, and the
  // function returns before StartStory, so the selector is left as the host sent it.
  if (s->story.start == 0) {
    s->storyMode = 0;
    SeekWpReader(s, s->textStart);
    return;
  }
  s->storyMode = 1;
  // With this at 0, HandleWpNoteGroup turns note groups away, so a header or footer adds nothing
  // to the note table.
  s->inMainText = 0;
  s->currentNote = -1;
  SeekWpReader(s, s->story.start);
  SetWpParagraphDefaults(s, view);
  StartStory(s, view);
}

// To be called when storyNext.start is not 0; an empty slot would send the reader to the start of
// the file. Clearing storyNext makes sure that B is read once.
void StartNextWpStoryPart(WpReaderState* s, WpImportView* view) {
  s->story = s->storyNext;
  s->storyNext = WpStorySlot{0, 0};
  SeekWpReader(s, s->story.start);
  // B starts from the defaults, as every story does; the request's
  // selector is the run's own.
  SetWpParagraphDefaults(s, view);
  SetWpDefaultFont(s);
  view->charFlags = 0;
  view->colorIndex = DOC_COLOR_BLACK;
  s->tableOpen = 0;
  s->tableRowStart = 0;
}

void RewindWpDocument(WpImportView*) {
  WpReaderState* s = gWpReader;
  if (s == nullptr) return;
  SeekWpReader(s, s->textStart);
  s->storyMode = 0;
}

// Resets the formats but does not move the reader, which must already stand at the start of the
// text. RewindWpDocument does that after another story has been read.
void StartWpMainText(WpImportView* view) {
  WpReaderState* s = gWpReader;
  if (s == nullptr) return;
  s->storyMode = 0;
  s->inMainText = 1;
  s->currentNote = -1;
  SetWpParagraphDefaults(s, view);
  StartStory(s, view);
}

void OpenNextWpNote(WpImportView* view) {
  WpReaderState* s = gWpReader;
  if (s == nullptr) return;
  s->inMainText = 0;
  s->storyMode = 0;
  // The table is filled by HandleWpNoteGroup as the main text is read, so notes can be opened once
  // their marks have been met. When none is left the selector stays as it was.
  if (s->currentNote + 1 >= s->noteCount) return;
  ++s->currentNote;
  SeekWpReader(s, s->notes[s->currentNote].textStart);
  s->noteStartPending = 1;
  s->flagsRestorePending = 0;
  StartStory(s, view);
  // A document without fonts of its own gets notes of 450 / 50 = 9 points. StartStory has already
  // sent the 12-point default, so the font must go to the host again.
  if (s->fontCount == 0) {
    s->sizeUnits = kNoteFontSize;
    WpFontToHost(s, view);
  }
}
