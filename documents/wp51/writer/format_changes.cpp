// The function codes written before a run's characters: only what changed
// since the last run is written.
#include <string.h>

#include "common/byteorder.h"
#include "documents/wp51/entry/packed_blocks.h"
#include "documents/wp51/format/wp_fonts.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/writer/templates.h"
#include "documents/wp51/writer/writer_state.h"

namespace {

// What a reader takes back: at most 44 lines added to each line, lines at
// most 720 points high, and a font size whose 1/3600 inch fit 16 bits.
constexpr int32_t kWpMaxLineSpacing = 44 << 16;
constexpr int32_t kWpMaxLineHeightUnits = 12000;
constexpr int32_t kWpMaxQuarterPoints = 0xFFFF / 50 * 4;

const char kIndentFace[] = "Courier";
constexpr uint16_t kIndentSize = 500;  // 10 points in 1/3600 inch

struct AttributeCode {
  int32_t flag;
  uint8_t attribute;
};

// In the order the codes are written; indexed by WpAttributeSlot.
const AttributeCode kAttributeCodes[WP_ATTR_COUNT] = {
    {DOC_CHAR_BOLD, 12},      {DOC_CHAR_ITALIC, 8},      {DOC_CHAR_UNDERLINE, 14},   {DOC_CHAR_STRIKEOUT, 13},
    {DOC_CHAR_DOUBLE_UNDERLINE, 11}, {DOC_CHAR_SUBSCRIPT, 6}, {DOC_CHAR_SUPERSCRIPT, 5}, {DOC_CHAR_SMALL_CAPS, 15},
    {DOC_CHAR_OUTLINE, 7},    {DOC_CHAR_SHADOW, 9},
};

void EmitAttributes(WpWriterState* w, int32_t flags) {
  for (int i = 0; i < WP_ATTR_COUNT; ++i) {
    int32_t on = (flags & kAttributeCodes[i].flag) ? 1 : 0;
    if (on == w->attributes[i]) continue;
    uint8_t code = on ? 0xC3 : 0xC4;
    PutWpByte(w, code);
    PutWpByte(w, kAttributeCodes[i].attribute);
    PutWpByte(w, code);
    w->attributes[i] = on;
  }
}

void EmitColor(WpWriterState* w, uint8_t color) {
  if (color == w->colorIndex) return;
  const uint8_t* rgb = kWpColorTable[color < 8 ? color : static_cast<uint8_t>(DOC_COLOR_BLACK)];
  uint8_t data[6] = {0, 0, 0, rgb[0], rgb[1], rgb[2]};
  PutWpGroup(w, 0xD1, 0, data, sizeof(data));
  w->colorIndex = color;
}

void EmitJustification(WpWriterState* w, int32_t alignment) {
  if (alignment == w->alignment) return;
  static const int32_t kJustification[4] = {0, 2, 3, 1};  // left, centre, right, justify
  int32_t old = w->justificationNew;
  if (alignment >= 0 && alignment <= 3) w->justificationNew = kJustification[alignment];
  uint8_t data[2] = {static_cast<uint8_t>(old), static_cast<uint8_t>(w->justificationNew)};
  PutWpGroup(w, 0xD0, 6, data, sizeof(data));
  w->justificationOld = old;
  w->alignment = alignment;
}

void EmitFirstLineIndent(WpWriterState* w, const ParagraphRecord& p) {
  if (!w->firstLineIndentPending) return;
  int32_t d = FixedToWpUnits(p.firstLineIndent);
  if (d > 0x7FFF) d = 0x7FFF;
  if (d < -0x8000) d = -0x8000;
  if (d == 0) return;
  // The template's font group is Courier at 10 points; it names the font's
  // place in the font list, like every font group.
  uint8_t indent[sizeof(kWpIndentFontTemplate)];
  memcpy(indent, kWpIndentFontTemplate, sizeof(indent));
  indent[kWpIndentFontListAt] = WpFontListIndex(w, kIndentFace, WpFontNumberForFace(kIndentFace, true, 0), kIndentSize);
  PutWpBytes(w, indent, sizeof(indent));
  for (int32_t i = 0; i < d / 100 + 1; ++i) PutWpByte(w, ' ');
  w->fontSize = 10;  // the template's font: the run's own font group follows
}

uint8_t TabNibble(const WpTab& tab) {
  uint8_t type = tab.type == DOC_TAB_CENTER ? 1 : tab.type == DOC_TAB_RIGHT ? 2 : tab.type == DOC_TAB_DECIMAL ? 3 : 0;
  return static_cast<uint8_t>(type + (tab.leader == '.' ? 4 : 0));
}

void EmitTabs(WpWriterState* w, const uint8_t* tabs) {
  uint16_t positions[40];
  uint8_t types[20] = {};
  for (int i = 0; i < 40; ++i) positions[i] = 0xFFFF;
  for (int i = 0; i < kDocTabCount; ++i) {
    WpTab tab = GetPackedTab(tabs, i);
    if (tab.position == -1) break;
    int32_t units = FixedToWpPosition(tab.position) + w->baseLeft;
    positions[i] = static_cast<uint16_t>(units > kWpMaxPositionUnits ? kWpMaxPositionUnits : units);
    uint8_t nibble = TabNibble(tab);
    types[i / 2] |= static_cast<uint8_t>((i % 2 == 0) ? nibble << 4 : nibble);
  }
  if (w->tabsWritten && memcmp(positions, w->tabPositions, sizeof(positions)) == 0 &&
      memcmp(types, w->tabTypes, sizeof(types)) == 0) {
    return;
  }
  uint8_t* body = w->work;
  memset(body, 0, 204);
  for (int i = 0; i < 40; ++i) PutLE16(body + 2 * i, w->tabsWritten ? w->tabPositions[i] : 0);
  if (w->tabsWritten) memcpy(body + 80, w->tabTypes, 20);
  for (int i = 0; i < 40; ++i) PutLE16(body + 100 + 2 * i, positions[i]);
  memcpy(body + 180, types, 20);
  PutLE16(body + 200, 0);
  PutLE16(body + 202, 0xFFFF);
  PutWpGroup(w, 0xD0, 4, body, 204);
  memcpy(w->tabPositions, positions, sizeof(positions));
  memcpy(w->tabTypes, types, sizeof(types));
  w->tabsWritten = 1;
}

void EmitSpacing(WpWriterState* w, const ParagraphRecord& p) {
  if (p.lineSpacingUnit == DOC_UNIT_LINES) {
    // The lines added to each line, as far as a reader takes them: the
    // integer byte holds one more, and a 0 there would mean points.
    int32_t lines = p.lineSpacing < 0 ? 0 : p.lineSpacing > kWpMaxLineSpacing ? kWpMaxLineSpacing : p.lineSpacing;
    int32_t fraction = (lines >> 8) & 0xFF;
    int32_t integer = (lines >> 16) + 1;
    if (fraction == w->spacingFraction && integer == w->spacingInteger) return;
    // After a note forgot them (-1) the old values read 0.
    uint8_t data[4] = {static_cast<uint8_t>(w->spacingFraction < 0 ? 0 : w->spacingFraction),
                       static_cast<uint8_t>(w->spacingInteger < 0 ? 0 : w->spacingInteger),
                       static_cast<uint8_t>(fraction), static_cast<uint8_t>(integer)};
    PutWpGroup(w, 0xD0, 2, data, sizeof(data));
    w->spacingFraction = fraction;
    w->spacingInteger = integer;
    return;
  }
  // The writer's own unit codes: 0 points, 2 millimetres, 3 inches, 4 centimetres.
  int32_t whole = p.lineSpacing >> 16;
  int64_t height = 0;
  switch (p.lineSpacingUnit) {
    case 0: height = FixedToWpUnits(p.lineSpacing); break;
    case 2: height = static_cast<int64_t>(whole) * 12000 / 254; break;
    case 3: height = static_cast<int64_t>(whole) * 1200; break;
    case 4: height = static_cast<int64_t>(whole) * 120000 / 254; break;
    default: height = 0; break;
  }
  int32_t h = height < 0 ? 0 : height > kWpMaxLineHeightUnits ? kWpMaxLineHeightUnits : static_cast<int32_t>(height);
  if (h == w->lineHeight) return;
  uint8_t data[4];
  PutLE16(data, static_cast<uint32_t>(w->lineHeight < 0 ? 0 : w->lineHeight));
  PutLE16(data + 2, static_cast<uint32_t>(h));
  PutWpGroup(w, 0xD0, 0, data, sizeof(data));
  w->lineHeight = h;
}

void EmitFont(WpWriterState* w, const DocumentExportBlock* block) {
  bool hasFamily = block->fontFamilyRef != nullptr;
  WpFontCodes codes = WpFontNumberForFace(hasFamily ? block->faceNameRef : nullptr, hasFamily,
                                          hasFamily ? *block->fontFamilyRef : 0);
  int32_t size = *block->fontSizeRef;
  if (size < 0) size = 0;
  if (size > kWpMaxQuarterPoints) size = kWpMaxQuarterPoints;
  // The group names its face by its place in the font list: two faces with
  // one code are two fonts.
  uint8_t listed = WpFontListIndex(w, block->faceNameRef, codes, static_cast<uint16_t>(size / 4 * 50));
  if (codes.code == w->fontCode && size == w->fontSize && listed == w->fontListed) return;
  uint8_t body[31] = {};
  PutLE16(body + 3, static_cast<uint32_t>(size / 4 * 10));
  PutLE16(body + 5, 5630);
  PutLE16(body + 7, 4150);
  body[13] = codes.styleByte;
  PutLE16(body + 14, codes.code);
  body[16] = codes.typeByte;
  body[17] = codes.fontNumber;
  body[25] = listed;
  PutLE16(body + 28, static_cast<uint32_t>(size / 4 * 50));
  body[30] = codes.typeByte;
  PutWpGroup(w, 0xD1, 1, body, sizeof(body));
  w->fontCode = codes.code;
  w->fontSize = size;
  w->fontListed = listed;
}

}  // namespace

void ResetWpAttributeState(WpWriterState* w) {
  memset(w->attributes, 0, sizeof(w->attributes));
  w->justificationOld = 0;
  w->justificationNew = 1;
  w->marginLeft = 0;
  w->marginRight = 0;
  w->colorIndex = DOC_COLOR_BLACK;
  w->alignment = 9;  // no alignment: the first run writes its own
}

void EmitWpMargins(WpWriterState* w, int32_t left, int32_t right) {
  // Margins that would leave less than a quarter inch of text give way.
  if (left + right + 300 >= w->textWidth) {
    if (right < left) {
      left -= 300;
    } else {
      right -= 300;
    }
    if (left < 0) left = 0;
    if (right < 0) right = 0;
  }
  if (left == w->marginLeft && right == w->marginRight) return;
  uint8_t data[8];
  PutLE16(data, static_cast<uint32_t>(w->marginLeft));
  PutLE16(data + 2, static_cast<uint32_t>(w->marginRight));
  PutLE16(data + 4, static_cast<uint32_t>(left));
  PutLE16(data + 6, static_cast<uint32_t>(right));
  PutWpGroup(w, 0xD0, 1, data, sizeof(data));
  w->marginLeft = left;
  w->marginRight = right;
}

void EmitWpFormatChanges(WpWriterState* w, const DocumentExportBlock* block) {
  EmitAttributes(w, *block->charFlagsRef);
  EmitColor(w, *block->colorIndexRef);
  EmitJustification(w, *block->alignmentRef);
  const ParagraphRecord& p = *block->paragraphRef;
  int32_t left = FixedToWpPosition(p.leftIndent) + w->baseLeft;
  int32_t right = FixedToWpPosition(p.rightIndent) + w->baseRight;
  EmitWpMargins(w, left > kWpMaxPositionUnits ? kWpMaxPositionUnits : left,
                right > kWpMaxPositionUnits ? kWpMaxPositionUnits : right);
  EmitFirstLineIndent(w, p);
  EmitTabs(w, reinterpret_cast<const uint8_t*>(block->tabsRef));
  EmitSpacing(w, p);
  EmitFont(w, block);
}
