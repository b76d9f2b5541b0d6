/*
 * Turns the writer's copy of a host call into Word 6 modifier lists, one for the paragraph and one
 * for the characters. Each builder empties the caller's list, then appends a code and its operand
 * for every property that must be stated, mostly leaving out those at their default. Measures are
 * converted to twips in 64-bit arithmetic and only then narrowed to a 16-bit operand. The
 * paragraph builder takes units as it finds them, so NormaliseParagraphUnits has to run on the
 * record first.
 */
#include "documents/word6/writer/run_sprms.h"

#include <string.h>

#include "common/byteorder.h"

namespace {

// Word 6 modifier codes.
enum : uint8_t {
  // A reader finds the next modifier from the code alone, so each operand must keep its width: a
  // byte for justification and toggles, a word for indents, two words for line spacing, a counted
  // block for tabs.
  SPRM_P_JC = 5,
  SPRM_P_CHG_TABS = 15,
  SPRM_P_DXA_RIGHT = 16,
  SPRM_P_DXA_LEFT = 17,
  SPRM_P_DXA_LEFT1 = 19,
  SPRM_P_DYA_LINE = 20,
  SPRM_P_DYA_BEFORE = 21,
  SPRM_P_DYA_AFTER = 22,
  SPRM_C_F_BOLD = 85,
  SPRM_C_F_ITALIC = 86,
  SPRM_C_F_STRIKE = 87,
  SPRM_C_F_OUTLINE = 88,
  SPRM_C_F_SHADOW = 89,
  SPRM_C_F_SMALL_CAPS = 90,
  SPRM_C_F_CAPS = 91,
  SPRM_C_FTC = 93,
  SPRM_C_KUL = 94,
  SPRM_C_ICO = 98,
  SPRM_C_HPS = 99,
  SPRM_C_ISS = 104,
};

constexpr int64_t kOnePoint = 65536;

// Twips are written in 16 bits; a value beyond them is held at the edge
// rather than wrapped into another measure.
uint32_t Twips16(int64_t twips) {
  if (twips > INT16_MAX) twips = INT16_MAX;
  if (twips < INT16_MIN) twips = INT16_MIN;
  // Negative measures keep their two's complement bits: -720 becomes 0xFD30.
  return static_cast<uint16_t>(static_cast<int16_t>(twips));
}

// To the nearest twip, so that a measure read from twips is written as them.
int64_t PointsToTwips(int64_t value) { return (value * 20 + kOnePoint / 2) >> 16; }

// Flags may share a modifier: with superscript and subscript both set, both are written and the
// later entry wins, as modifiers apply in order.
struct CharToggle {
  uint32_t flag;  // DOC_CHAR_*
  uint8_t sprm;
  uint8_t value;
};

// In the order the modifiers are written.
constexpr CharToggle kCharToggles[] = {
    {DOC_CHAR_BOLD, SPRM_C_F_BOLD, 1},
    {DOC_CHAR_ITALIC, SPRM_C_F_ITALIC, 1},
    {DOC_CHAR_OUTLINE, SPRM_C_F_OUTLINE, 1},
    {DOC_CHAR_SHADOW, SPRM_C_F_SHADOW, 1},
    {DOC_CHAR_SUPERSCRIPT, SPRM_C_ISS, 1},
    {DOC_CHAR_SUBSCRIPT, SPRM_C_ISS, 2},
    {DOC_CHAR_STRIKEOUT, SPRM_C_F_STRIKE, 1},
    {DOC_CHAR_ALL_CAPS, SPRM_C_F_CAPS, 1},
    {DOC_CHAR_SMALL_CAPS, SPRM_C_F_SMALL_CAPS, 1},
    {DOC_CHAR_UNDERLINE, SPRM_C_KUL, 1},
    {DOC_CHAR_WORD_UNDERLINE, SPRM_C_KUL, 2},
    {DOC_CHAR_DOUBLE_UNDERLINE, SPRM_C_KUL, 3},
    {DOC_CHAR_ALL_CAPS_ALT, SPRM_C_F_CAPS, 1},
};

// Alignment takes the low three bits and the leader the next three: type 2 with a '.' leader gives
// 0x0A.
uint8_t TabDescriptor(const TabEntry& tab) {
  uint8_t descriptor = tab.tabType & 7;
  switch (tab.tabLeader) {
    case '.': descriptor |= 0x08; break;
    case '-': descriptor |= 0x10; break;
    case '_': descriptor |= 0x18; break;
    default: break;
  }
  return descriptor;
}

}  // namespace

int32_t HostUnitsToTwips(int32_t value, int32_t unit) {
  // The metric cases use this truncated number, so 10.5 mm counts as 10 and gives 144000 / 254 =
  // 566 twips; the other units keep their fraction.
  const int64_t whole = value / kOnePoint;
  int64_t twips;
  switch (unit) {
    case 0: twips = PointsToTwips(value); break;
    case 1: twips = whole * 14400 / 254; break;
    case 2: twips = (static_cast<int64_t>(value) * 1440 + kOnePoint / 2) >> 16; break;
    case 3: twips = whole * 1440000 / 254; break;
    // A line counts as 12 points and the value is what exceeds one line: 0.5 gives 18 points, 360
    // twips.
    case -1: twips = PointsToTwips(static_cast<int64_t>(value) * 12 + 12 * kOnePoint); break;
    default: twips = 0; break;
  }
  if (twips > INT32_MAX) return INT32_MAX;
  if (twips < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(twips);
}

uint8_t HostColorToIco(uint8_t color) {
  static constexpr uint8_t kIco[] = {8, 0, 6, 4, 2, 3, 5, 7};
  return color < sizeof kIco ? kIco[color] : kIco[DOC_COLOR_BLACK];
}

void NormaliseParagraphUnits(ParagraphRecord* paragraph) {
  // Only the unit changes, not the number: 12.0 lines would give 3120 twips, but as 12 points
  // gives 240. Exactly 10 stays lines.
  if (UnitCode(paragraph->spaceBeforeUnit) == DOC_UNIT_LINES && paragraph->spaceBefore > 10 * kOnePoint) {
    paragraph->spaceBeforeUnit = DOC_UNIT_POINTS;
  }
  if (UnitCode(paragraph->spaceAfterUnit) == DOC_UNIT_LINES && paragraph->spaceAfter > 10 * kOnePoint) {
    paragraph->spaceAfterUnit = DOC_UNIT_POINTS;
  }
}

void BuildParagraphSprms(const ExportRecordCopy& copy, int32_t cp, SprmList* out) {
  const ParagraphRecord& paragraph = copy.paragraph;
  out->length = 0;
  out->Word(0);  // style index: Normal
  if (copy.alignment != DOC_ALIGN_LEFT || cp == 0) {
    out->Byte(SPRM_P_JC);
    out->Byte(static_cast<uint32_t>(copy.alignment));
  }
  const struct {
    uint8_t sprm;
    int32_t value;
  } indents[] = {
      {SPRM_P_DXA_LEFT, paragraph.leftIndent},
      {SPRM_P_DXA_LEFT1, paragraph.firstLineIndent},
      {SPRM_P_DXA_RIGHT, paragraph.rightIndent},
  };
  for (const auto& indent : indents) {
    if (indent.value == 0) continue;
    out->Byte(indent.sprm);
    out->Word(Twips16(PointsToTwips(indent.value)));
  }
  // Lines are Word's multiple spacing, 240ths of a line with the second
  // word 1; any other unit is twips (at least, or exactly when negative).
  const bool multiple = UnitCode(paragraph.lineSpacingUnit) == DOC_UNIT_LINES;
  // The host counts from single spacing, so one line is added: 0 gives 240, 0.5 gives 360.
  const int64_t line = multiple ? (240 * (static_cast<int64_t>(paragraph.lineSpacing) + kOnePoint) + kOnePoint / 2) >> 16
                                : HostUnitsToTwips(paragraph.lineSpacing, UnitCode(paragraph.lineSpacingUnit));
  // Single spacing and multiples of zero or less are left out; in other units a negative value is
  // kept, since its sign means exact spacing.
  if (multiple ? line > 0 && line != 240 : line != 0) {
    out->Byte(SPRM_P_DYA_LINE);
    out->Word(Twips16(line));
    out->Word(multiple ? 1 : 0);
  }
  if (paragraph.spaceBefore != 0) {
    out->Byte(SPRM_P_DYA_BEFORE);
    out->Word(Twips16(HostUnitsToTwips(paragraph.spaceBefore, UnitCode(paragraph.spaceBeforeUnit))));
  }
  if (paragraph.spaceAfter != 0) {
    out->Byte(SPRM_P_DYA_AFTER);
    out->Word(Twips16(HostUnitsToTwips(paragraph.spaceAfter, UnitCode(paragraph.spaceAfterUnit))));
  }
  int tabs = 0;
  while (tabs < kDocTabCount && copy.tabs[tabs].tabPosition != -1) ++tabs;
  if (tabs > 0) {
    out->Byte(SPRM_P_CHG_TABS);
    // Size of what follows: two count bytes, then a position word and a descriptor byte per tab,
    // so 8 for two tabs.
    out->Byte(static_cast<uint32_t>(3 * tabs + 2));
    out->Byte(0);  // nothing deleted
    out->Byte(static_cast<uint32_t>(tabs));
    // All positions come before all descriptors, matched by index.
    for (int i = 0; i < tabs; ++i) out->Word(Twips16(PointsToTwips(copy.tabs[i].tabPosition)));
    for (int i = 0; i < tabs; ++i) out->Byte(TabDescriptor(copy.tabs[i]));
  }
  // Word counts a paragraph's list in 16-bit words, so an odd length is padded.
  if (out->length % 2 != 0) out->Byte(0);
}

void BuildCharSprms(const ExportRecordCopy& copy, ExportFontTable* fonts, SprmList* out) {
  out->length = 0;
  for (const CharToggle& toggle : kCharToggles) {
    if (!HasCharFlag(copy, toggle.flag)) continue;
    out->Byte(toggle.sprm);
    out->Byte(toggle.value);
  }
  if (copy.colorIndex != DOC_COLOR_BLACK) {
    out->Byte(SPRM_C_ICO);
    out->Byte(HostColorToIco(copy.colorIndex));
  }
  out->Byte(SPRM_C_FTC);
  out->Word(static_cast<uint32_t>(ExportFontIndex(fonts, copy.faceName)));
  // Sizes are in quarter points and written in half points: 48 gives 24, or 12 points. Zero means
  // the default 40, yet is written out as 20.
  if (copy.fontSize != 40) {
    int32_t size = copy.fontSize == 0 ? 40 : copy.fontSize;
    if (size < 4) size = 4;
    if (size > 6552) size = 6552;
    out->Byte(SPRM_C_HPS);
    out->Word(static_cast<uint32_t>(size / 2));
  }
}
