#include "documents/word6/writer/export_fonts.h"

#include <string.h>

#include "hostif/face_scripts.h"

namespace {

void CutName(const char* name, char* out, size_t room) {
  size_t length = strnlen(name, room);
  memcpy(out, name, length);
  out[length] = '\0';
}

}  // namespace

void ResetExportFonts(ExportFontTable* table) {
  memset(table, 0, sizeof *table);
  static const char* const kSeeds[] = {"Times New Roman", "Symbol", "Arial"};
  for (const char* seed : kSeeds) CutName(seed, table->names[table->count++], kMaxFaceLength);
}

int ExportFontIndex(ExportFontTable* table, const char* name) {
  // A face named for its script is Windows's name for the bare face in
  // that character set: it is written as such, as Windows resolves it.
  char full[kMaxFaceLength + 64];
  CutName(name, full, sizeof full - 1);
  uint8_t characterSet = 0;
  if (const FaceScript* script = FaceScriptOfName(full)) {
    full[strlen(full) - strlen(script->suffix)] = '\0';
    characterSet = script->characterSet;
  }
  char cut[kMaxFaceLength + 1];
  CutName(full, cut, kMaxFaceLength);
  for (int i = 0; i < table->count; ++i) {
    if (strcmp(table->names[i], cut) == 0 && table->characterSets[i] == characterSet) return i;
  }
  if (table->count == kMaxExportFonts) return 0;
  memcpy(table->names[table->count], cut, sizeof cut);
  table->characterSets[table->count] = characterSet;
  return table->count++;
}
