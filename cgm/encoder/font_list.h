// The font table that mirrors the metafile's FONT LIST: 39 preset names
// and a 200-byte reserve in the file into which names met during the
// export are written by seeking back.
#pragma once

#include <stdint.h>

#include "cgm/encoder/export_context.h"

// Fills a table of kFontSlots slots with spaces and copies the presets.
void FillFontTable(char* table);
// The FONT LIST element: the table's names, then the zero-filled reserve,
// whose start becomes fontListOffset and fontNamesEnd.
int16_t WriteFontList(ExportContext& context, const char* table);
// The CGM font index of a face name, adding it to the table and the
// reserve when new. Names that do not fit (the reserve, the table, or a
// slot of 40 characters with its terminator) get index 1, the first font.
int16_t FindOrAddFont(ExportContext& context, const char* name, int32_t* index);
