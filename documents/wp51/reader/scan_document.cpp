// The scan at open: the codes before the first printable character carry
// the page setup; header and footer stories may stand anywhere in the main
// text, and the scan takes them from all of it.
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/reader/codes.h"
#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/read_window.h"

namespace {

constexpr int32_t kHeaderFixedPart = 18;

void ScanColumns(WpReaderState* s, const WpGroup& group) {
  ReadWpGroupData(s, group);
  // The count takes five bits: writers put up to 24 columns there, and a
  // count read from four would wrap (24 as 8) instead of reaching the cap.
  int32_t count = WorkByte(s, 97) & 31;
  if (count > kWpMaxColumns) count = kWpMaxColumns;
  s->columnCount = count;
  s->columnMode = 1;
  if (count == 0) {
    s->columnGap = 0;
  } else if (count >= 2) {
    // The mean of the gaps between neighbouring columns, in 16 bits as the
    // format's own numbers are.
    uint16_t sum = 0;
    for (int32_t k = 1; k < count; ++k) {
      uint16_t left = WorkU16(s, 98 + 4 * k);
      uint16_t previousRight = WorkU16(s, 98 + 4 * (k - 1) + 2);
      sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(left - previousRight));
    }
    s->columnGap = sum / (count - 1);
  }
  // One column has no gap to measure: the default stays.
  if (s->columnCount == 0) s->columnCount = 1;
}

// The occurrence byte: 1 every page, 2 odd pages, and even pages as 3 or
// as the format's own bit for them, 4.
constexpr uint8_t kEvenPagesBit = 4;
constexpr uint8_t kEvenPagesSlot = 3;

void ScanHeaderFooter(WpReaderState* s, const WpGroup& group) {
  ReadWpBytes(s, kHeaderFixedPart);
  uint8_t occurrence = WorkByte(s, 7);
  if (occurrence == kEvenPagesBit) occurrence = kEvenPagesSlot;
  if (occurrence >= kWpStorySlots || group.end - kWpGroupTail < s->position) return;  // not a slot
  WpStorySlot slot = {s->position, group.end - kWpGroupTail};
  // A and B keep their first definitions: the host takes one story for the
  // same pages. A later one is named when the import closes.
  WpStorySlot& taken = (group.sub <= 1 ? s->header : s->footer)[occurrence][group.sub & 1];
  if (taken.start == 0) {
    taken = slot;
  } else if (occurrence > 0) {
    s->redefined |= 1u << (group.sub * kWpStorySlots + occurrence);
  }
  if (occurrence >= 2) s->facingPages = 1;
}

// The page setup groups: margins, columns, first note and page numbers.
void ScanSetupGroup(WpReaderState* s, const WpGroup& group) {
  if (group.code == 0xD0 && group.sub == 5) {
    ReadWpGroupData(s, group);
    s->marginTop = WpUnitsToFixed(WorkU16(s, 4));
    s->marginBottom = WpUnitsToFixed(WorkU16(s, 6));
  } else if (group.code == 0xD2 && group.sub == 1) {
    ScanColumns(s, group);
  } else if (group.code == 0xD3 && (group.sub == 2 || group.sub == 4)) {
    ReadWpGroupData(s, group);
    if (group.sub == 2) {
      s->firstNoteNumber = WorkU16(s, 2) + 1;
    } else {
      s->firstPageNumber = WorkU16(s, 2);
    }
  }
}

// Header and footer groups count wherever they stand; the setup groups only
// before the text starts (after it the text loop meets them where they
// stand).
void ScanGroup(WpReaderState* s, const WpGroup& group, bool inText) {
  if (group.code == 0xD5 && group.sub <= 3) {
    ScanHeaderFooter(s, group);
  } else if (!inText) {
    ScanSetupGroup(s, group);
  }
  EndWpGroup(s, group);
}

}  // namespace

void ScanWpDocument(WpReaderState* s) {
  bool inText = false;
  while (!AtWpEnd(s)) {
    // Once the text has begun only the function codes count: the bytes
    // between them are passed over in the window.
    if (inText && !FindWpByteIn(s, 0xC0, 0xDF)) break;
    uint8_t c = ReadWpByte(s);
    if (c >= 0x20 && c <= 0x7F) {
      inText = true;
    } else if (c >= 0xC0 && c <= 0xCF) {
      SkipWpFixedCode(s, c);
    } else if (c >= 0xD0 && c <= 0xDF) {
      ScanGroup(s, ReadWpGroupHead(s, c), inText);
    }
  }
}
