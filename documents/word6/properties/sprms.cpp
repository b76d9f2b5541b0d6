// The property modifiers (sprms): a list of one-byte codes, each followed by
// its operand. Paragraph and section codes change the paragraph and the
// section; character codes change the level the list is interpreted into.
// Every operand is read within the record's bytes: one that would cross
// their end ends the list.
#include <string.h>

#include "common/byteorder.h"
#include "documents/word6/properties/property_engine.h"

namespace {

// How a code's operand is laid out, and so where the next code starts.
enum OperandForm : uint8_t {
  kByte,          // b
  kWord,          // w or s
  kSkip,          // a fixed number of bytes
  kLengthByte,    // L: a length byte n, then n bytes
  kLengthWord,    // W: a u16 n; the next code n + 1 bytes after its first byte
  kPlus12,        // a length byte n, then n + 12 bytes
};

struct Operand {
  OperandForm form;
  uint8_t size;  // for kSkip
};

Operand OperandOf(uint8_t code) {
  switch (code) {
    case 3: case 23: case 81: case 82: case 103: case 105: case 108: case 188:
    case 15:
    case 12: case 68: case 74:  // length byte and their data
      return {kLengthByte, 0};
    case 4:
      return {kSkip, 2};  // style index and justification
    case 16: case 17: case 19: case 21: case 22: case 26: case 27: case 28:
    case 30: case 31: case 32: case 33: case 34: case 35: case 36:
    case 38: case 39: case 40: case 41: case 42: case 43: case 47: case 48:
    case 69: case 72: case 80: case 93: case 96: case 97: case 99:
    case 140: case 141: case 144: case 145: case 148: case 149:
    case 154: case 155: case 156: case 157: case 160: case 161:
    case 164: case 165: case 166: case 167: case 168: case 169: case 170:
      return {kWord, 0};
    case 20:
      return {kSkip, 4};  // the spacing, then whether it counts lines
    case 18: case 45: case 121: case 122: case 123: case 124:
    case 182: case 183: case 184: case 189: case 195: case 197: case 198:
      return {kSkip, 2};
    case 70: case 194: case 196: case 200:
      return {kSkip, 4};
    case 73: case 95:
      return {kSkip, 3};
    case 83: case 208:
      return {kSkip, 1};
    case 193: case 199:
      return {kSkip, 5};
    case 190: case 191:
      return {kLengthWord, 0};
    case 120:
      return {kPlus12, 0};
    default:
      return {kByte, 0};  // every other code has one byte of operand
  }
}

// The toggles' value: 0 or 1 as it is, 128 the style level's, 129 its inverse.
bool ToggleValue(uint8_t operand, bool styleValue) {
  if (operand <= 1) return operand == 1;
  if (operand == 128) return styleValue;
  if (operand == 129) return !styleValue;
  return false;
}

void SetFlag(CharState& level, uint16_t bit, bool on) {
  level.flags = on ? static_cast<uint16_t>(level.flags | bit) : static_cast<uint16_t>(level.flags & ~bit);
}

uint16_t ToggleBit(uint8_t code) {
  switch (code) {
    case 85: return CHAR_BOLD;
    case 86: return CHAR_ITALIC;
    case 87: return CHAR_STRIKEOUT;
    case 88: return CHAR_OUTLINE;
    case 90: return CHAR_SMALL_CAPS;
    case 91: return CHAR_ALL_CAPS;
    case 92: return CHAR_HIDDEN;
    default: return 0;
  }
}

// The tab change: deleted positions are passed over; the added ones replace
// the paragraph's stops.
void ApplyTabsSprm(ParaState& para, const uint8_t* data, int32_t size) {
  int32_t at = 0;
  if (at >= size) return;
  int32_t deleted = data[at++];
  at += 2 * deleted;
  if (at >= size) return;
  int32_t added = data[at++];
  if (added > kMaxParagraphTabs) added = kMaxParagraphTabs;
  if (at + 3 * added > size) added = (size - at) / 3;
  para.tabCount = static_cast<uint8_t>(added);
  for (int32_t i = 0; i < added; ++i) {
    para.tabPositions[i] = static_cast<int16_t>(GetLE16(data + at + 2 * i));
    para.tabDescriptors[i] = data[at + 2 * added + i];
  }
}

struct SprmList {
  PropertyEngine& engine;
  const uint8_t* data;
  int32_t length;
  int32_t available;
  CharState& level;
  bool symbolSeen = false;
  bool styleApplied = false;
};

void ApplyParagraphCode(SprmList& list, uint8_t code, const uint8_t* op, int32_t opSize) {
  ParaState& para = list.engine.para;
  uint8_t b = op[0];
  int16_t s = opSize >= 2 ? static_cast<int16_t>(GetLE16(op)) : 0;
  switch (code) {
    case 2: para.styleIndex = b; break;
    case 4:
      para.styleIndex = b;
      para.justification = op[1];
      break;
    case 5: para.justification = b; break;
    case 6: para.sideBySide = b; break;
    case 7: para.keepTogether = b; break;
    case 8: para.keepWithNext = b; break;
    case 9: para.pageBreakBefore = b; break;
    case 10: para.borderCode[0] = b; break;
    case 11: para.borderCode[1] = b; break;
    case 12:
      // Only while runs are read: the first application of a numbered
      // paragraph's boundary delivers its number, the second its text.
      if (!list.engine.readingRun) break;
      list.engine.autoNumberPending = !list.engine.autoNumberPending;
      if (list.engine.autoNumberPending) {
        memset(list.engine.numberDescriptor, 0, kNumberDescriptorSize);
        int32_t n = opSize - 1 < kNumberDescriptorSize ? opSize - 1 : kNumberDescriptorSize;
        if (n > 0) memcpy(list.engine.numberDescriptor, op + 1, static_cast<size_t>(n));
      }
      break;
    case 13: para.numberLevel = (b == 0 || b > 9) ? 0 : static_cast<uint8_t>(b - 1); break;
    case 14: para.noLineNumbers = b; break;
    case 15: ApplyTabsSprm(para, op + 1, opSize - 1); break;
    case 16: para.rightIndent = s; break;
    case 17: para.leftIndent = s; break;
    case 19: para.firstLineIndent = s; break;
    case 20:
      para.lineSpacing = s;
      para.lineMultiple = opSize >= 4 && GetLE16(op + 2) != 0;
      break;
    case 21: para.spaceBefore = s; break;
    case 22: para.spaceAfter = s; break;
    case 24: para.inTable = b; break;
    case 25: para.tableRowEnd = b; break;
    case 26:
      para.frameX = s;
      if (s == -4) para.justification = 1;
      if (s == -8 || s == -16) para.justification = 2;
      break;
    case 27: para.frameY = s; break;
    case 28: para.frameWidth = s; break;
    case 30: case 38: para.borders[0] = s; break;
    case 31: case 39: para.borders[1] = s; break;
    case 32: case 40: para.borders[2] = s; break;
    case 33: case 41: para.borders[3] = s; break;
    case 34: case 42: para.borders[4] = s; break;
    case 35: case 43: para.borders[5] = s; break;
    case 36: para.frameDistance = s; break;
    case 47: para.shading = s; break;
    case 48: para.frameDistanceV = s; break;
    default: break;
  }
}

// Returns true when the list must be interpreted again from its start.
bool ApplyCharacterCode(SprmList& list, uint8_t code, const uint8_t* op, int32_t opSize) {
  PropertyEngine& engine = list.engine;
  CharState& level = list.level;
  uint8_t b = op[0];
  uint16_t w = opSize >= 2 ? GetLE16(op) : 0;
  switch (code) {
    case 65: SetFlag(level, CHAR_DELETED, b & 1); break;
    case 66: SetFlag(level, CHAR_REVISION, b & 1); break;
    case 67: SetFlag(level, CHAR_FIELD_HIDDEN, b & 1); break;
    case 71: SetFlag(level, CHAR_DATA, b & 1); break;
    case 75: SetFlag(level, CHAR_OLE2, b != 0); break;
    case 68:
      if (opSize >= 5) level.pictureOffset = static_cast<int32_t>(GetLE32(op + 1));
      break;
    case 69: level.revision = w; break;
    case 72: level.reason = w; break;
    case 74:
      if (opSize >= 4) {
        level.font = GetLE16(op + 1);
        list.symbolSeen = true;
        if (engine.symbolSink != nullptr) engine.symbolSink(engine.symbolContext, op[3]);
      }
      break;
    case 80:
      // Inside a style's own modifiers the code only names a style: applying
      // it from there would nest style in style, ten times over per level.
      if (!list.styleApplied && engine.styleDepth == 0) {
        // The character style comes first: apply it, start the level from
        // it, and read the whole list again on top of it.
        list.styleApplied = true;
        ApplyStyle(engine, w, false);
        level = engine.styleLevel;
        engine.runLevel = engine.styleLevel;
        ResetCharDefaults(engine, engine.styleLevel);
        return true;
      }
      level.styleIndex = w;
      break;
    case 85: case 86: case 87: case 88: case 90: case 91: case 92: {
      uint16_t bit = ToggleBit(code);
      SetFlag(level, bit, ToggleValue(b, (engine.styleLevel.flags & bit) != 0));
      break;
    }
    case 93:
      if (!list.symbolSeen) level.font = w;
      break;
    case 94: level.underline = b & 7; break;
    case 96: level.spacing = static_cast<int16_t>(w); break;
    case 97: level.language = w; break;
    case 98: level.color = b & 31; break;
    case 99: level.size = w; break;
    case 101: case 102: level.position = b; break;
    case 104: level.superSub = b & 7; break;
    case 107: level.kern = b; break;
    case 109: level.size = b; break;
    case 110: level.misc = b; break;
    case 117: SetFlag(level, CHAR_SPECIAL, b & 1); break;
    case 118: SetFlag(level, CHAR_EMBEDDED, b & 1); break;
    default: break;
  }
  return false;
}

void ApplySectionCode(PropertyEngine& engine, uint8_t code, const uint8_t* op, int32_t opSize) {
  SectionState& section = engine.section;
  uint8_t b = op[0];
  int16_t w = opSize >= 2 ? static_cast<int16_t>(GetLE16(op)) : 0;
  switch (code) {
    case 140: section.paperBinFirst = w; break;
    case 141: section.paperBinOther = w; break;
    case 142: section.breakKind = b; break;
    case 143: section.titlePage = b; break;
    case 144: section.columnsMinusOne = w; break;
    case 145: section.columnGap = w; break;
    case 146: section.autoPageNumbers = b; break;
    case 147: section.pageNumberFormat = b; break;
    case 148: section.pageNumberY = w; break;
    case 149: section.pageNumberX = w; break;
    case 150: section.restartPageNumbers = b; break;
    case 151: section.notesAtEnd = b; break;
    case 152: section.lineNumberMode = b; break;
    case 153: section.headerPresence = b; break;
    case 154: section.lineNumberInterval = w; break;
    case 155: section.lineNumberDistance = w; break;
    case 156: section.headerDistance = w; break;
    case 157: section.footerDistance = w; break;
    case 158: section.lineBetweenColumns = b; break;
    case 159: section.verticalAlignment = b; break;
    case 160: section.firstLineNumber = w; break;
    case 161: section.firstPageNumber = w; break;
    case 164: section.pageWidth = w; break;
    case 165: section.pageHeight = w; break;
    case 166: section.marginLeft = w; break;
    case 167: section.marginRight = w; break;
    case 168: section.marginTop = w; break;
    case 169: section.marginBottom = w; break;
    case 170: section.gutter = w; break;
    default: break;
  }
}

}  // namespace

void ApplySprms(PropertyEngine& engine, const uint8_t* data, int32_t length, int32_t available,
                CharState& level) {
  if (length > available) length = available;
  SprmList list{engine, data, length, available, level};
  int32_t at = 0;
  while (at < length) {
    uint8_t code = data[at];
    int32_t operand = at + 1;
    int32_t next;
    Operand form = OperandOf(code);
    switch (form.form) {
      case kByte: next = operand + 1; break;
      case kWord: next = operand + 2; break;
      case kSkip: next = operand + form.size; break;
      case kLengthByte:
        if (operand >= available) return;
        next = operand + 1 + data[operand];
        break;
      case kPlus12:
        if (operand >= available) return;
        next = operand + 1 + data[operand] + 12;
        break;
      case kLengthWord:
        if (operand + 2 > available) return;
        next = operand + GetLE16(data + operand) + 1;
        if (next < operand + 2) next = operand + 2;
        break;
    }
    // An operand that crosses the record's end ends the list.
    if (next > available) return;
    const uint8_t* op = data + operand;
    int32_t opSize = next - operand;
    if (code < 64) {
      ApplyParagraphCode(list, code, op, opSize);
    } else if (code < 128) {
      if (ApplyCharacterCode(list, code, op, opSize)) {
        at = 0;
        continue;
      }
    } else if (code < 180) {
      ApplySectionCode(engine, code, op, opSize);
    }
    at = next;
  }
}
