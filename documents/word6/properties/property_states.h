// The formats that hold at the reader's current text position: two
// character levels (what the paragraph's style gives, what the run has),
// the paragraph and the section. Lengths are twips unless said otherwise.
#pragma once

#include <stdint.h>

// CharState flag bits.
enum : uint16_t {
  CHAR_BOLD = 1u << 0,
  CHAR_ITALIC = 1u << 1,
  CHAR_DELETED = 1u << 2,
  CHAR_OUTLINE = 1u << 3,
  CHAR_FIELD_HIDDEN = 1u << 4,
  CHAR_SMALL_CAPS = 1u << 5,
  CHAR_ALL_CAPS = 1u << 6,
  CHAR_HIDDEN = 1u << 7,
  CHAR_REVISION = 1u << 8,
  CHAR_SPECIAL = 1u << 9,  // pictures and fields are marked by it
  CHAR_STRIKEOUT = 1u << 10,
  CHAR_EMBEDDED = 1u << 11,
  CHAR_DATA = 1u << 14,
  CHAR_OLE2 = 1u << 15,
};

struct CharState {
  uint16_t flags;
  uint16_t font;       // index into the font table
  uint16_t size;       // half points
  int16_t spacing;
  uint8_t superSub;    // 1 super, 2 sub
  uint8_t color;       // Word's colour index 0 to 16 (up to 31 stored)
  uint8_t underline;   // 1 single, 2 words, 3 double, 4 dotted
  uint8_t position;
  uint16_t language;
  int32_t pictureOffset;  // file offset of an embedded picture's header
  uint16_t revision;
  uint16_t styleIndex;
  uint16_t reason;
  uint8_t misc;
  int16_t kern;
};

// The auto-number descriptor as stored in its modifier.
constexpr int kNumberDescriptorSize = 52;

constexpr int kMaxParagraphTabs = 50;

struct ParaState {
  int16_t styleIndex;
  uint8_t justification;  // DOC_ALIGN_* values
  uint8_t keepTogether;
  uint8_t keepWithNext;
  uint8_t pageBreakBefore;
  uint8_t borderCode[2];
  uint8_t numberLevel;  // 0 to 9
  uint8_t noLineNumbers;
  uint8_t sideBySide;
  int16_t rightIndent;
  int16_t leftIndent;
  int16_t firstLineIndent;
  int16_t lineSpacing;
  uint8_t lineMultiple;  // lineSpacing is 240ths of a line, not twips
  int16_t spaceBefore;
  int16_t spaceAfter;
  uint8_t inTable;
  uint8_t tableRowEnd;
  int16_t frameX;
  int16_t frameY;
  int16_t frameWidth;
  int16_t borders[6];
  int16_t shading;
  int16_t frameDistance;
  int16_t frameDistanceV;
  uint8_t numberDescriptor[kNumberDescriptorSize];
  uint8_t tabCount;
  int16_t tabPositions[kMaxParagraphTabs];
  uint8_t tabDescriptors[kMaxParagraphTabs];  // bits 0-2 kind, 3-5 leader
};

struct SectionState {
  uint8_t breakKind;  // 0 continuous, 1 new column, 2 new page, 3 even, 4 odd
  uint8_t titlePage;
  int16_t columnsMinusOne;
  int16_t columnGap;
  uint8_t autoPageNumbers;
  uint8_t pageNumberFormat;
  int16_t firstPageNumber;
  uint8_t restartPageNumbers;
  uint8_t notesAtEnd;
  uint8_t lineNumberMode;
  uint8_t headerPresence;  // bits: even/odd header, even/odd footer, first header, first footer
  int16_t lineNumberInterval;
  int16_t lineNumberDistance;
  int16_t headerDistance;
  int16_t footerDistance;
  int16_t pageNumberX;
  int16_t pageNumberY;
  uint8_t lineBetweenColumns;
  uint8_t verticalAlignment;
  int16_t firstLineNumber;
  int16_t pageWidth;
  int16_t pageHeight;
  int16_t marginLeft;
  int16_t marginRight;
  int16_t marginTop;
  int16_t marginBottom;
  int16_t gutter;
  int16_t paperBinFirst;
  int16_t paperBinOther;
};

// Header presence bits of SectionState::headerPresence.
enum : uint8_t {
  HDR_EVEN_HEADER = 1u << 0,
  HDR_ODD_HEADER = 1u << 1,
  HDR_EVEN_FOOTER = 1u << 2,
  HDR_ODD_FOOTER = 1u << 3,
  HDR_FIRST_HEADER = 1u << 4,
  HDR_FIRST_FOOTER = 1u << 5,
};
