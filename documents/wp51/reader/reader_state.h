// The state of one import, from DOC_IMPORT_OPEN to DOC_IMPORT_CLOSE, in
// zero-filled locked global memory. The read window, the work buffer, the
// font-name pool and the note table are blocks of their own.
#pragma once

#include <stdint.h>

#include "documents/wp51/entry/packed_blocks.h"

inline constexpr int32_t kWpWindowBytes = 8192;
inline constexpr int32_t kWpWorkBytes = 2048;
inline constexpr int32_t kWpAllocSlack = 20;  // every buffer is allocated 20 bytes longer
inline constexpr int kWpIndexRoom = 5;
inline constexpr int kWpMaxFonts = 256;
inline constexpr int kWpStorySlots = 4;  // occurrences 0 to 3
inline constexpr int kWpNoteGrowth = 64;  // the first room; the table then doubles
inline constexpr int kWpNumberChars = 19;  // a note's number characters
inline constexpr int32_t kWpPageWidth = 10200;
inline constexpr int kWpMaxColumns = 10;

struct WpFontEntry {
  char name[32];
  uint8_t fontNumber;
  int16_t size;  // 1/3600 inch
  uint8_t attributes;
};

struct WpNoteEntry {
  uint8_t numberLength;
  char number[kWpNumberChars];
  int16_t charFlags;     // the flags that hold at the note's number
  int32_t textStart;     // file offset of the note's text
  int32_t textEnd;       // file offset where its text ends (the group's closing bytes)
  int32_t hasOptions;    // note options came before it
  int32_t hasNumberText; // the options give the note an in-note number
};

struct WpIndexEntry {
  int16_t type;
  int32_t length;
  int32_t offset;
};

// A story's text: [start, end) in the file; start 0 = none.
struct WpStorySlot {
  int32_t start;
  int32_t end;
};

// What note options (0xD2 subfunctions 3 and 4) gave the notes after them.
struct WpNoteOptions {
  int32_t present;
  uint8_t numberLength;
  char number[kWpNumberChars];
  int32_t numberFlags;  // attributes of the mark in the text
  int32_t inNoteFlags;  // attributes of the number inside the note
  int32_t hasNumberText;
};

enum WpRelativeSize { WP_SIZE_EXTRA_LARGE, WP_SIZE_VERY_LARGE, WP_SIZE_LARGE, WP_SIZE_SMALL, WP_SIZE_FINE, WP_SIZE_COUNT };

struct WpReaderState {
  // The read window over the host's file.
  uint32_t file;
  uint8_t* window;       // kWpWindowBytes (+ slack)
  int32_t windowStart;   // file offset of window[0]
  int32_t windowCount;   // bytes it holds
  int32_t position;      // file offset of the next byte to read
  int32_t endOfFile;
  int32_t fileLength;
  int32_t textStart;     // from the prefix

  uint8_t* work;         // group data and packets
  int32_t workSize;      // usable bytes of `work`
  int32_t workCount;     // bytes the last read put there

  WpIndexEntry index[kWpIndexRoom];
  WpFontEntry* fonts;    // kWpMaxFonts
  uint16_t fontNameOffsets[kWpMaxFonts];
  int32_t fontCount;
  char* namePool;
  int32_t namePoolLength;

  // The current font.
  char face[32];
  int32_t family;
  int32_t sizeUnits;  // 1/3600 inch
  int32_t fontNumber;
  int32_t relativeSize[WP_SIZE_COUNT];

  // Indexed by occurrence, then A (0) or B (1): WordPerfect prints A and B
  // on the same pages, and the host's story holds A's text, then B's.
  WpStorySlot header[kWpStorySlots][2];
  WpStorySlot footer[kWpStorySlots][2];
  WpStorySlot story;     // the header or footer part being read
  WpStorySlot storyNext; // the B part read after it (start 0: none)
  uint32_t redefined;    // bit (subfunction * 4 + occurrence): a later definition left out
  int32_t storyMode;
  int32_t facingPages;

  WpNoteEntry* notes;
  int32_t noteCapacity;
  int32_t noteCount;
  int32_t currentNote;
  WpNoteOptions noteOptions;

  int32_t marginTop;     // 16.16 points
  int32_t marginBottom;
  int32_t firstPageNumber;
  int32_t firstNoteNumber;
  int32_t columnCount;
  int32_t columnGap;     // units
  int32_t pageWidth;

  uint8_t savedTabs[kDocTabCount * kWpPackedTabBytes];
  int32_t savedLeftIndent;
  int32_t savedRightIndent;
  int32_t savedAlignment;
  int32_t indentGroupEnd;  // offset where an active paragraph indent ends; 0 none

  int32_t inMainText;
  int32_t noteStartPending;
  int32_t atParagraphStart;
  int32_t columnMode;
  int32_t flagsRestorePending;
  int32_t savedFlags;
  int32_t tabsRestorePending;     // a tab code changed the tab types
  int32_t indentsRestorePending;  // an indent changed the side indents
  int32_t indentGroupRestorePending;
  int32_t tableOpen;        // a table's first row has begun
  int32_t tableRowStart;    // a row has begun: its first cell gives no tab
  int32_t charactersLeftOut;  // extended characters without a Windows-1252 form
};

// The one import in progress (null between imports).
extern WpReaderState* gWpReader;
