// The whole Word 6 file written at the end of an export: file header,
// text, section properties, property pages and the tables behind them.
#pragma once

#include "documents/word6/writer/word_writer.h"

// Lays out the buffered stories and writes the file to the host's output
// handle. On a failure the export stops with DOC_ERR_NO_MEMORY or
// DOC_ERR_BAD_FILE behind errorRef.
void WriteWordDocument(WordWriter* writer);
