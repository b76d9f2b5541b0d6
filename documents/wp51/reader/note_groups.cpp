// Footnotes and endnotes met in the main text, the note options that number
// them, and the paragraph indent group whose text lies inside it.
#include <string.h>

#include "documents/support/support.h"
#include "documents/wp51/format/wp_memory.h"
#include "documents/wp51/reader/read_window.h"
#include "documents/wp51/reader/text_loop.h"

namespace {

constexpr int32_t kNumberArea = 20;
constexpr int32_t kMarkArea = 96;     // data offset of the mark's number text
constexpr int32_t kInNoteArea = 116;  // and of the number inside the note

int32_t NoteAttributeToFlags(uint8_t attribute) {
  return attribute >= 5 && attribute <= 15 ? WpAttributeFlag(attribute) : 0;
}

// One 20-byte number area: attributes (0xC3 a 0xC3) and characters up to
// its first 0. Characters go to `number` (at most kWpNumberChars); returns
// the attributes, and whether a character or an in-note number code stood there.
int32_t ReadNumberArea(const WpReaderState* s, int32_t at, uint8_t* length, char* number, bool* hasText) {
  int32_t flags = 0;
  for (int32_t i = 0; i < kNumberArea;) {
    uint8_t c = WorkByte(s, at + i);
    if (c == 0) break;
    if (c == 0xC3) {
      flags |= NoteAttributeToFlags(WorkByte(s, at + i + 1));
      i += 3;
      continue;
    }
    if (c == 0x8D || (c >= 0x20 && c <= 0x7F)) *hasText = true;
    if (c >= 0x20 && c <= 0x7F && number != nullptr && *length < kWpNumberChars) number[(*length)++] = static_cast<char>(c);
    ++i;
  }
  return flags;
}

}  // namespace

void ApplyWpNoteOptions(WpReaderState* s, const WpGroup& group) {
  ReadWpGroupData(s, group);
  WpNoteOptions& options = s->noteOptions;
  memset(&options, 0, sizeof(options));
  options.present = 1;
  bool markText = false;
  options.numberFlags = ReadNumberArea(s, kMarkArea, &options.numberLength, options.number, &markText);
  bool inNoteText = false;
  uint8_t ignored = 0;
  options.inNoteFlags = ReadNumberArea(s, kInNoteArea, &ignored, nullptr, &inNoteText);
  options.hasNumberText = inNoteText ? 1 : 0;
}

bool HandleWpNoteGroup(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run) {
  if (!s->inMainText) return false;
  if (!GrowWpTable(&s->notes, &s->noteCapacity, s->noteCount, kWpNoteGrowth)) {
    view->errorCode = NoMemoryError();
    return true;
  }
  WpNoteEntry& note = s->notes[s->noteCount];
  memset(&note, 0, sizeof(note));
  note.textEnd = group.end - kWpGroupTail;
  if (group.sub == 0) {
    ReadWpBytes(s, 4);
    SkipWpBytes(s, 2 * WorkByte(s, 3) + 11);
    note.textStart = s->position;
  } else {
    note.textStart = group.dataStart + 7;
  }
  if (note.textStart > note.textEnd) note.textStart = note.textEnd;  // a group too short for its text

  s->savedFlags = view->charFlags;
  s->flagsRestorePending = 1;
  view->charFlags |= DOC_CHAR_SUPERSCRIPT;
  note.charFlags = static_cast<int16_t>(view->charFlags);
  PutWpChar(run, DOC_TXT_NOTE_REF);
  const WpNoteOptions& options = s->noteOptions;
  note.hasOptions = options.present;
  note.hasNumberText = options.hasNumberText;
  if (options.numberLength > 0) {
    view->charFlags = options.numberFlags;
    note.charFlags = static_cast<int16_t>(options.inNoteFlags);
    note.numberLength = options.numberLength;
    memcpy(note.number, options.number, options.numberLength);
  }
  if (view->noteMark != nullptr) {
    view->noteMark[0] = options.numberLength;
    memcpy(view->noteMark + 1, options.number, options.numberLength);
  }
  ++s->noteCount;
  return true;
}

// A box's text (a caption or a text box) lies inside its group. No other
// reader shows it, so it is kept here, as a paragraph of its own that takes
// the indents of the paragraph it stands in: the box's own position on the
// page is no indent. True when the run ends before the box's text.
bool HandleWpParagraphIndent(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run) {
  constexpr int32_t kFixedPart = 117;
  ReadWpBytes(s, kFixedPart);
  uint16_t extra = WorkU16(s, 115);
  if (extra + kFixedPart + kWpGroupTail == group.length) return false;  // no text inside
  SkipWpBytes(s, extra);
  int32_t textEnd = group.end - kWpGroupTail;
  if (s->position > textEnd) return false;  // its parts do not fit its length
  s->indentGroupEnd = textEnd;
  if (s->atParagraphStart) return false;
  EndWpParagraph(s, view, run);
  return true;
}
