// Opening a WordPerfect 5.1 document for import, choosing its stories and
// releasing it: the requests of the import protocol other than reading runs.
#pragma once

#include <stdint.h>

#include "documents/wp51/entry/packed_blocks.h"
#include "documents/wp51/reader/reader_state.h"

// Whether the 16 bytes at the start of a file are the prefix of a
// WordPerfect 5.1 document that is not encrypted (the text offset at 4 is
// not compared).
bool IsWpPrefix(const uint8_t* prefix);

void OpenWpDocument(WpImportView* view);
void OpenWpHeaderFooter(WpImportView* view);
void StartWpMainText(WpImportView* view);
void OpenNextWpNote(WpImportView* view);
void RewindWpDocument(WpImportView* view);
// Reading goes on with the B part of the header or footer being read.
void StartNextWpStoryPart(WpReaderState* s, WpImportView* view);
void CloseWpDocument();
// DOC_IMPORT_CLOSE: a message tells how many characters the host could not
// be given, then the document is released.
void FinishWpImport();

// Reads the index blocks from the current position: font-name pool and
// font descriptors. False when the index cannot be read whole.
bool ReadWpIndexPackets(WpReaderState* s);
// The text scan at open: page setup and the header and footer stories.
void ScanWpDocument(WpReaderState* s);

// The font of a story's start, and the block's font fields from the
// reader's current font.
void SetWpDefaultFont(WpReaderState* s);
void WpFontToHost(const WpReaderState* s, WpImportView* view);
void SetWpParagraphDefaults(WpReaderState* s, WpImportView* view);
