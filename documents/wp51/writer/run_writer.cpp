// DOC_EXPORT_RUN: a run's format changes, then its characters as
// WordPerfect codes.
#include "documents/wp51/format/wp_charset.h"
#include "documents/wp51/writer/templates.h"
#include "documents/wp51/writer/writer_state.h"

namespace {

// Turns a run into format codes followed by its text, one host character at a time. WriteWpRun has
// the changed formats written first, then hands each byte to PutCharacter, which puts a template,
// a note or a character code. Two flags in the writer state outlive a run: whether a first-line
// indent is still due, and whether an open note still lacks its number.
void PutExtendedCharacter(WpWriterState* w, uint8_t ansi) {
  WpChar wp = WpCharForAnsi(ansi);
  PutWpByte(w, 0xC0);
  PutWpByte(w, wp.character);
  PutWpByte(w, wp.charset);
  PutWpByte(w, 0xC0);
}

void PutCharacter(WpWriterState* w, const DocumentExportBlock* block, uint8_t c) {
  switch (c) {
    case DOC_TXT_PAGE_NUMBER:
      PutWpBytes(w, kWpPageNumberTemplate, sizeof(kWpPageNumberTemplate));
      return;
    case DOC_TXT_NOTE_REF_IN_NOTE:
      // Puts no byte into the text here: it marks the note as numbered and may patch a custom mark
      // into its number areas.
      EmitWpNoteNumberInNote(w, block);
      return;
    case DOC_TXT_NOTE_REF:
      if (!w->inNote) EmitWpNote(w, block->noteMark);
      return;
    case DOC_TXT_TAB:
      PutWpBytes(w, kWpTabCode, sizeof(kWpTabCode));
      return;
    case DOC_TXT_COLUMN_BREAK:
      PutWpByte(w, 0x0C);
      PutWpBytes(w, kWpColumnBreakTemplate, sizeof(kWpColumnBreakTemplate));
      return;
    case DOC_TXT_PAGE_BREAK:
      PutWpByte(w, 0x0C);
      return;
    case DOC_TXT_PARAGRAPH_END:
      // Only a paragraph end makes an indent due; a line break writes the same 0x0A without it.
      w->firstLineIndentPending = 1;
      PutWpByte(w, 0x0A);
      return;
    case DOC_TXT_LINE_BREAK:
      PutWpByte(w, 0x0A);
      return;
    case DOC_TXT_TIME:
      PutWpBytes(w, kWpTimeTemplate, sizeof(kWpTimeTemplate));
      return;
    default:
      break;
  }
  if (c >= DOC_TXT_DATE_FIRST && c <= DOC_TXT_DATE_LAST) {
    PutWpBytes(w, kWpDateTemplate, sizeof(kWpDateTemplate));
  } else if (c >= 32) {
    // The paragraph now has text, so later runs write no indent. Tabs and breaks returned earlier
    // and leave the flag alone.
    w->firstLineIndentPending = 0;
    if (c < 128) {
      PutWpByte(w, c);
    } else {
      PutExtendedCharacter(w, c);
    }
  }
  // Pictures (4), 6, 31 and the other control codes have no WordPerfect form here.
}

// EmitWpFormatChanges reads through these pointers unchecked. fontFamilyRef is not required, since
// EmitFont takes null as no family.
bool HasFormats(const DocumentExportBlock* block) {
  return block->charFlagsRef != nullptr && block->fontSizeRef != nullptr && block->colorIndexRef != nullptr &&
         block->alignmentRef != nullptr && block->paragraphRef != nullptr && block->tabsRef != nullptr;
}

}  // namespace

void WriteWpRun(WpWriterState* w, const DocumentExportBlock* block) {
  // After a failure nothing more is written, format codes included.
  if (w->errorRef != nullptr && *w->errorRef != 0) return;
  if (HasFormats(block)) EmitWpFormatChanges(w, block);
  // After the format codes, so they apply to the number, and before the text test, so a run
  // without text still writes it.
  if (w->inNote && w->inNoteNumberPending) {
    PutWpByte(w, 0x8D);
    w->inNoteNumberPending = 0;
  }
  if (block->textRef == nullptr || block->textLengthRef == nullptr) return;
  int32_t length = *block->textLengthRef;
  if (length > kWpMaxRunText) length = kWpMaxRunText;
  for (int32_t i = 0; i < length; ++i) {
    // Checked again for each character, since a flush or a note can fail in mid-run.
    if (w->errorRef != nullptr && *w->errorRef != 0) return;
    PutCharacter(w, block, static_cast<uint8_t>(block->textRef[i]));
  }
}
