// What holds at the current position, copied into the host's block,
// paragraph record and tab list.
#include <stdlib.h>
#include <string.h>

#include "documents/word6/properties/property_engine.h"

namespace {

constexpr int32_t kOnePoint = 65536;

// The space around a paragraph: at least 4 points when there is any.
int32_t SpacingPoints(int32_t twips) {
  if (twips <= 0) return 0;
  return twips < 80 ? 4 * kOnePoint : TwipsToFixed(twips);
}

void EndTabList(TabEntry& entry) {
  entry.tabType = DOC_TAB_LEFT;
  entry.tabLeader = ' ';
  entry.tabPosition = -1;
  entry.decimalChar = '.';
}

uint8_t HostTabType(uint8_t descriptor) {
  uint8_t kind = descriptor & 7;
  // Bar tabs and kinds the host does not know become left tabs.
  return kind <= DOC_TAB_DECIMAL ? kind : static_cast<uint8_t>(DOC_TAB_LEFT);
}

uint8_t HostTabLeader(uint8_t descriptor) {
  static const char kLeaders[] = {' ', '.', '-', '_'};
  uint8_t leader = (descriptor >> 3) & 7;
  return leader < 4 ? static_cast<uint8_t>(kLeaders[leader]) : ' ';
}

void TabsToHost(PropertyEngine& engine, TabEntry* tabs) {
  const ParaState& para = engine.para;
  for (int i = 1; i < kDocTabCount; ++i) tabs[i].tabPosition = 0;
  int count = para.tabCount < kDocTabCount ? para.tabCount : kDocTabCount;
  int32_t lastTwips = 0;
  for (int i = 0; i < count; ++i) {
    tabs[i].tabType = HostTabType(para.tabDescriptors[i]);
    tabs[i].tabLeader = HostTabLeader(para.tabDescriptors[i]);
    tabs[i].tabPosition = TwipsToFixed(para.tabPositions[i]);
    tabs[i].decimalChar = '.';
    if (para.tabPositions[i] > lastTwips) lastTwips = para.tabPositions[i];
  }
  int index = count;
  int32_t width = engine.defaultTabWidth;
  if (width > 0) {
    // Default stops continue from the next multiple of the width after the
    // last explicit stop, up to the page's width.
    for (int32_t stop = (lastTwips / width + 1) * width; index < kDocTabCount - 1 && stop <= engine.section.pageWidth;
         stop += width) {
      tabs[index].tabType = DOC_TAB_LEFT;
      tabs[index].tabLeader = ' ';
      tabs[index].tabPosition = TwipsToFixed(stop);
      tabs[index].decimalChar = '.';
      ++index;
    }
  }
  if (index < kDocTabCount) EndTabList(tabs[index]);
}

}  // namespace

// To the nearest 16.16 value, so that the writer's nearest twip is this one.
int32_t TwipsToFixed(int32_t twips) {
  const int64_t scaled = static_cast<int64_t>(twips) * kOnePoint;
  return static_cast<int32_t>(scaled >= 0 ? (scaled + 10) / 20 : -((-scaled + 10) / 20));
}

uint8_t IcoToHostColor(uint32_t ico) {
  static const uint8_t kColors[17] = {1, 1, 4, 5, 3, 6, 2, 7, 0, 4, 5, 3, 6, 2, 7, 1, 1};
  return ico < 17 ? kColors[ico] : static_cast<uint8_t>(DOC_COLOR_BLACK);
}

void ParagraphToHost(PropertyEngine& engine) {
  DocumentImportBlock* block = engine.block;
  const ParaState& para = engine.para;
  block->alignment = para.justification;
  ParagraphRecord* record = block->paragraph;
  if (record != nullptr) {
    record->leftIndent = TwipsToFixed(para.leftIndent);
    record->firstLineIndent = TwipsToFixed(para.firstLineIndent);
    record->rightIndent = TwipsToFixed(para.rightIndent);
    // Multiple spacing is 240ths of a line: the host counts the lines added
    // to a single one. Otherwise twips, at least that much, or exactly that
    // much when negative: points with the sign kept.
    const int32_t stored = para.lineSpacing;
    if (stored == 0) {
      record->lineSpacing = 0;
      record->lineSpacingUnit = DOC_UNIT_LINES;
    } else if (para.lineMultiple && stored > 0) {
      const int64_t added = static_cast<int64_t>(stored - 240) * kOnePoint;
      const int32_t lines = static_cast<int32_t>(added >= 0 ? (added + 120) / 240 : -((-added + 120) / 240));
      record->lineSpacing = lines > 44 * kOnePoint ? 44 * kOnePoint : lines;
      record->lineSpacingUnit = DOC_UNIT_LINES;
    } else {
      record->lineSpacing = TwipsToFixed(stored);
      record->lineSpacingUnit = DOC_UNIT_POINTS;
    }
    record->spaceBefore = SpacingPoints(para.spaceBefore);
    record->spaceBeforeUnit = DOC_UNIT_POINTS;
    record->spaceAfter = SpacingPoints(para.spaceAfter);
    record->spaceAfterUnit = DOC_UNIT_POINTS;
  }
  if (block->tabs != nullptr) TabsToHost(engine, block->tabs);
}

void CharFormatToHost(PropertyEngine& engine) {
  DocumentImportBlock* block = engine.block;
  const CharState& run = engine.runLevel;
  int32_t flags = 0;
  if (run.flags & CHAR_BOLD) flags |= DOC_CHAR_BOLD;
  if (run.flags & CHAR_ITALIC) flags |= DOC_CHAR_ITALIC;
  if (run.flags & CHAR_OUTLINE) flags |= DOC_CHAR_OUTLINE;
  if (run.underline == 1 || run.underline == 4) flags |= DOC_CHAR_UNDERLINE;
  if (run.underline == 2) flags |= DOC_CHAR_WORD_UNDERLINE;
  if (run.underline == 3) flags |= DOC_CHAR_DOUBLE_UNDERLINE;
  if (run.flags & CHAR_STRIKEOUT) flags |= DOC_CHAR_STRIKEOUT;
  if (run.flags & CHAR_SMALL_CAPS) flags |= DOC_CHAR_SMALL_CAPS;
  if (run.flags & CHAR_ALL_CAPS) flags |= DOC_CHAR_ALL_CAPS;
  if (run.superSub == 1) flags |= DOC_CHAR_SUPERSCRIPT;
  if (run.superSub == 2) flags |= DOC_CHAR_SUBSCRIPT;
  block->charFlags = flags;
  const FontEntry& font = FontAt(engine, run.font);
  memcpy(block->faceName, font.name, sizeof block->faceName);
  block->fontFamily = font.family;
  int32_t points = run.size / 2;
  block->fontSize = static_cast<int16_t>(points < 4 ? 4 : points > 255 ? 255 : points);
  block->colorIndex = IcoToHostColor(run.color);
}

void SectionToHost(PropertyEngine& engine) {
  DocumentImportBlock* block = engine.block;
  const SectionState& section = engine.section;
  block->marginLeft = TwipsToFixed(section.marginLeft);
  block->marginRight = TwipsToFixed(section.marginRight);
  block->marginTop = TwipsToFixed(section.marginTop);
  block->marginBottom = TwipsToFixed(section.marginBottom);
  int32_t gap = TwipsToFixed(section.columnGap == 0 ? 720 : section.columnGap);
  if (gap < 3 * kOnePoint) gap = 3 * kOnePoint;
  if (gap > 288 * kOnePoint) gap = 288 * kOnePoint;
  block->columnGap = gap;
  block->firstPageNumber = section.firstPageNumber <= 0 ? 1 : section.firstPageNumber;
  block->docSettings[DOC_SETTING_TITLE_PAGE] = section.titlePage;
  block->docSettings[DOC_SETTING_NOTES_AT_END] = section.notesAtEnd;
  int32_t columns = section.columnsMinusOne + 1;
  block->columnCount = static_cast<uint8_t>(columns > 10 ? 10 : columns < 1 ? 1 : columns);
  block->geometryValid = 1;
  // Points when the page is whole points; twips otherwise (A4 is 16,838
  // twips high), so that the size comes back as it was.
  const int16_t resolution = section.pageWidth % 20 == 0 && section.pageHeight % 20 == 0 ? 72 : 1440;
  const int32_t perUnit = 1440 / resolution;
  block->resolutionV = resolution;
  block->resolutionH = resolution;
  block->pageRect[0] = 0;
  block->pageRect[1] = 0;
  block->pageRect[2] = section.pageWidth / perUnit;
  block->pageRect[3] = section.pageHeight / perUnit;
  block->paperRect[2] = section.pageWidth / perUnit;
  block->paperRect[3] = section.pageHeight / perUnit;
}
