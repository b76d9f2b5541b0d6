// Printing an import's runs as they arrive, in the two forms filterhost
// prints them in.
#include "host/document/document_recording.h"

#include <errno.h>
#include <string.h>

#include "hostif/face_scripts.h"

namespace {

// The four break codes all become a newline, and other codes below 32 are dropped. Bytes of 128
// and more pass unchanged, since WritePending converts them from the code page later.
void AppendRunText(const char* text, size_t length, std::string* out) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case DOC_TXT_PARAGRAPH_END:
      case DOC_TXT_LINE_BREAK:
      case DOC_TXT_PAGE_BREAK:
      case DOC_TXT_COLUMN_BREAK:
        out->push_back('\n');
        break;
      case DOC_TXT_TAB:
        out->push_back('\t');
        break;
      default:
        if (c >= 32) out->push_back(static_cast<char>(c));
        break;
    }
  }
}

// Pending output is written in pieces of about this size.
constexpr size_t kWriteChunk = 64 * 1024;

// Plain text is converted from the document's code page here, a run's
// bytes never split between two pieces.
void WritePending(DocumentPrinter* printer) {
  if (printer->pending.empty()) return;
  const std::string* bytes = &printer->pending;
  std::string utf8, why;
  if (printer->form == PRINT_PLAIN_TEXT) {
    // Only the first failure is kept. Text that does not convert sets EINVAL, and the test below
    // then keeps it from being written.
    if (!CodePageToUtf8(printer->pending, printer->pendingCodePage, &utf8, &why) && printer->failure == 0) {
      printer->failure = EINVAL;
    }
    bytes = &utf8;
  }
  if (printer->failure == 0 && fwrite(bytes->data(), 1, bytes->size(), printer->out) != bytes->size()) {
    // A short write may leave errno at 0, which would read as success, so EIO stands in.
    printer->failure = errno != 0 ? errno : EIO;
  }
  // Cleared after a failure too, so a long import does not pile up text that can no longer be
  // written.
  printer->pending.clear();
}

void WriteIfFull(DocumentPrinter* printer) {
  if (printer->pending.size() >= kWriteChunk) WritePending(printer);
}

// Keeps the last byte of the plain text, called after every addition, as
// the pending bytes may be written away before the next.
void NotePlainTextEnd(DocumentPrinter* printer) {
  // With nothing pending, the last byte noted earlier still stands; a run made only of dropped
  // codes does not change it.
  if (printer->pending.empty()) return;
  printer->printedAny = true;
  printer->lastByte = printer->pending.back();
}

// The code page a run's face names by its script suffix.
const char* RunCodePage(const DocumentImportBlock& block) {
  // The face name may fill its whole array with no zero at the end, so the copy has one byte more,
  // already zero.
  char face[sizeof block.faceName + 1] = {};
  memcpy(face, block.faceName, sizeof block.faceName);
  const FaceScript* script = FaceScriptOfName(face);
  return script != nullptr ? script->codePage : kDefaultCodePage;
}

bool HasNoteReference(const DocumentImportBlock& block) {
  size_t length = static_cast<size_t>(block.charCount);
  return memchr(block.textBuffer, DOC_TXT_NOTE_REF, length) != nullptr ||
         memchr(block.textBuffer, DOC_TXT_NOTE_REF_IN_NOTE, length) != nullptr;
}

// The run in the listing's terms.
void ListRun(const DocumentImportBlock& block, ListingRun* run) {
  run->text.assign(block.textBuffer, static_cast<size_t>(block.charCount));
  run->charFlags = block.charFlags;
  // Sizes are listed in quarter points: 12 becomes 48, which the printer divides by 4 again.
  run->quarterPoints = static_cast<int16_t>(block.fontSize * 4);
  run->faceName.assign(block.faceName, strnlen(block.faceName, sizeof block.faceName));
  run->fontFamily = static_cast<uint8_t>(block.fontFamily);
  run->colorIndex = block.colorIndex;
  run->alignment = block.alignment;
  // A block without a paragraph record is listed with an all-zero one.
  run->paragraph = block.paragraph != nullptr ? *block.paragraph : ParagraphRecord{};
  run->tabs.clear();
  // The list ends at a position of -1 or after kDocTabCount entries, whichever comes first. A null
  // list counts as no tabs.
  for (int i = 0; block.tabs != nullptr && i < kDocTabCount && block.tabs[i].tabPosition != -1; ++i) {
    run->tabs.push_back(block.tabs[i]);
  }
}

void PrintStoryLine(DocumentPrinter* printer, const std::string& noteMark) {
  ListingStory story;
  story.storyKind = printer->storyKind;
  story.noteMark = noteMark;
  FormatListingStoryLine(story, &printer->pending);
}

// The story line has to go out before the runs held back for it. Once `holdingNote` is false, the
// note's further runs go straight to `pending`.
void ReleaseHeldNote(DocumentPrinter* printer, const std::string& noteMark) {
  PrintStoryLine(printer, noteMark);
  printer->pending += printer->heldRuns;
  printer->heldRuns.clear();
  printer->heldRuns.shrink_to_fit();
  printer->holdingNote = false;
  WriteIfFull(printer);
}

}  // namespace

void StartPrinting(DocumentPrinter* printer, DocumentPrintForm form, FILE* out) {
  printer->form = form;
  printer->out = out;
}

void PrintPageSetup(DocumentPrinter* printer, const DocumentImportBlock& block) {
  if (printer->form != PRINT_LISTING) return;
  DocumentListing page;
  page.marginTop = block.marginTop;
  page.marginBottom = block.marginBottom;
  page.marginLeft = block.marginLeft;
  page.marginRight = block.marginRight;
  page.columnGap = block.columnGap;
  page.columnCount = block.columnCount;
  page.firstPageNumber = block.firstPageNumber;
  page.firstNoteNumber = block.firstNoteNumber;
  memcpy(page.docSettings, block.docSettings, sizeof page.docSettings);
  // Only the exact value 1 counts as valid geometry.
  page.geometryValid = block.geometryValid == 1;
  page.resolutionV = block.resolutionV;
  page.resolutionH = block.resolutionH;
  memcpy(page.pageRect, block.pageRect, sizeof page.pageRect);
  memcpy(page.paperRect, block.paperRect, sizeof page.paperRect);
  printer->pending += FormatListingPage(page);
}

void PrintStoryStart(DocumentPrinter* printer, int16_t storyKind) {
  printer->storyKind = storyKind;
  if (printer->form == PRINT_PLAIN_TEXT) {
    // Each note starts on a line of its own.
    if (storyKind == DOC_STORY_NOTE && printer->printedAny && printer->lastByte != '\n') {
      printer->pending += '\n';
      NotePlainTextEnd(printer);
    }
    return;
  }
  if (storyKind == DOC_STORY_NOTE) {
    // The note's story line names its mark, which is known only once a run brings it. Until then
    // the line waits and the runs collect in `heldRuns`.
    printer->holdingNote = true;
    return;
  }
  PrintStoryLine(printer, std::string());
}

void PrintRun(DocumentPrinter* printer, const DocumentImportBlock& block) {
  if (printer->form == PRINT_PLAIN_TEXT) {
    // Headers and footers are not part of the plain text.
    if (printer->storyKind != DOC_STORY_MAIN && printer->storyKind != DOC_STORY_NOTE) return;
    // A code page set on the printer wins over the one the run's face suggests.
    const char* codePage = printer->codePage != nullptr ? printer->codePage : RunCodePage(block);
    if (strcmp(codePage, printer->pendingCodePage) != 0) {
      // `pending` holds text of one code page at a time, so the old text is converted and written
      // before the new page takes over. Only the pointer is kept, so the name must outlive the
      // pending text.
      WritePending(printer);
      printer->pendingCodePage = codePage;
    }
    AppendRunText(block.textBuffer, static_cast<size_t>(block.charCount), &printer->pending);
    NotePlainTextEnd(printer);
    WriteIfFull(printer);
    return;
  }
  ListRun(block, &printer->run);
  // Formatted before the mark is looked at, so the run that brings the mark is itself among the
  // held runs when they are released.
  FormatListingRun(printer->run, printer->previousHadTabs, printer->holdingNote ? &printer->heldRuns : &printer->pending);
  // Updated for held runs as well, as they reach the listing in the order they arrived.
  printer->previousHadTabs = !printer->run.tabs.empty();
  // A note's mark is the first a run of it carries with a reference.
  if (printer->holdingNote && block.noteMark != nullptr && block.noteMark[0] != 0 && HasNoteReference(block)) {
    // The mark starts with its length: the bytes 2, '1', '2' give "12".
    ReleaseHeldNote(printer, std::string(reinterpret_cast<const char*>(block.noteMark + 1), block.noteMark[0]));
  }
  WriteIfFull(printer);
}

// A note that ended without a run bringing its mark is still printed, with an empty mark.
void PrintStoryEnd(DocumentPrinter* printer) {
  if (printer->holdingNote) ReleaseHeldNote(printer, std::string());
}

bool FinishPrinting(DocumentPrinter* printer) {
  if (printer->form == PRINT_PLAIN_TEXT) {
    // Ends the text with a newline unless it has one; an import that printed nothing stays empty.
    if (printer->printedAny && printer->lastByte != '\n') printer->pending += '\n';
  }
  // Covers a note still held because its story end never came. This must precede the last write,
  // or its runs would be lost.
  if (printer->holdingNote) ReleaseHeldNote(printer, std::string());
  WritePending(printer);
  if (printer->failure != 0) {
    // Hands the first failure to the caller through errno, which later calls may have changed
    // since.
    errno = printer->failure;
    return false;
  }
  return true;
}
