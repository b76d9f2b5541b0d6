// The state of one drawing export, kept between the host's calls in
// zero-filled moveable global memory whose handle the host holds in the
// block's filterContext. Filter-private: the host never reads it.
#pragma once

#include <stdint.h>

#include "kernel/kernel.h"

// One row of the element directory: the class and identifier of a CGM
// element, found by its name.
struct ElementRow {
  uint8_t elementClass;
  uint8_t elementId;
  char key[32];  // NUL-terminated, at most 31 characters
};

inline constexpr int kElementRows = 90;  // 89 elements, then an empty row that ends every search
inline constexpr int kFontSlots = 60;
inline constexpr int kFontSlotSize = 40;
inline constexpr int kFontPresets = 39;
inline constexpr int32_t kFontListReserve = 200;
inline constexpr int16_t kFirstPatternIndex = 13;
inline constexpr int32_t kPendingBytes = 16384;

// The attributes a picture keeps until they are set again, each written
// only when its value changes: the values last written, slot by slot,
// with a bit in `known` for each slot written since the picture began
// (zero-filled: none).
enum AttributeSlot {
  ATTR_SLOT_LINE_TYPE,
  ATTR_SLOT_LINE_WIDTH,
  ATTR_SLOT_LINE_COLOUR,
  ATTR_SLOT_MARKER_TYPE,
  ATTR_SLOT_MARKER_SIZE,
  ATTR_SLOT_MARKER_COLOUR,
  ATTR_SLOT_TEXT_FONT_INDEX,
  ATTR_SLOT_TEXT_PRECISION,
  ATTR_SLOT_TEXT_COLOUR,
  ATTR_SLOT_CHARACTER_HEIGHT,
  ATTR_SLOT_CHARACTER_ORIENTATION,
  ATTR_SLOT_INTERIOR_STYLE,
  ATTR_SLOT_FILL_COLOUR,
  ATTR_SLOT_PATTERN_INDEX,
  ATTR_SLOT_EDGE_TYPE,
  ATTR_SLOT_EDGE_WIDTH,
  ATTR_SLOT_EDGE_COLOUR,
  ATTR_SLOT_EDGE_VISIBILITY,
  ATTR_SLOT_TRANSPARENCY,
  ATTR_SLOT_AUXILIARY_COLOUR,
  ATTR_SLOTS
};
inline constexpr int kMostAttributeWords = 4;  // CHARACTER ORIENTATION's two vectors
struct AttributesInForce {
  uint32_t known;
  int32_t words[ATTR_SLOTS][kMostAttributeWords];
};
static_assert(ATTR_SLOTS <= 32, "one bit of `known` a slot");

struct ExportContext {
  int32_t writeCount;  // bytes the next write is to write; afterwards, the bytes written
  int16_t fileHandle;
  HGLOBAL elementDirectoryHandle;
  ElementRow* elementDirectory;  // while locked
  HGLOBAL fontTableHandle;
  char* fontTable;  // while locked: kFontSlots slots of kFontSlotSize characters
  int32_t fontListOffset;  // first byte of the FONT LIST reserve
  int32_t fontNamesEnd;    // just past the last name written into the reserve
  // The pattern table: the next index to give, and the patterns given one
  // (FindOrAddPattern's, allocated at the first pattern); shapes filled
  // solid because every index was taken.
  int32_t nextPatternIndex;
  HGLOBAL patternTableHandle;
  int32_t patternSlots, patternCount;
  int32_t patternsFilledSolid;
  int32_t hollowFill;  // the last shape's fill was hollow
  AttributesInForce inForce;
  int32_t pictureLeft, pictureTop, pictureRight, pictureBottom;
  // What the begin step achieved, so that the end step releases exactly
  // that: a file it did not open is never written or closed.
  int32_t fileOpen;
  int32_t headerWritten;
  // Bytes written but not yet handed to the file: elements are made a word
  // at a time, and a call into the file for each word cost more than
  // making them. Flushed at the end of every step and before every seek.
  int32_t pendingCount;
  uint8_t pending[kPendingBytes];
};

// Statuses of the writers and converters.
inline constexpr int16_t CGM_OK = 0;
inline constexpr int16_t CGM_NOT_CONVERTED = 2;  // the class is not converted
inline constexpr int16_t CGM_NO_MEMORY = 3;      // a list or buffer could not be allocated
inline constexpr int16_t CGM_WRITE_FAILED = 4;   // an element or attribute could not be written
inline constexpr int16_t CGM_SHORT_WRITE = -20;  // the file took fewer bytes than written
