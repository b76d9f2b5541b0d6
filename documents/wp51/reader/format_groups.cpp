// The variable-length groups 0xD0 to 0xDF of the text loop: one row of the
// table per group and subfunction the reader acts on; every other group is
// passed over by its length.
#include <string.h>

#include "documents/wp51/format/wp_fonts.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/reader/document.h"
#include "documents/wp51/reader/read_window.h"
#include "documents/wp51/reader/text_loop.h"

namespace {

using GroupHandler = bool (*)(WpReaderState*, WpImportView*, const WpGroup&, WpRun*);

constexpr int32_t kMaxLineHeight = 720 << 16;  // points
constexpr int32_t kMaxLineSpacing = 44 << 16;  // lines

// The height is in units at byte 2 of the data: 200 units become 12 points. Without a paragraph
// record there is nowhere to put it and the group has no effect.
bool LineHeight(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  ReadWpGroupData(s, group);
  if (view->paragraph == nullptr) return false;
  int32_t height = WpUnitsToFixed(WorkU16(s, 2));
  view->paragraph->lineSpacing = height > kMaxLineHeight ? kMaxLineHeight : height;
  view->paragraph->lineSpacingUnit = DOC_UNIT_POINTS;
  return false;
}

bool Margins(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  // In column mode the group changes neither the paragraph nor the saved indents.
  if (s->columnMode) return false;
  ReadWpGroupData(s, group);
  // Saved even when the host gave no paragraph record, so the reader's own margins stay current.
  s->savedLeftIndent = WpUnitsToFixed(WorkU16(s, 4));
  s->savedRightIndent = WpUnitsToFixed(WorkU16(s, 6));
  if (view->paragraph != nullptr) {
    view->paragraph->leftIndent = s->savedLeftIndent;
    view->paragraph->rightIndent = s->savedRightIndent;
  }
  return false;
}

bool LineSpacing(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  ReadWpGroupData(s, group);
  if (view->paragraph == nullptr) return false;
  int32_t fraction = WorkByte(s, 2);  // 256ths
  int32_t integer = WorkByte(s, 3);
  ParagraphRecord* p = view->paragraph;
  if (integer > 0) {
    // The host's value counts lines beyond the first: single spacing is stored as 0, and 1.5 lines
    // (integer 1, fraction 128) as 32768, half a line in 16.16.
    int32_t lines = ((integer - 1) << 16) + (fraction << 8);
    p->lineSpacing = lines > kMaxLineSpacing ? kMaxLineSpacing : lines;
    p->lineSpacingUnit = DOC_UNIT_LINES;
  } else {
    // Less than one line becomes whole points, with 12 points to a line and the remainder dropped:
    // fraction 128 gives 32768 / 5461 = 6 points.
    p->lineSpacing = (fraction * 256 / 5461) << 16;
    p->lineSpacingUnit = DOC_UNIT_POINTS;
  }
  return false;
}

// An empty slot (0xFFFF) ends the list.
bool TabSet(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  ReadWpGroupData(s, group);
  if (view->tabs == nullptr) return false;
  int j = 0;
  for (; j < kDocTabCount; ++j) {
    // Positions are words from byte 100; types are packed two to a byte from byte 180, the even
    // slot in the high half. Slot 3 has its position at 106 and its type in the low half of byte
    // 181. A nibble of 6 is type 2 with a dot leader.
    uint16_t position = WorkU16(s, 100 + 2 * j);
    if (position == 0xFFFF) break;
    uint8_t types = WorkByte(s, 180 + j / 2);
    uint8_t nibble = (j % 2 == 0) ? (types >> 4) : (types & 15);
    WpTab tab = {static_cast<uint8_t>(nibble & 3), static_cast<uint8_t>((nibble & 4) ? '.' : ' '),
                 WpUnitsToFixed(position), '.'};
    SetPackedTab(view->tabs, j, tab);
  }
  // Position -1 marks the end of the host's list. A list that fills all 20 entries has no room for
  // the mark and goes without it.
  if (j < kDocTabCount) SetPackedTab(view->tabs, j, WpTab{DOC_TAB_LEFT, ' ', -1, '.'});
  // Tab codes in the text overwrite the type and leader of the host's entries and ask for a
  // restore. The new set becomes what is restored, and a restore still pending from the old set is
  // dropped.
  memcpy(s->savedTabs, view->tabs, sizeof(s->savedTabs));
  s->tabsRestorePending = 0;
  return false;
}

bool Justification(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  static const int32_t kAlignments[5] = {DOC_ALIGN_LEFT, DOC_ALIGN_JUSTIFY, DOC_ALIGN_CENTER, DOC_ALIGN_RIGHT,
                                         DOC_ALIGN_JUSTIFY};
  ReadWpGroupData(s, group);
  uint8_t value = WorkByte(s, 1);
  // Values 0 to 4 have an alignment, 1 and 4 both giving justified; a larger value leaves the
  // current and saved alignment alone.
  if (value < 5) {
    view->alignment = kAlignments[value];
    s->savedAlignment = view->alignment;
  }
  return false;
}

bool Color(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  // Indexed by red + 2 green + 4 blue, each on from 86 up.
  static const uint8_t kColors[8] = {DOC_COLOR_BLACK, DOC_COLOR_RED,     DOC_COLOR_GREEN, DOC_COLOR_YELLOW,
                                     DOC_COLOR_BLUE,  DOC_COLOR_MAGENTA, DOC_COLOR_CYAN,  DOC_COLOR_WHITE};
  ReadWpGroupData(s, group);
  // Red 255, green 100 and blue 0 give 1 + 2 + 0 = 3, yellow.
  int index = (WorkByte(s, 3) >= 86 ? 1 : 0) + (WorkByte(s, 4) >= 86 ? 2 : 0) + (WorkByte(s, 5) >= 86 ? 4 : 0);
  view->colorIndex = kColors[index];
  return false;
}

bool FontChange(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun*) {
  ReadWpGroupData(s, group);
  int32_t family = 0;
  // The face comes from the font number first; an unknown number leaves the previous face standing
  // but sets the family to 0.
  if (const char* face = WpFontNumberToFace(WorkByte(s, 17), &family)) {
    strncpy(s->face, face, sizeof(s->face) - 1);
  }
  s->family = family;
  s->fontNumber = WorkByte(s, 17);
  s->sizeUnits = WorkU16(s, 28);
  // Flags are only added here, so attributes already on stay on.
  view->charFlags |= WpFontAttributesToFlags(WorkByte(s, 30));
  uint8_t entry = WorkByte(s, 25);
  // A valid entry in the document's own font list overrides the face chosen by number, so this
  // must come last. Family and font number still come from byte 17.
  if (entry < s->fontCount) memcpy(s->face, s->fonts[entry].name, sizeof(s->face));
  return false;
}

bool ColumnBreak(WpReaderState* s, WpImportView*, const WpGroup& group, WpRun* run) {
  // The table sends every subfunction of 0xD4 here; only subfunction 0 in column mode gives a
  // break.
  if (group.sub != 0 || !s->columnMode) return false;
  PutWpChar(run, DOC_TXT_COLUMN_BREAK);
  return true;
}

bool DateTime(WpReaderState* s, WpImportView*, const WpGroup& group, WpRun* run) {
  ReadWpGroupData(s, group);
  bool date = false, time = false;
  // The format text ends at its first 0, within the group's data.
  for (int32_t i = 0; i < s->workCount - kWpGroupTail && s->work[i] != 0; ++i) {
    uint8_t c = s->work[i];
    if (c >= '1' && c <= '6') date = true;
    if (c >= '7' && c <= '9') time = true;
  }
  // However many digits the format holds, each kind is put at most once, the date before the time:
  // a format of "8 3" gives date, then time.
  if (date) PutWpChar(run, DOC_TXT_DATE_LAST);
  if (time) PutWpChar(run, DOC_TXT_TIME);
  return true;
}

bool PageNumber(WpReaderState*, WpImportView*, const WpGroup&, WpRun* run) {
  PutWpChar(run, DOC_TXT_PAGE_NUMBER);
  return true;
}

bool NoteOptions(WpReaderState* s, WpImportView*, const WpGroup& group, WpRun*) {
  ApplyWpNoteOptions(s, group);
  return false;
}

bool ParagraphIndent(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run) {
  return HandleWpParagraphIndent(s, view, group, run);
}

// Table codes at a line end (0xDC) and at a page end (0xDD). Cells are
// parted by tabs and rows by line breaks, as the host's text marks a table
// row; the table's end ends the paragraph. A cell code also stands before a
// row's first cell, and the first row follows the table's definition: those
// give nothing.
constexpr uint8_t kTableCell = 0;
constexpr uint8_t kTableRow = 1;
constexpr uint8_t kTableEnd = 2;

// A two-by-two table arrives as row, cell, A, cell, B, row, cell, C, cell, D, end. The first row
// and each row's first cell give nothing, so the text reads A, tab, B, line break, C, tab, D,
// paragraph end.
bool TableCode(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run) {
  if (group.sub == kTableCell) {
    if (s->tableRowStart) {
      s->tableRowStart = 0;
      return false;
    }
    PutWpChar(run, DOC_TXT_TAB);
    return true;
  }
  if (group.sub == kTableRow) {
    s->tableRowStart = 1;
    if (!s->tableOpen) {
      s->tableOpen = 1;
      return false;
    }
    PutWpChar(run, DOC_TXT_LINE_BREAK);
    return true;
  }
  // Both flags are cleared so that the next table's first row again gives no line break.
  s->tableOpen = 0;
  s->tableRowStart = 0;
  EndWpParagraph(s, view, run);
  return true;
}

struct GroupRow {
  uint8_t code;
  uint8_t firstSub;
  uint8_t lastSub;
  GroupHandler handler;
};

// The subfunction ranges are inclusive and do not overlap, so the order of rows does not matter.
// Of the 0xDD codes only the table's end is acted on.
const GroupRow kGroupTable[] = {
    {0xD0, 0, 0, LineHeight},
    {0xD0, 1, 1, Margins},
    {0xD0, 2, 2, LineSpacing},
    {0xD0, 4, 4, TabSet},
    {0xD0, 6, 6, Justification},
    {0xD1, 0, 0, Color},
    {0xD1, 1, 1, FontChange},
    {0xD2, 3, 4, NoteOptions},
    {0xD4, 0, 255, ColumnBreak},
    {0xD6, 0, 1, HandleWpNoteGroup},
    {0xD8, 0, 0, DateTime},
    {0xD8, 3, 3, PageNumber},
    {0xDA, 2, 2, ParagraphIndent},
    {0xDC, kTableCell, kTableEnd, TableCode},
    {0xDD, kTableEnd, kTableEnd, TableCode},
};

}  // namespace

int32_t WpFontAttributesToFlags(uint8_t attributes) {
  int32_t flags = 0;
  // The low five bits are compared as one number, not bit by bit. Bold depends on the whole byte:
  // 104 is 96 + 8, so it gives italic and bold.
  switch (attributes & 31) {
    case 1: flags = DOC_CHAR_SMALL_CAPS; break;
    case 2: flags = DOC_CHAR_SHADOW; break;
    case 4: flags = DOC_CHAR_OUTLINE; break;
    case 8: flags = DOC_CHAR_ITALIC; break;
    default: break;
  }
  if (attributes >= 96 && attributes <= 159) flags |= DOC_CHAR_BOLD;
  return flags;
}

bool HandleWpGroup(WpReaderState* s, WpImportView* view, const WpGroup& group, WpRun* run) {
  bool ends = false;
  bool keepPosition = false;
  for (const GroupRow& row : kGroupTable) {
    if (row.code == group.code && group.sub >= row.firstSub && group.sub <= row.lastSub) {
      ends = row.handler(s, view, group, run);
      // A paragraph indent's text lies inside its group: reading goes on there.
      keepPosition = group.code == 0xDA && s->indentGroupEnd == group.end - kWpGroupTail;
      break;
    }
  }
  // Handlers may return early or stop anywhere in the group, because this moves the reader to its
  // end. It also passes over groups with no row, for which the result stays false.
  if (!keepPosition) EndWpGroup(s, group);
  return ends;
}
