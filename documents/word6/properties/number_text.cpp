// Paragraph auto-numbering turned into text: blanks for the alignment, the
// descriptor's text around the number of every level down to the
// paragraph's, and the number's own formats. The text is bounded by a run.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/byteorder.h"
#include "documents/word6/properties/number_tables.h"
#include "documents/word6/properties/property_engine.h"

namespace {

// The values are the descriptor's first byte. Codes from 8 to 254 print as Arabic figures, and 255
// leaves the number out while the text around it stays.
enum NumberFormat {
  kArabic = 0,
  kRomanUpperFormat = 1,
  kRomanLowerFormat = 2,
  kLetterUpper = 3,
  kLetterLower = 4,
  kOrdinal = 5,
  kCardinalWordsFormat = 6,
  kOrdinalWordsFormat = 7,
  kNoNumber = 255,
};

// The descriptor's text characters (before and after the number) live in
// its bytes 20 to 51.
constexpr int kTextStart = 20;
// 32 bytes, shared by the text before and the text after the number.
constexpr int kTextRoom = kNumberDescriptorSize - kTextStart;

// Characters past kDocMaxRunChars are dropped silently, and no terminating zero is written, so
// length() is the sole measure of the text.
class NumberText {
 public:
  explicit NumberText(char* buffer) : buffer_(buffer) {}
  void Put(char c) {
    if (length_ < kDocMaxRunChars) buffer_[length_++] = c;
  }
  void Put(const char* text) {
    while (*text != '\0') Put(*text++);
  }
  // A negative count writes nothing, so callers may pass the result of a subtraction unchecked.
  void Blanks(int32_t count) {
    for (int32_t i = 0; i < count && length_ < kDocMaxRunChars; ++i) Put(' ');
  }
  int32_t length() const { return length_; }

 private:
  char* buffer_;
  int32_t length_ = 0;
};

void SetFlag(int32_t& flags, int32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// One bit says whether the descriptor sets a property, another gives its value. With d[3] = 0x10
// and d[4] = 0 bold is cleared; without the 0x10 the run's own bold stays.
void ApplyDescriptorFlags(const uint8_t* d, int32_t& flags) {
  if (d[3] & 0x10) SetFlag(flags, DOC_CHAR_BOLD, d[4] & 0x08);
  if (d[3] & 0x20) SetFlag(flags, DOC_CHAR_ITALIC, d[4] & 0x10);
  if (d[3] & 0x40) SetFlag(flags, DOC_CHAR_SMALL_CAPS, d[4] & 0x20);
  if (d[3] & 0x80) SetFlag(flags, DOC_CHAR_ALL_CAPS, d[4] & 0x40);
  if (d[4] & 0x01) SetFlag(flags, DOC_CHAR_STRIKEOUT, d[4] & 0x80);
  if (d[4] & 0x02) {
    switch (d[5] & 7) {
      case 1: case 4: flags |= DOC_CHAR_UNDERLINE; break;
      case 2: flags |= DOC_CHAR_WORD_UNDERLINE; break;
      case 3: flags |= DOC_CHAR_DOUBLE_UNDERLINE; break;
      case 0: flags &= ~DOC_CHAR_UNDERLINE; break;
      default: break;
    }
  }
}

void PutNumber(NumberText& text, int format, int32_t n) {
  char digits[16];
  // The tables and letters cover 1 to 25, so 0 or 26 falls back to figures; 3 as kLetterUpper
  // gives C.
  bool fromTable = n >= 1 && n <= kNumberTableSize;
  switch (fromTable ? format : kArabic) {
    case kRomanUpperFormat: text.Put(kRomanUpper[n - 1]); return;
    case kRomanLowerFormat: text.Put(kRomanLower[n - 1]); return;
    case kLetterUpper: text.Put(static_cast<char>('A' + n - 1)); return;
    case kLetterLower: text.Put(static_cast<char>('a' + n - 1)); return;
    case kOrdinal: text.Put(kOrdinalNumbers[n - 1]); return;
    case kCardinalWordsFormat: text.Put(kCardinalWords[n - 1]); return;
    case kOrdinalWordsFormat: text.Put(kOrdinalWords[n - 1]); return;
    default:
      snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
      text.Put(digits);
      return;
  }
}

}  // namespace

int32_t NumberTextToHost(PropertyEngine& engine) {
  DocumentImportBlock* block = engine.block;
  const uint8_t* d = engine.numberDescriptor;
  NumberText text(block->textBuffer);
  ApplyDescriptorFlags(d, block->charFlags);

  int alignment = d[3] & 3;
  int32_t indent = GetLE16(d + 12);
  int32_t space = GetLE16(d + 14);
  if (block->tabs != nullptr) {
    TabEntry& stop = block->tabs[0];
    stop.tabType = DOC_TAB_LEFT;
    stop.tabLeader = ' ';
    stop.tabPosition = TwipsToFixed(indent + space / 10);
    stop.decimalChar = ' ';
    TabEntry& end = block->tabs[1];
    end.tabType = DOC_TAB_LEFT;
    end.tabLeader = ' ';
    end.tabPosition = -1;
    end.decimalChar = '.';
  }
  int32_t size = GetLE16(d + 8);
  // The size is halved and held within 4 to 255, so 24 gives 12; 0 keeps the size already in the
  // block.
  if (size != 0) block->fontSize = static_cast<int16_t>(size / 2 < 4 ? 4 : size / 2 > 255 ? 255 : size / 2);
  // The text before the number takes its room first: lengths 30 and 10 become 30 and 2, which
  // keeps both loops inside the descriptor.
  int32_t before = d[1] < kTextRoom ? d[1] : kTextRoom;
  int32_t after = d[2] < kTextRoom - before ? d[2] : kTextRoom - before;
  int32_t fontSize = block->fontSize < 4 ? 4 : block->fontSize;  // never a division by 0
  // An indent of 720 at size 12 gives 720 / 96 = 7, less one character on each side leaves 5. Long
  // texts can make it negative.
  int32_t blanks = indent / (fontSize * 8) - before - after;
  if ((d[5] >> 3) > 0) block->colorIndex = IcoToHostColor(d[5] >> 3);

  if (alignment == 1) text.Blanks(blanks / 2);
  if (alignment == 2) text.Blanks(blanks);
  for (int32_t i = 0; i < before; ++i) text.Put(static_cast<char>(d[kTextStart + i]));

  NumberingState& numbering = engine.numbering;
  int level = engine.para.numberLevel < kNumberLevels ? engine.para.numberLevel : kNumberLevels - 1;
  int format = d[0];
  int32_t startAt = GetLE16(d + 10);
  if (format != numbering.previousFormat) numbering.counters[level] = 0;
  // Deeper levels restart under a new number: after 1.3, the next top-level paragraph is 2 and the
  // one below it 2.1.
  for (int deeper = level + 1; deeper < kNumberLevels; ++deeper) numbering.counters[deeper] = 0;
  // A new start-at value is added in place of 1: from a count of 0, a start-at of 5 gives 5, and
  // the next paragraph 6.
  int32_t step = startAt != numbering.previousStartAt ? startAt : 1;
  numbering.previousStartAt = startAt;
  // A long document of changing start-at values stops at the largest count
  // rather than wrapping round to a negative one.
  int32_t& counter = numbering.counters[level];
  counter = counter > INT32_MAX - step ? INT32_MAX : counter + step;
  if (format != kNoNumber) {
    // Counts of 2, 1 and 3 give 2.1.3; a level not yet counted shows as 0.
    for (int l = 0; l <= level; ++l) {
      int32_t n = numbering.counters[l];
      if (n > kNumberTableSize) format = kArabic;
      if (l > 0) text.Put('.');
      PutNumber(text, format > kOrdinalWordsFormat ? kArabic : format, n);
    }
  }
  numbering.previousFormat = format;

  if (d[16] != 0) text.Put(static_cast<char>(d[16]));
  // The closing text is stored directly behind the opening text, hence the offset by before.
  for (int32_t i = 0; i < after; ++i) text.Put(static_cast<char>(d[kTextStart + before + i]));

  uint32_t font = GetLE16(d + 6);
  if (font != 0) {
    // The top bit is dropped, so 0x8005 selects font 5. An index beyond the table leaves the
    // block's face alone.
    font &= 0x7FFF;
    if (font == 1 && d[0] != kNoNumber) font = 0;
    if (font < kFontCount) {
      memcpy(block->faceName, engine.fonts[font].name, sizeof block->faceName);
      block->fontFamily = engine.fonts[font].family;
    }
  }
  // Taken before the trailing blanks, which would otherwise always bring the length up to blanks
  // and suppress the tab below.
  int32_t written = text.length();
  if (alignment == 0) text.Blanks(blanks);
  if (alignment == 1) text.Blanks(blanks / 2);
  if (written < blanks) text.Put(static_cast<char>(DOC_TXT_TAB));
  block->charCount = text.length();
  return text.length();
}
