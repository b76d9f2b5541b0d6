// The font table: from byte 2, entries of a length byte n (the entry's
// length minus 1), the family, two bytes of weight, the character set, the
// alternative name's offset and the NUL-terminated name.
#include <string.h>

#include "documents/word6/properties/property_engine.h"
#include "documents/word6/properties/record_io.h"
#include "documents/support/fixed_block.h"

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
    at += bytes[at] + 1;
  }
  return true;
}

const FontEntry& FontAt(const PropertyEngine& engine, uint32_t index) {
  static const FontEntry kNoFont{};
  return index < kFontCount ? engine.fonts[index] : kNoFont;
}
