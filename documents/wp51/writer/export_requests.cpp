// The export requests: the document's start with its setup groups, the
// header and footer groups, the main text, the finish and the release.
#include <string.h>

#include "common/byteorder.h"
#include "documents/support/support.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/writer/writer.h"
#include "documents/wp51/writer/writer_state.h"

WpWriterState* gWpWriter = nullptr;

namespace {

constexpr int32_t kHeaderFixedPart = 18;

const uint8_t kWpFilePrefix[76] = {
    0xFF, 'W',  'P',  'C',  0x4C, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00,  // index block: 5 entries, 50 bytes
    0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,  // packet 6: 8 bytes at 66
    0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x4A, 0x00, 0x00, 0x00,  // packet 8: 2 bytes at 74
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // two empty entries
    0x08, 0x00, 0x7C, 0x00, 0x78, 0x00, 0x00, 0x00,              // packet 6's data
    0x00, 0x00,                                                  // packet 8's data
};

// A header or footer kind: its group's subfunction and occurrence. Kinds
// are paired with occurrences as the reader pairs them (1 even pages, 2 odd
// pages, 3 every page), so a round trip keeps them apart; even pages are
// written with the format's bit for them (4), which other readers know.
struct StoryCode {
  uint8_t sub;
  uint8_t occurrence;
};

bool StoryCodeFor(int16_t kind, StoryCode* code) {
  static const StoryCode kCodes[6] = {{1, 4}, {0, 2}, {0, 1}, {3, 4}, {2, 2}, {2, 1}};
  if (kind < DOC_STORY_HEADER_FIRST || kind > DOC_STORY_FOOTER_LAST) return false;
  *code = kCodes[kind - 1];
  return true;
}

int32_t TextWidth(const DocumentExportBlock* block) {
  if (block->geometryValid != 1 || block->resolutionH <= 0) return kWpDefaultTextWidth;
  int64_t width = static_cast<int64_t>(block->pageRect[2]) - block->pageRect[0];
  int64_t units = (width * 1200 + block->resolutionH / 2) / block->resolutionH;
  if (units <= 0 || units > 0xFFFF) return kWpDefaultTextWidth;
  return static_cast<int32_t>(units);
}

void PutColumns(WpWriterState* w, const DocumentExportBlock* block) {
  int32_t n = block->columnCountOut;
  if (n <= 1) return;
  if (n > kWpMaxColumnsOut) n = kWpMaxColumnsOut;
  int32_t gap = FixedToWpPosition(block->columnGap);
  int32_t width = w->textWidth - w->baseLeft - w->baseRight;
  if (width < 0) width = 0;
  int32_t column = (width - (n - 1) * gap) / n;
  if (column < 0) {  // gaps wider than the page: the columns share it without them
    gap = 0;
    column = width / n;
  }
  uint8_t body[194] = {};
  body[97] = static_cast<uint8_t>(n);
  for (int32_t k = 0; k < n; ++k) {
    int32_t left = w->baseLeft + k * (column + gap);
    PutLE16(body + 98 + 4 * k, static_cast<uint32_t>(left));
    PutLE16(body + 100 + 4 * k, static_cast<uint32_t>(left + column));
  }
  PutWpGroup(w, 0xD2, 1, body, sizeof(body));
  w->columnMode = 1;
}

void StartWpDocument(DocumentExportBlock* block) {
  FreeWpWriter();  // a start without a release before it starts afresh
  WpWriterState* w = static_cast<WpWriterState*>(AllocLocked(sizeof(WpWriterState)));
  if (w != nullptr) {
    gWpWriter = w;
    w->out = static_cast<uint8_t*>(AllocLocked(kWpOutBytes));
    w->work = static_cast<uint8_t*>(AllocLocked(kWpWriterWorkBytes));
    w->notes = static_cast<WpOutNote*>(AllocLocked(sizeof(WpOutNote) * kWpNoteTableGrowth));
  }
  if (w == nullptr || w->out == nullptr || w->work == nullptr || w->notes == nullptr) {
    FreeWpWriter();
    if (block->errorRef != nullptr) *block->errorRef = NoMemoryError();
    return;
  }
  w->errorRef = block->errorRef;
  w->file = block->outputFileRef != nullptr ? static_cast<uint16_t>(*block->outputFileRef) : 0xFFFF;
  w->noteCapacity = kWpNoteTableGrowth;
  w->nextNote = -1;
  w->notesStart = -1;
  w->lineHeight = -1;
  w->fontCode = -1;
  w->fontSize = 12;
  w->firstLineIndentPending = 1;
  ResetWpAttributeState(w);

  PutWpBytes(w, kWpFilePrefix, sizeof(kWpFilePrefix));
  uint8_t margins[8] = {};
  PutLE16(margins + 4, static_cast<uint32_t>(FixedToWpPosition(block->marginTop)));
  PutLE16(margins + 6, static_cast<uint32_t>(FixedToWpPosition(block->marginBottom)));
  PutWpGroup(w, 0xD0, 5, margins, sizeof(margins));

  w->baseLeft = FixedToWpPosition(block->marginLeft);
  w->baseRight = FixedToWpPosition(block->marginRight);
  w->textWidth = TextWidth(block);
  PutColumns(w, block);
  EmitWpMargins(w, w->baseLeft, w->baseRight);

  // Numbers start at 1: one below would be written as a 16-bit number near
  // 65535 and read back as the largest the host takes.
  uint8_t page[6] = {};
  PutLE16(page + 2, static_cast<uint16_t>(block->firstPageNumber < 1 ? 1 : block->firstPageNumber));
  PutWpGroup(w, 0xD3, 4, page, sizeof(page));
  if (block->firstNoteNumber > 1) {
    uint8_t note[4] = {};
    PutLE16(note + 2, static_cast<uint16_t>(block->firstNoteNumber - 1));
    PutWpGroup(w, 0xD3, 2, note, sizeof(note));
  }
}

// Every story starts from a known state: codes inside a header, footer or
// note group hold in that group only, and a reader starts each story from
// its defaults, so the next run writes all its formats afresh (tabs, spacing
// and line height included, even when the last story ended with the same).
void ForgetFormats(WpWriterState* w) {
  ResetWpAttributeState(w);
  w->fontCode = -1;
  w->fontSize = -1;
  w->tabsWritten = 0;
  w->spacingFraction = -1;
  w->spacingInteger = -1;
  w->lineHeight = -1;
  w->firstLineIndentPending = 1;
}

void StartWpHeaderFooter(WpWriterState* w, DocumentExportBlock* block) {
  StoryCode code;
  if (!StoryCodeFor(block->storyKind, &code)) return;
  // Note texts are written ahead and the main text is written over them:
  // a header or footer group after a note would be overwritten and lost.
  if (w->noteCount > 0) {
    SetWpWriteError(w, DOC_ERR_BAD_FILE);
    return;
  }
  EndOpenWpStory(w);
  FlushWpOutput(w);
  w->storyGroupStart = w->position;
  w->storySub = code.sub;
  w->storyKind = block->storyKind;
  PutWpByte(w, 0xD5);
  PutWpByte(w, code.sub);
  PutWpU16(w, 0);
  uint8_t fixed[kHeaderFixedPart] = {};
  fixed[7] = code.occurrence;
  PutWpBytes(w, fixed, sizeof(fixed));
  ForgetFormats(w);
}

// The group closes with the subfunction it began with, whatever kind the
// end request names.
void EndWpHeaderFooter(WpWriterState* w) {
  if (w->storyGroupStart <= 0) return;
  FlushWpOutput(w);
  const bool header = w->storyKind <= DOC_STORY_HEADER_LAST;
  uint16_t length = WpGroupLength(w, w->storyGroupStart, header ? "header" : "footer", w->storyKind);
  uint8_t head[4] = {0xD5, w->storySub};
  PutLE16(head + 2, length);
  PatchWpOutput(w, w->storyGroupStart, head, sizeof(head));
  PutWpU16(w, length);
  PutWpByte(w, w->storySub);
  PutWpByte(w, 0xD5);
  w->storyGroupStart = 0;
}

void BeginWpMainText(WpWriterState* w) {
  EndOpenWpStory(w);
  if (w->noteCount > 0 && w->noteTexts == nullptr && !ReadBackWpNotes(w)) return;
  if (w->columnMode) PutWpByte(w, 0x87);
  ForgetFormats(w);
}

void FinishWpDocument(WpWriterState* w) {
  EndOpenWpStory(w);
  EmitRemainingWpNotes(w);
  FlushWpOutput(w);
  WriteWpFontList(w);
}

}  // namespace

void EndOpenWpStory(WpWriterState* w) {
  EndWpHeaderFooter(w);
  EndWpNote(w);
}

void FreeWpWriter() {
  WpWriterState* w = gWpWriter;
  if (w == nullptr) return;
  if (w->out != nullptr) FlushWpOutput(w);
  FreeLocked(&w->out);
  FreeLocked(&w->work);
  FreeLocked(&w->notes);
  FreeLocked(&w->noteTexts);
  FreeLocked(&w->fonts);
  FreeLocked(&gWpWriter);
}

void DispatchWpExport(DocumentExportBlock* block) {
  int32_t selector = block->selector;
  if (selector == DOC_EXPORT_START) {
    StartWpDocument(block);
    return;
  }
  if (selector == DOC_EXPORT_CLOSE) {
    block->selector = DOC_SELECTOR_DONE;
    return;
  }
  WpWriterState* w = gWpWriter;
  if (w == nullptr) {
    // No document was started (or its start failed): nothing to write to.
    if (selector >= DOC_EXPORT_HEADER_FOOTER_FIRST && selector <= DOC_EXPORT_FINISH && block->errorRef != nullptr &&
        *block->errorRef == 0) {
      *block->errorRef = NoMemoryError();
    }
    return;
  }
  w->errorRef = block->errorRef;
  if (selector >= DOC_EXPORT_HEADER_FOOTER_FIRST && selector <= DOC_EXPORT_HEADER_FOOTER_LAST) {
    StartWpHeaderFooter(w, block);
    block->selector = DOC_SELECTOR_DONE;
  } else if (selector == DOC_EXPORT_NOTE) {
    // A story the host never ended ends here, or its bytes would be lost;
    // ended from here, the notes need not reach back into the requests.
    EndOpenWpStory(w);
    StartWpNote(w, block);
    ForgetFormats(w);
    block->selector = DOC_SELECTOR_DONE;
  } else if (selector == DOC_EXPORT_MAIN_TEXT) {
    BeginWpMainText(w);
    block->selector = DOC_SELECTOR_DONE;
  } else if (selector == DOC_EXPORT_RUN) {
    WriteWpRun(w, block);
  } else if (selector >= DOC_EXPORT_HEADER_FOOTER_END_FIRST && selector <= DOC_EXPORT_HEADER_FOOTER_END_LAST) {
    EndWpHeaderFooter(w);
  } else if (selector == DOC_EXPORT_NOTE_END) {
    EndWpNote(w);
  } else if (selector == DOC_EXPORT_FINISH) {
    FinishWpDocument(w);
  } else if (selector == DOC_EXPORT_FREE) {
    FreeWpWriter();
  }
}
