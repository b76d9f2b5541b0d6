// The font table: from byte 2, entries of a length byte n (the entry's
// length minus 1), the family, two bytes of weight, the character set, the
// alternative name's offset and the NUL-terminated name.
#include <string.h>

#include "documents/word6/properties/property_engine.h"
#include "documents/word6/properties/record_io.h"
#include "documents/support/fixed_block.h"
#include "hostif/face_scripts.h"

namespace {

// A face in another script reaches the host by the name Windows gives that
// form ("Roboto" in Cyrillic is "Roboto Cyr"), its face cut so that the
// suffix fits; a name that says its script already stays as it is.
void AddScriptSuffix(uint8_t characterSet, FontEntry* font) {
  const FaceScript* script = FaceScriptOfCharacterSet(characterSet);
  if (script == nullptr || FaceScriptOfName(font->name) != nullptr) return;
  const size_t room = sizeof font->name - 1 - strlen(script->suffix);
  if (strlen(font->name) > room) font->name[room] = '\0';
  strcat(font->name, script->suffix);
}

}  // namespace

bool LoadFontTable(PropertyEngine& engine, int32_t offset, int32_t length) {
  memset(engine.fonts, 0, sizeof engine.fonts);
  if (length <= 0) return true;
  FixedBlock<uint8_t> table;
  if (!table.Allocate(static_cast<uint32_t>(length))) return false;
  if (!ReadWhole(engine.file, offset, table.get(), length)) return false;
  const uint8_t* bytes = table.get();
  int32_t at = 2;
  for (int index = 0; index < kFontCount && at < length; ++index) {
    int32_t entryEnd = at + bytes[at] + 1;
    if (entryEnd > length) entryEnd = length;
    FontEntry& font = engine.fonts[index];
    if (at + 1 < entryEnd) font.family = bytes[at + 1] & 0xF0;
    int32_t name = at + 6;
    int copied = 0;
    while (name + copied < entryEnd && copied < 31 && bytes[name + copied] != 0) {
      font.name[copied] = static_cast<char>(bytes[name + copied]);
      ++copied;
    }
    font.name[copied] = '\0';
    if (at + 4 < entryEnd) AddScriptSuffix(bytes[at + 4], &font);
    at += bytes[at] + 1;
  }
  return true;
}

const FontEntry& FontAt(const PropertyEngine& engine, uint32_t index) {
  static const FontEntry kNoFont{};
  return index < kFontCount ? engine.fonts[index] : kNoFont;
}
