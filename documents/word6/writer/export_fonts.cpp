#include "documents/word6/writer/export_fonts.h"

#include <string.h>

namespace {

void CutName(const char* name, char* out) {
  size_t length = strnlen(name, kMaxFaceLength);
  memcpy(out, name, length);
  out[length] = '\0';
}

}  // namespace

void ResetExportFonts(ExportFontTable* table) {
  memset(table, 0, sizeof *table);
  static const char* const kSeeds[] = {"Times New Roman", "Symbol", "Arial"};
  for (const char* seed : kSeeds) CutName(seed, table->names[table->count++]);
}

int ExportFontIndex(ExportFontTable* table, const char* name) {
  char cut[kMaxFaceLength + 1];
  CutName(name, cut);
  for (int i = 0; i < table->count; ++i) {
    if (strcmp(table->names[i], cut) == 0) return i;
  }
  if (table->count == kMaxExportFonts) return 0;
  memcpy(table->names[table->count], cut, sizeof cut);
  return table->count++;
}
