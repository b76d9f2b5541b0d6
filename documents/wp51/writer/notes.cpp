// Footnotes: written ahead as they arrive, read back when the main text
// begins, and copied in where each reference comes, with their number.
#include <string.h>

#include "common/byteorder.h"
#include "documents/support/support.h"
#include "documents/wp51/format/wp_memory.h"
#include "documents/wp51/writer/writer_state.h"

namespace {

constexpr int32_t kOptionsDataBytes = 156;
constexpr int32_t kNoteHeadZeros = 15;
// Superscript on, the in-note number, superscript off.
const uint8_t kAutomaticNumber[7] = {0xC3, 0x05, 0xC3, 0x8D, 0xC4, 0x05, 0xC4};

struct MarkAttribute {
  int32_t slot;
  uint8_t attribute;
};

// The attributes a custom mark carries, in the order they are written.
const MarkAttribute kMarkAttributes[] = {
    {WP_ATTR_SUPERSCRIPT, 5}, {WP_ATTR_BOLD, 12},      {WP_ATTR_ITALIC, 8},     {WP_ATTR_SUBSCRIPT, 6},
    {WP_ATTR_UNDERLINE, 14},  {WP_ATTR_STRIKEOUT, 13}, {WP_ATTR_DOUBLE_UNDERLINE, 11},
    {WP_ATTR_SMALL_CAPS, 15}, {WP_ATTR_OUTLINE, 7},    {WP_ATTR_SHADOW, 9},
};

// A custom mark in one 20-byte area: the attribute codes that are on, then
// as many of the mark's characters as still fit.
void FillMarkArea(const WpWriterState* w, const uint8_t* mark, uint8_t* area) {
  memset(area, 0, kWpNumberAreaBytes);
  int32_t length = mark[0] < kWpNumberAreaBytes ? mark[0] : kWpNumberAreaBytes;
  int32_t used = 0;
  for (const MarkAttribute& a : kMarkAttributes) {
    if (!w->attributes[a.slot]) continue;
    if (a.slot == WP_ATTR_SUPERSCRIPT && length >= 18) continue;
    if (kWpNumberAreaBytes - used < 3) break;
    area[used++] = 0xC3;
    area[used++] = a.attribute;
    area[used++] = 0xC3;
  }
  for (int32_t i = 0; i < length && used < kWpNumberAreaBytes; ++i) area[used++] = mark[1 + i];
}

bool IsCustomMark(const uint8_t* mark) { return mark != nullptr && mark[0] > 0; }

}  // namespace

void StartWpNote(WpWriterState* w, DocumentExportBlock*) {
  FlushWpOutput(w);
  if (!GrowWpTable(&w->notes, &w->noteCapacity, w->noteCount, kWpNoteTableGrowth)) {
    SetWpWriteError(w, NoMemoryError());
    return;
  }
  if (w->noteCount == 0) w->notesStart = w->position;
  WpOutNote& note = w->notes[w->noteCount++];
  note.start = w->position - w->notesStart;
  note.inNoteNumber = 0;
  w->numberAreaPosition = w->position + kWpNumberAreaOffset;

  uint8_t options[kOptionsDataBytes] = {};
  options[84] = '0';
  memcpy(options + 96, kAutomaticNumber, sizeof(kAutomaticNumber));
  memcpy(options + 116, kAutomaticNumber, sizeof(kAutomaticNumber));
  PutWpGroup(w, 0xD2, 3, options, sizeof(options));

  w->noteGroupStart = w->position;
  PutWpByte(w, 0xD6);
  PutWpByte(w, 0);
  PutWpU16(w, 0);  // the length comes at the note's end
  for (int32_t i = 0; i < kNoteHeadZeros; ++i) PutWpByte(w, 0);
  // The note's formats are written afresh by its first run (the request's
  // dispatch forgets them, as for every story).
  w->inNoteNumberPending = 1;
  w->inNote = 1;
}

void EndWpNote(WpWriterState* w) {
  if (!w->inNote) return;
  FlushWpOutput(w);
  uint16_t length = WpGroupLength(w, w->noteGroupStart, "note", w->noteCount);
  uint8_t head[4] = {0xD6, 0};
  PutLE16(head + 2, length);
  PatchWpOutput(w, w->noteGroupStart, head, sizeof(head));
  PutWpU16(w, length);
  PutWpByte(w, 0);
  PutWpByte(w, 0xD6);
  w->notes[w->noteCount - 1].end = w->position - w->notesStart;
  w->inNote = 0;
}

bool ReadBackWpNotes(WpWriterState* w) {
  FlushWpOutput(w);
  int32_t length = w->notes[w->noteCount - 1].end;
  w->noteTexts = static_cast<uint8_t*>(AllocLocked(static_cast<uint32_t>(length > 0 ? length : 1)));
  if (w->noteTexts == nullptr) {
    SetWpWriteError(w, NoMemoryError());
    return false;
  }
  int32_t count = length;
  if (FileSeekSet(w->file, w->notesStart) != 0 || FileRead(w->file, &count, w->noteTexts) != 0 ||
      count != length || FileSeekSet(w->file, w->notesStart) != 0) {
    SetWpWriteError(w, DOC_ERR_BAD_FILE);
    return false;
  }
  w->noteTextsLength = length;
  w->position = w->notesStart;
  w->nextNote = 0;
  return true;
}

void EmitWpNote(WpWriterState* w, const uint8_t* mark) {
  // A reference beyond the last note has nothing to bring in.
  if (w->noteTexts == nullptr || w->nextNote < 0 || w->nextNote >= w->noteCount) return;
  const WpOutNote& note = w->notes[w->nextNote++];
  if (note.start < 0 || note.end > w->noteTextsLength || note.end - note.start < kWpNumberAreaOffset + 40) return;
  uint8_t* bytes = w->noteTexts + note.start;
  uint8_t* area = bytes + kWpNumberAreaOffset;
  if (IsCustomMark(mark)) {
    FillMarkArea(w, mark, area);
    if (!note.inNoteNumber) memset(area + kWpNumberAreaBytes, 0, kWpNumberAreaBytes);
  } else if (!note.inNoteNumber) {
    memset(area, 0, 2 * kWpNumberAreaBytes);
    memcpy(area, kAutomaticNumber, sizeof(kAutomaticNumber));
  }
  PutWpBytes(w, bytes, note.end - note.start);
}

void EmitWpNoteNumberInNote(WpWriterState* w, const DocumentExportBlock* block) {
  if (!w->inNote) return;
  w->notes[w->noteCount - 1].inNoteNumber = 1;
  if (!IsCustomMark(block->noteMark)) return;
  uint8_t areas[2 * kWpNumberAreaBytes];
  FillMarkArea(w, block->noteMark, areas);
  memcpy(areas + kWpNumberAreaBytes, areas, kWpNumberAreaBytes);
  PatchWpOutput(w, w->numberAreaPosition, areas, sizeof(areas));
}

void EmitRemainingWpNotes(WpWriterState* w) {
  while (w->noteTexts != nullptr && w->nextNote >= 0 && w->nextNote < w->noteCount) EmitWpNote(w, nullptr);
}
