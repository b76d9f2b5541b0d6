// The state of one export, from DOC_EXPORT_START to DOC_EXPORT_FREE, and the
// writer's pieces that share it.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "documents/wp51/format/wp_fonts.h"

inline constexpr int32_t kWpOutBytes = 8192;
inline constexpr int32_t kWpWriterWorkBytes = 2048;
inline constexpr int32_t kWpNoteTableGrowth = 64;  // the first room; the table then doubles
inline constexpr int32_t kWpNumberAreaOffset = 100;  // from a note's first byte
inline constexpr int32_t kWpNumberAreaBytes = 20;
inline constexpr int32_t kWpMaxRunText = 256;
inline constexpr int32_t kWpMaxColumnsOut = 24;  // what the column group's body holds
inline constexpr int32_t kWpDefaultTextWidth = 10200;  // 8.5 inches

enum WpAttributeSlot {
  WP_ATTR_BOLD, WP_ATTR_ITALIC, WP_ATTR_UNDERLINE, WP_ATTR_STRIKEOUT, WP_ATTR_DOUBLE_UNDERLINE,
  WP_ATTR_SUBSCRIPT, WP_ATTR_SUPERSCRIPT, WP_ATTR_SMALL_CAPS, WP_ATTR_OUTLINE, WP_ATTR_SHADOW, WP_ATTR_COUNT
};

struct WpOutNote {
  int32_t start;  // relative to the notes' start
  int32_t end;    // exclusive
  int32_t inNoteNumber;  // the note's text held an in-note number code
};

// A font of the document's font list, with the size of its first use.
struct WpOutFont {
  char name[32];
  uint16_t code;
  uint8_t fontNumber;
  uint8_t typeByte;
  uint8_t styleByte;
  uint16_t size;  // 1/3600 inch
};

struct WpWriterState {
  uint32_t file;
  int16_t* errorRef;
  uint8_t* out;
  int32_t outCount;
  int32_t position;      // bytes written to the file plus those buffered
  uint8_t* work;

  int32_t attributes[WP_ATTR_COUNT];
  int32_t colorIndex;
  int32_t justificationOld;
  int32_t justificationNew;
  int32_t alignment;
  int32_t marginLeft;   // the last written new margins (units)
  int32_t marginRight;
  uint16_t tabPositions[40];  // the last written new tab set
  uint8_t tabTypes[20];
  int32_t tabsWritten;
  int32_t spacingFraction;  // the last written line spacing in lines
  int32_t spacingInteger;
  int32_t lineHeight;       // the last written line height (units); -1 none
  int32_t fontCode;         // -1 none
  int32_t fontSize;         // quarter points; -1 forces the next font group
  int32_t fontListed;       // the font's place in the font list

  int32_t baseLeft;
  int32_t baseRight;
  int32_t textWidth;
  int32_t columnMode;
  int32_t firstLineIndentPending;

  WpOutNote* notes;
  int32_t noteCapacity;
  int32_t noteCount;
  int32_t nextNote;       // the next note a reference takes (-1 none)
  int32_t notesStart;     // file position of the first note's bytes (-1 none)
  int32_t noteGroupStart; // the current note's D6 group
  int32_t numberAreaPosition;
  int32_t inNote;
  int32_t inNoteNumberPending;
  uint8_t* noteTexts;     // the notes' bytes, read back at the main text
  int32_t noteTextsLength;

  int32_t storyGroupStart;  // the header or footer group being written (0 none)
  uint8_t storySub;         // and its subfunction
  int16_t storyKind;        // and the host's kind of it

  WpOutFont* fonts;         // the document's font list, as the runs use fonts
  int32_t fontCount;
  int32_t fontCapacity;
  int32_t fontListWritten;
};

extern WpWriterState* gWpWriter;

// Output primitives. Writes that fail set DOC_ERR_BAD_FILE behind errorRef.
void PutWpByte(WpWriterState* w, uint8_t byte);
void PutWpBytes(WpWriterState* w, const uint8_t* bytes, int32_t count);
void PutWpU16(WpWriterState* w, uint32_t value);
void FlushWpOutput(WpWriterState* w);
// Flushes, then writes the bytes to the file directly.
void WriteWpBytes(WpWriterState* w, const uint8_t* bytes, int32_t count);
// Overwrites bytes already put at a file position (buffered or written).
void PatchWpOutput(WpWriterState* w, int32_t at, const uint8_t* bytes, int32_t count);
// A whole group: code, subfunction, length, data, then the closing bytes.
void PutWpGroup(WpWriterState* w, uint8_t code, uint8_t sub, const uint8_t* data, int32_t count);
void SetWpWriteError(WpWriterState* w, int16_t code);
// The length of the group begun at file position `start`, for its head and
// tail. A group holds at most 65535 bytes: a longer one cannot be written,
// sets DOC_ERR_BAD_FILE and is named in a message ("header 3", "note 2").
uint16_t WpGroupLength(WpWriterState* w, int32_t start, const char* story, int number);

// Format changes before a run's characters.
void ResetWpAttributeState(WpWriterState* w);
void EmitWpFormatChanges(WpWriterState* w, const DocumentExportBlock* block);
void EmitWpMargins(WpWriterState* w, int32_t left, int32_t right);

// Ends the header, footer or note group still open (a host that starts
// the next story, or finishes, without ending it).
void EndOpenWpStory(WpWriterState* w);

// Notes. A note's group starts once the story still open has been ended
// (EndOpenWpStory, by the caller).
void StartWpNote(WpWriterState* w, DocumentExportBlock* block);
void EndWpNote(WpWriterState* w);
bool ReadBackWpNotes(WpWriterState* w);
// The next note's bytes at its reference, numbered by `mark` (length-
// prefixed; null or length 0: automatic).
void EmitWpNote(WpWriterState* w, const uint8_t* mark);
void EmitWpNoteNumberInNote(WpWriterState* w, const DocumentExportBlock* block);
// Notes whose reference never came, at the end of the text: the main text
// then covers the whole region the notes were written ahead into.
void EmitRemainingWpNotes(WpWriterState* w);

void WriteWpRun(WpWriterState* w, const DocumentExportBlock* block);

// The font list: a font group's place in it (the font is added when new;
// a list that cannot take it lends its first font), and the list written
// into the prefix when the document is finished.
uint8_t WpFontListIndex(WpWriterState* w, const char* face, const WpFontCodes& codes, uint16_t size);
void WriteWpFontList(WpWriterState* w);
