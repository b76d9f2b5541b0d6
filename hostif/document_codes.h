// The codes of the word-processing protocol, shared by word6trans and
// wp51trans: selectors, error codes, character flags, colours, alignments,
// tab types, unit codes, story kinds and the special characters that may
// stand inside a run's text.
#pragma once

#include <stdint.h>

// Import selectors (DocumentImportBlock::selector).
enum : int16_t {
  DOC_IMPORT_OPEN = 1,
  DOC_IMPORT_HEADER_FIRST = 2,  // 2, 3, 4: a header story
  DOC_IMPORT_HEADER_LAST = 4,
  DOC_IMPORT_FOOTER_FIRST = 5,  // 5, 6, 7: a footer story
  DOC_IMPORT_FOOTER_LAST = 7,
  DOC_IMPORT_MAIN_TEXT = 8,
  DOC_IMPORT_NEXT_NOTE = 9,
  DOC_IMPORT_READ_RUN = 10,
  DOC_IMPORT_REWIND_FIRST = 11,  // 11 to 16: back to the document text
  DOC_IMPORT_REWIND_LAST = 16,
  DOC_IMPORT_CLOSE = 19,
};
// The answer of a served request, or of a story that exists.
constexpr int16_t DOC_SELECTOR_DONE = -1;

// Export selectors (DocumentExportBlock::selector).
enum : int32_t {
  DOC_EXPORT_START = 0,
  DOC_EXPORT_HEADER_FOOTER_FIRST = 1,  // 1 to 3 headers, 4 to 6 footers
  DOC_EXPORT_HEADER_FOOTER_LAST = 6,
  DOC_EXPORT_NOTE = 7,
  DOC_EXPORT_MAIN_TEXT = 8,
  DOC_EXPORT_RUN = 9,
  DOC_EXPORT_HEADER_FOOTER_END_FIRST = 10,  // 10 to 15
  DOC_EXPORT_HEADER_FOOTER_END_LAST = 15,
  DOC_EXPORT_NOTE_END = 16,
  DOC_EXPORT_FINISH = 17,
  DOC_EXPORT_FREE = 18,
  DOC_EXPORT_CLOSE = 19,
};

// Error codes (import errorCode, and the i16 behind export errorRef).
enum : int16_t {
  DOC_ERR_NO_MEMORY = 2,
  DOC_ERR_BAD_FILE = 12,
};

// Character flag bits.
enum : int32_t {
  DOC_CHAR_BOLD = 0x0001,
  DOC_CHAR_ITALIC = 0x0002,
  DOC_CHAR_UNDERLINE = 0x0004,
  DOC_CHAR_OUTLINE = 0x0008,
  DOC_CHAR_SHADOW = 0x0010,
  DOC_CHAR_SUPERSCRIPT = 0x0020,
  DOC_CHAR_SUBSCRIPT = 0x0040,
  // The run is one character standing for a non-breaking space or hyphen.
  DOC_CHAR_NONBREAKING = 0x0080,
  DOC_CHAR_STRIKEOUT = 0x0200,
  DOC_CHAR_ALL_CAPS = 0x0400,
  DOC_CHAR_SMALL_CAPS = 0x0800,
  DOC_CHAR_WORD_UNDERLINE = 0x1000,
  DOC_CHAR_DOUBLE_UNDERLINE = 0x2000,
  // Never produced; word6trans's writer takes it for all capitals.
  DOC_CHAR_ALL_CAPS_ALT = 0x4000,
};

// Colour indices.
enum : uint8_t {
  DOC_COLOR_WHITE = 0,
  DOC_COLOR_BLACK = 1,  // every story starts black
  DOC_COLOR_RED = 2,
  DOC_COLOR_GREEN = 3,
  DOC_COLOR_BLUE = 4,
  DOC_COLOR_CYAN = 5,
  DOC_COLOR_MAGENTA = 6,
  DOC_COLOR_YELLOW = 7,
};

// Paragraph alignments.
enum : int32_t {
  DOC_ALIGN_LEFT = 0,
  DOC_ALIGN_CENTER = 1,
  DOC_ALIGN_RIGHT = 2,
  DOC_ALIGN_JUSTIFY = 3,
};

// Tab types.
enum : uint8_t {
  DOC_TAB_LEFT = 0,
  DOC_TAB_CENTER = 1,
  DOC_TAB_RIGHT = 2,
  DOC_TAB_DECIMAL = 3,
};

// Unit codes of line spacing and paragraph spacing. The readers produce only
// these two; the writers' own tables read further codes (metric, inch).
enum : int32_t {
  DOC_UNIT_POINTS = 0,  // 16.16 points
  DOC_UNIT_LINES = -1,  // lines beyond single spacing, 16.16
};

// Story kinds.
enum : int16_t {
  DOC_STORY_HEADER_FIRST = 1,  // 1, 2, 3 headers
  DOC_STORY_HEADER_LAST = 3,
  DOC_STORY_FOOTER_FIRST = 4,  // 4, 5, 6 footers
  DOC_STORY_FOOTER_LAST = 6,
  DOC_STORY_NOTE = 7,
  DOC_STORY_MAIN = 8,
};

// Special character codes inside a run; every other byte from 32 to 255 is
// a Windows ANSI character.
enum : uint8_t {
  DOC_TXT_PAGE_NUMBER = 2,
  DOC_TXT_NOTE_REF_IN_NOTE = 3,
  DOC_TXT_PICTURE = 4,
  DOC_TXT_NOTE_REF = 5,
  DOC_TXT_LINE_BREAK = 7,
  DOC_TXT_TAB = 9,
  DOC_TXT_COLUMN_BREAK = 11,
  DOC_TXT_PAGE_BREAK = 12,
  DOC_TXT_PARAGRAPH_END = 13,
  DOC_TXT_DATE_FIRST = 21,  // 21 to 25: the date in one of five forms
  DOC_TXT_DATE_LAST = 25,
  DOC_TXT_TIME = 26,
};

// The tab list ends at the first position of -1, or after this many entries.
constexpr int kDocTabCount = 20;
// The longest run word6trans hands the host (wp51trans: 250).
constexpr int kDocMaxRunChars = 257;
