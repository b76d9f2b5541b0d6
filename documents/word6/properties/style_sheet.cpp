// The style sheet: a header, then one description per style slot, each a
// u16 length and its bytes (length 0: an empty slot). A style is kept at the
// index of its own slot; every offset is checked against the sheet.
#include <string.h>

#include "common/byteorder.h"
#include "documents/word6/properties/property_engine.h"
#include "documents/word6/properties/record_io.h"

namespace {

// The first even offset at or after `offset`, counted from `start`.
int32_t EvenFrom(int32_t start, int32_t offset) { return start + (((offset - start) + 1) & ~1); }

// A UPX at `at` (offset in the sheet): its length word and bytes, both within
// `end`. Returns the offset behind it, or -1 when it does not fit.
int32_t ReadUpx(int32_t at, int32_t end, const uint8_t* sheet, int32_t* data, int32_t* length) {
  if (at + 2 > end) return -1;
  int32_t size = GetLE16(sheet + at);
  if (at + 2 + size > end) return -1;
  *data = at + 2;
  *length = size;
  return at + 2 + size;
}

void LoadDescription(PropertyEngine& engine, int index, int32_t start, int32_t end) {
  const uint8_t* sheet = engine.styleSheet.get();
  // Offsets from the description's length word: base at 4, UPX count and
  // next style at 6, the name's length byte at 10.
  if (start + 11 > end) return;
  StyleEntry& entry = engine.styles[index];
  entry.basedOn = static_cast<uint16_t>(GetLE16(sheet + start + 4) >> 4);
  int upxCount = GetLE16(sheet + start + 6) & 0x0F;
  int32_t nameEnd = start + 11 + sheet[start + 10] + 1;  // characters and their NUL
  int32_t at = EvenFrom(start, nameEnd);
  if (upxCount == 2) {
    at = ReadUpx(at, end, sheet, &entry.paraUpx, &entry.paraUpxLength);
    if (at < 0) {
      entry.paraUpxLength = 0;
      return;
    }
    at = EvenFrom(start, at);
  }
  if (upxCount >= 1 && ReadUpx(at, end, sheet, &entry.charUpx, &entry.charUpxLength) < 0) {
    entry.charUpxLength = 0;
  }
}

}  // namespace

bool LoadStyleSheet(PropertyEngine& engine, int32_t offset, int32_t length) {
  for (StyleEntry& entry : engine.styles) entry = StyleEntry{};
  engine.defaultFont = 0;
  engine.styleSheet.Reset();
  if (length <= 0) return true;
  if (!engine.styleSheet.Allocate(static_cast<uint32_t>(length))) return false;
  uint8_t* sheet = engine.styleSheet.get();
  int32_t read = ReadAt(engine.file, offset, sheet, length);
  if (read < 0) return false;
  // A sheet cut short by the end of the file ends where the file does.
  memset(sheet + read, 0, static_cast<size_t>(length - read));
  if (length >= 16) engine.defaultFont = GetLE16(sheet + 14);
  if (length < 2) return true;
  int32_t at = 2 + GetLE16(sheet);
  for (int index = 0; index < kStyleCount && at + 2 <= length; ++index) {
    int32_t size = GetLE16(sheet + at);
    int32_t end = at + 2 + size;
    if (end > length) end = length;
    if (size > 0) LoadDescription(engine, index, at, end);
    at += 2 + size;
  }
  return true;
}
