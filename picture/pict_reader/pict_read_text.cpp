// The PICT text opcodes, each turned into one Label (placed at a point or at
// an offset from the previous text, optionally turned about a centre that
// picture comments give), and the face names of font numbers: the font-name
// record 0x2C, the TxFont opcode and the classic Macintosh font numbers.
#include <math.h>
#include <string.h>

#include "hostif/converter_codes.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/mac_charset.h"
#include "picture/pict_reader/pict_reader.h"

namespace {

// The longest face name a Label carries; longer names are cut.
constexpr size_t kMaxFaceName = sizeof(FontNameEntry::name) - 1;

// The rotation of text uses this value of pi.
constexpr double kPi = 3.14159;

int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// A heap copy of at most kMaxFaceName characters of the name; 0 when memory
// runs out.
char* CopyFaceName(const char* name) {
  const size_t length = strnlen(name, kMaxFaceName);
  char* copy = static_cast<char*>(RtMalloc(length + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, name, length);
  copy[length] = 0;
  return copy;
}

const FontNameEntry* FindFontRow(uint16_t number) {
  for (int32_t i = 0; i < gPictReader.fontNameCount; ++i)
    if (gPictReader.FontNameList[i].number == number) return &gPictReader.FontNameList[i];
  return nullptr;
}

struct BuiltInFont {
  uint16_t number;
  const char* name;
};

// The classic Macintosh font numbers and the names the metafile writer
// maps to Windows faces.
constexpr BuiltInFont kBuiltInFonts[] = {
    {0, "systemFont"},   {1, "applFont"},     {2, "newYork"},
    {3, "geneva"},       {4, "monaco"},       {5, "venice"},
    {6, "london"},       {7, "athens"},       {8, "sanFran"},
    {9, "toronto"},      {11, "cairo"},       {12, "losAngeles"},
    {20, "times"},       {21, "helvetica"},   {22, "courier"},
    {23, "symbol"},      {24, "taliesin"},    {128, "Arial Narrow"},
    {129, "Arial Super"}, {130, "Book Antique"}, {131, "Bookman Old Style"},
    {132, "Century Gothic"}, {133, "Century Schoolbook"}, {134, "Courier"},
    {136, "Monotype Corsiva"}, {137, "Monotype Sorts"}, {139, "Arial"},
    {140, "Times New Roman"}, {141, "Courier New"},
};

const char* BuiltInFontName(uint16_t number) {
  for (const BuiltInFont& font : kBuiltInFonts)
    if (font.number == number) return font.name;
  return nullptr;
}

// ---- text ---------------------------------------------------------------------

enum class TextOp { kLong, kDH, kDV, kDHDV };

// One text opcode after its position fields: the count, the characters and
// the version 2 pad byte, then the Label.
struct TextRun {
  TextOp op;
  int32_t h;  // reference point before rotation and origin
  int32_t v;
  uint8_t leadBytes;  // data bytes before the count
};

// The text's bytes plus a terminator; freed unless handed to a Label.
struct TextBuffer {
  char* bytes = nullptr;
  ~TextBuffer() { RtFree(bytes); }
  char* Release() {
    char* b = bytes;
    bytes = nullptr;
    return b;
  }
};

void RotateAboutCentre(int32_t* h, int32_t* v) {
  const PictReaderState& r = gPictReader;
  const double angle = r.textAngle * kPi / 180.0;
  const int32_t cx = r.textCenter.h;
  const int32_t cy = r.textCenter.v;
  const double c = cos(angle);
  const double s = sin(angle);
  const int32_t x = *h + cx;
  const int32_t y = *v + cy;
  *h = x - static_cast<int32_t>(c * cx) - static_cast<int32_t>(s * cy);
  *v = y + static_cast<int32_t>(s * cx) - static_cast<int32_t>(c * cy);
}

int16_t PlaceText(TextRun run) {
  PictReaderState& r = gPictReader;
  uint8_t count8;
  if (PictReadByte(&count8) != 0) return ERR_READ;
  int32_t count = count8;

  // Version 2 evens the opcode's data (lead bytes, count byte, characters).
  const uint32_t data = run.leadBytes + 1u + static_cast<uint32_t>(count);
  const int32_t n = count + static_cast<int32_t>(PictPadded(data) - data);

  TextBuffer text;
  text.bytes = static_cast<char*>(RtMalloc(static_cast<size_t>(n) + 1));
  if (text.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
  if (PictRead(text.bytes, n) != 0) return ERR_READ;
  text.bytes[count] = 0;  // the text ends at its count, whatever the pad byte holds

  // Trailing carriage returns of LongText go; only the counted characters
  // are looked at, never the pad byte.
  if (run.op == TextOp::kLong)
    while (count > 0 && text.bytes[count - 1] == 0x0D) --count;

  if (r.textCenterFlag && r.textAngle != 0) {
    // A rotated text whose centre a comment gave is dropped; the rest of
    // the block is placed unrotated.
    r.textAngle = 0;
    return 0;
  }
  if (run.op == TextOp::kLong && r.clipEmpty) {
    r.textAngle = 0;
    return 0;
  }

  // A symbol font's codes are symbols, not Mac Roman letters: they keep
  // their bytes, and the Label says which set they are in. The font is
  // known by its name, or by the Symbol font's number when it has none.
  constexpr int32_t kMacSymbolFont = 23;
  const bool symbolFont = r.currentFaceName != nullptr ? IsSymbolFont(r.currentFaceName, 0)
                                                       : r.currentFontNumber == kMacSymbolFont;
  if (!symbolFont) MacToWinChars(text.bytes, count);

  if (int16_t result = NewPictSymbol()) return result;
  Symbol* s = r.list.tail;
  s->type = SYM_LABEL;
  s->penStyle = FaceToStyle(r.textFace);
  s->rotation = Wrap16(r.textAngle * 10);
  s->label.angle = r.textAngle;
  TextColorForMode(&s->penColor);
  s->label.text = text.Release();
  s->label.faceName = CopyHeapString(r.currentFaceName);
  s->label.height = r.textSize;
  s->label.width = r.textWidth;
  s->label.charSet = symbolFont ? SYMBOL_CHARSET : 0;
  s->label.length = run.op == TextOp::kDHDV ? static_cast<int16_t>(strlen(s->label.text))
                                            : static_cast<int16_t>(count);

  int32_t h = run.h;
  int32_t v = run.v;
  if (r.textAngle != 0) RotateAboutCentre(&h, &v);
  s->originX = Wrap16(h - r.originOffset.h);
  s->originY = Wrap16(v - r.originOffset.v);
  s->frame = {s->originX, s->originY, s->originX + r.textWidth, s->originY + r.textSize};
  r.textPlaced = true;
  return 0;
}

// The reference point of the three relative opcodes: the text pen, one
// text size up.
TextRun RelativeRun(TextOp op, uint8_t leadBytes) {
  const PictPoint at = gPictReader.textLocation;
  return {op, at.h, at.v - gPictReader.textSize, leadBytes};
}

}  // namespace

int16_t OpLongText() {
  if (int16_t result = TextBackground()) return result;
  int16_t v, h;
  if (PictReadShort(&v) != 0 || PictReadShort(&h) != 0) return ERR_READ;
  gPictReader.textLocation = {h, v};
  // The baseline lies nine tenths of the text size below the top.
  const int32_t top = static_cast<int32_t>(v - gPictReader.textSize * 0.9);
  return PlaceText({TextOp::kLong, h, top, 4});
}

int16_t OpDHText() {
  if (int16_t result = TextBackground()) return result;
  uint8_t dh;
  if (PictReadByte(&dh) != 0) return ERR_READ;
  gPictReader.textLocation.h = Wrap16(gPictReader.textLocation.h + dh);
  return PlaceText(RelativeRun(TextOp::kDH, 1));
}

int16_t OpDVText() {
  if (int16_t result = TextBackground()) return result;
  uint8_t dv;
  if (PictReadByte(&dv) != 0) return ERR_READ;
  gPictReader.textLocation.v = Wrap16(gPictReader.textLocation.v + dv);
  return PlaceText(RelativeRun(TextOp::kDV, 1));
}

int16_t OpDHDVText() {
  if (int16_t result = TextBackground()) return result;
  uint8_t delta[2];
  if (PictRead(delta, 2) != 0) return ERR_READ;
  PictReaderState& r = gPictReader;
  r.textLocation.h = Wrap16(r.textLocation.h + delta[0]);
  r.textLocation.v = Wrap16(r.textLocation.v + delta[1]);
  if (r.textPlaced) {
    // The centre is an offset from the first text of the block.
    r.textCenter.h = Wrap16(r.textCenter.h - delta[0]);
    r.textCenter.v = Wrap16(r.textCenter.v - delta[1]);
  }
  return PlaceText(RelativeRun(TextOp::kDHDV, 2));
}

// ---- face names ------------------------------------------------------------------

int16_t OpFontName() {
  uint16_t length16;
  if (PictReadWord(&length16) != 0) return ERR_READ;
  const uint32_t length = static_cast<uint32_t>(PictPadded(length16));
  // Font number and name-length byte come first.
  if (length < 3) return ERR_BAD_FORMAT;
  uint16_t number;
  uint8_t nameLength;  // the name runs to its first 0 instead
  if (PictReadWord(&number) != 0 || PictReadByte(&nameLength) != 0) return ERR_READ;
  PictReaderState& r = gPictReader;
  r.currentFontNumber = number;

  TextBuffer name;
  name.bytes = static_cast<char*>(RtMalloc(length - 2));
  if (name.bytes == nullptr) return ReportError(ERR_NO_MEMORY);
  if (PictRead(name.bytes, static_cast<int32_t>(length - 3)) != 0) return ERR_READ;
  name.bytes[length - 3] = 0;

  RtFree(r.currentFaceName);
  r.currentFaceName = nullptr;
  if (name.bytes[0] == 0) return 0;
  r.currentFaceName = CopyFaceName(name.bytes);
  if (r.currentFaceName == nullptr) return 0;  // no face until the next font opcode
  if (FindFontRow(number) != nullptr) return 0;  // the first name of a number stays

  void* grown = RtRealloc(r.FontNameList, (r.fontNameCount + 1u) * sizeof(FontNameEntry));
  if (grown == nullptr) return ReportError(ERR_NO_MEMORY);
  r.FontNameList = static_cast<FontNameEntry*>(grown);
  FontNameEntry& row = r.FontNameList[r.fontNameCount++];
  row.number = number;
  const size_t copied = strnlen(name.bytes, kMaxFaceName);
  memcpy(row.name, name.bytes, copied);
  row.name[copied] = 0;
  return 0;
}

int16_t OpTxFont() {
  uint16_t number;
  if (PictReadWord(&number) != 0) return ERR_READ;
  const FontNameEntry* row = FindFontRow(number);
  const char* name = row != nullptr ? row->name : BuiltInFontName(number);
  PictReaderState& r = gPictReader;
  if (name == nullptr || number == r.currentFontNumber) return 0;
  RtFree(r.currentFaceName);
  r.currentFaceName = CopyFaceName(name);  // none when memory runs out: no error
  r.currentFontNumber = number;
  return 0;
}
