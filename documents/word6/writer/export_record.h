// The writer's copy of one Export call. The host's block holds pointers to
// its current values; the writer keeps the values themselves, so a call
// buffered before the main text can be replayed when the file is laid out.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"

// A run holds at most this many characters; a longer host length is cut.
inline constexpr int32_t kMaxRunText = 256;
// Room for the text of one run: the host's characters and the marks that
// may stand in for note references.
inline constexpr int kRunTextSlot = 300;
// The longest note mark the copy keeps (a length byte and 31 characters).
inline constexpr int kMaxNoteMark = 31;
// Face names are kept as the host gives them, up to this many characters.
inline constexpr int kFaceNameSlot = 260;
// Character flag bits 0 to 14 are carried; higher bits mean nothing here.
inline constexpr uint32_t kCarriedCharFlags = 0x7FFF;

struct ExportRecordCopy {
  int32_t selector;
  int32_t textLength;  // 0 .. kMaxRunText (the run may grow while it is written)
  uint8_t text[kRunTextSlot];
  uint32_t charFlags;                   // DOC_CHAR_* bits 0 to 14
  int16_t fontSize;                     // quarter points
  char faceName[kFaceNameSlot];         // NUL-terminated
  uint8_t colorIndex;                   // DOC_COLOR_*
  int32_t alignment;                    // DOC_ALIGN_*
  ParagraphRecord paragraph;
  TabEntry tabs[kDocTabCount];
  int16_t storyKind;
  int32_t noteRefPosition;
  uint8_t noteMark[1 + kMaxNoteMark];  // length byte (0 = automatic) and characters
  int32_t marginTop, marginBottom, marginLeft, marginRight, columnGap;
};

// The copy every story starts from: black text, no flags, an empty tab list.
void ResetExportRecordCopy(ExportRecordCopy* copy);

// Copies the call into `copy`. The run's values (text, formats, paragraph,
// tabs) are taken only for DOC_EXPORT_RUN, and a null pointer keeps what
// the copy held. Host lengths are cut to their slots; a colour index
// outside the table is black.
void CopyExportBlock(const DocumentExportBlock& block, ExportRecordCopy* copy);

// Whether the copy's DOC_CHAR_* bit is set.
inline bool HasCharFlag(const ExportRecordCopy& copy, uint32_t bit) { return (copy.charFlags & bit) != 0; }
