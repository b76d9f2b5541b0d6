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

uint8_t FaceCharacterSet(const char* name) {
  static const struct {
    const char* suffix;
    uint8_t characterSet;
  } kScripts[] = {{" CE", 238}, {" Cyr", 204}, {" Greek", 161}, {" Tur", 162}, {" Baltic", 186}};
  const size_t length = strlen(name);
  for (const auto& script : kScripts) {
    const size_t n = strlen(script.suffix);
    if (length > n && strcmp(name + length - n, script.suffix) == 0) return script.characterSet;
  }
  return 0;
}
