// DOC_IMPORT_READ_RUN: the document text turned into the host's runs.
#pragma once

#include <stdint.h>

#include "documents/wp51/entry/packed_blocks.h"
#include "documents/wp51/reader/codes.h"
#include "documents/wp51/reader/reader_state.h"

inline constexpr int32_t kWpMaxRun = 250;

// The run being filled in the host's text buffer.
struct WpRun {
  char* text;
  int32_t count;
};

// Adds a character; nothing once the run holds kWpMaxRun.
void PutWpChar(WpRun* run, uint8_t c);

// A paragraph end (a hard return, or the end of a table): what the
// paragraph changed of tabs and indents comes back.
void EndWpParagraph(WpReaderState* s, WpImportView* view, WpRun* run);

// Fills the host's buffer with the next run of the current story and
// returns its length; 0, with the selector -1, at the story's end.
int32_t ReadWpRun(WpImportView* view);

// The code just read; each returns true when the run ends after it.
bool HandleWpFixedCode(WpReaderState* s, WpImportView* view, uint8_t code, WpRun* run);
bool HandleWpGroup(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run);
bool HandleWpNoteGroup(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run);
void ApplyWpNoteOptions(WpReaderState* s, const WpGroup& group);
bool HandleWpParagraphIndent(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run);

// The attribute's flag (0 for the size attributes and those without one).
int32_t WpAttributeFlag(uint8_t attribute);
// The flags a font group's attribute byte adds.
int32_t WpFontAttributesToFlags(uint8_t attributes);
