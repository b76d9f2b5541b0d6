// One run of the host's text written into the document: its paragraph and
// character entries, its special characters and its text.
#pragma once

#include <stdint.h>

#include "documents/word6/writer/word_writer.h"

// Writes the current copy's run at `cp`. false when the export stopped.
bool EmitRun(WordWriter* writer);

// The paragraph entry (when a paragraph is pending) and the character entry
// of a run that starts at `cp`, from the current copy.
bool EmitRunFormats(WordWriter* writer);

// A paragraph mark (13) with the current formats, as the stories' fixed
// empty paragraphs and the closing marks are written.
bool EmitEmptyParagraph(WordWriter* writer);

// One character 13 after a character entry with the current formats; the
// paragraph that follows is pending.
bool EmitParagraphMark(WordWriter* writer);

// The formats a story's fixed paragraphs carry: alignment, indents and
// spacing, size and colour back to 0.
void ForgetLastFormats(ExportRecordCopy* copy);
