#include "documents/wp51/reader/codes.h"

#include "documents/wp51/reader/read_window.h"

WpGroup ReadWpGroupHead(WpReaderState* s, uint8_t code) {
  WpGroup group;
  group.code = code;
  group.sub = ReadWpByte(s);
  group.length = ReadWpU16(s);
  group.dataStart = s->position;
  int64_t end = static_cast<int64_t>(group.dataStart) + group.length;
  group.end = end > s->fileLength ? s->fileLength : static_cast<int32_t>(end);
  return group;
}

void ReadWpGroupData(WpReaderState* s, const WpGroup& group) {
  SeekWpReader(s, group.dataStart);
  ReadWpBytes(s, group.end - group.dataStart);
}

void EndWpGroup(WpReaderState* s, const WpGroup& group) {
  SeekWpReader(s, group.end);
  if (group.end >= s->fileLength) s->endOfFile = 1;
}

WpByteMeaning WpSingleByteMeaning(uint8_t code) {
  switch (code) {
    case 0x8C:  // hard return at a page end
    case 0x90:  // deletable return at a page end
    case 0x99:  // dormant hard return
      return WP_BYTE_PARAGRAPH_END;
    case 0x93:  // invisible soft returns
    case 0x94:
    case 0x95:
    case 0xA0:  // hard space
      return WP_BYTE_BLANK;
    case 0xA9:  // hard hyphen
    case 0xAA:  // hyphens at a line end and at a page end
    case 0xAB:
      return WP_BYTE_HYPHEN;
    default:  // the soft hyphens 0xAC to 0xAE among them: shown only at a break
      return WP_BYTE_NOTHING;
  }
}

namespace {

// Bytes after the code of a fixed-length code; 0 when it has no known length.
int32_t WpFixedCodeLength(uint8_t code) {
  static const int32_t kLengths[8] = {3, 8, 10, 2, 2, 4, 5, 6};
  return code >= 0xC0 && code <= 0xC7 ? kLengths[code - 0xC0] : 0;
}

}  // namespace

void SkipWpFixedCode(WpReaderState* s, uint8_t code) {
  int32_t length = WpFixedCodeLength(code);
  if (length > 0) {
    SkipWpBytes(s, length);
    return;
  }
  int32_t start = s->position;
  for (int32_t i = 0; i < kWpWorkBytes && !AtWpEnd(s); ++i) {
    if (ReadWpByte(s) == code) return;
  }
  SeekWpReader(s, start);
}
