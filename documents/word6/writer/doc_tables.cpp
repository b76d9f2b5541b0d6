#include "documents/word6/writer/doc_tables.h"

#include <string.h>

#include "common/byteorder.h"
#include "documents/support/support.h"

namespace {

// Word 6 section modifier codes.
enum : uint8_t {
  SPRM_S_TITLE_PAGE = 143,
  SPRM_S_COLUMNS = 144,
  SPRM_S_DXA_COLUMNS = 145,
  SPRM_S_PGN_RESTART = 150,
  SPRM_S_ENDNOTE = 151,
  SPRM_S_HEADER_PRESENCE = 153,
  SPRM_S_PGN_START = 161,
  SPRM_S_XA_PAGE = 164,
  SPRM_S_YA_PAGE = 165,
  SPRM_S_DXA_LEFT = 166,
  SPRM_S_DXA_RIGHT = 167,
  SPRM_S_DYA_TOP = 168,
  SPRM_S_DYA_BOTTOM = 169,
};

// Two styles: "Normal" (character modifiers font 10, language 0x0409,
// size 20 half points) and "Default Paragraph Font".
constexpr uint8_t kStyleSheet[kStyleSheetLength] = {
    0x0E, 0x00, 0x0F, 0x00, 0x08, 0x00, 0x01, 0x00, 0x4B, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x0A, 0x00,
    0x20, 0x00, 0x00, 0x40, 0xF1, 0xFF, 0x02, 0x00, 0x20, 0x00, 0x06, 0x4E, 0x6F, 0x72, 0x6D, 0x61,
    0x6C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x5D, 0x0A, 0x00, 0x61, 0x09, 0x04, 0x63, 0x14,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x22, 0x00, 0x41, 0x40, 0xF2, 0xFF, 0xA1, 0x00, 0x22, 0x00, 0x16, 0x44,
    0x65, 0x66, 0x61, 0x75, 0x6C, 0x74, 0x20, 0x50, 0x61, 0x72, 0x61, 0x67, 0x72, 0x61, 0x70, 0x68,
    0x20, 0x46, 0x6F, 0x6E, 0x74, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Family roman, variable pitch, TrueType; weight 400; character set (set
// per face); no alternative name.
constexpr uint8_t kFontEntryHead[5] = {0x16, 0x90, 0x01, 0x00, 0x00};
constexpr int kFontEntryCharacterSet = 3;

// The document's author: the translator maker's notice, never an input's.
constexpr char kAuthor[] = "(c) Varnok Word 6 translator 1996";
static_assert(sizeof kAuthor - 1 == 33);

// Twips of a paper side: the side in host units (as a 16-bit number) at
// the resolution, rounded to the nearest twip so that a size read back in
// whole points is written as the same size again; -1 when it cannot be a
// page.
int32_t SideTwips(int32_t from, int32_t to, int16_t resolution) {
  const int16_t side = static_cast<int16_t>(to - from);
  if (resolution <= 0 || side <= 0) return -1;
  const int64_t twips = (int64_t{side} * 1440 + resolution / 2) / resolution;
  return twips > INT16_MAX ? -1 : static_cast<int32_t>(twips);
}

}  // namespace

void PageSizeTwips(const DocumentExportBlock& block, int32_t* width, int32_t* height) {
  *width = *height = -1;
  if (block.geometryValid != 0) {
    *width = SideTwips(block.paperRect[0], block.paperRect[2], block.resolutionH);
    *height = SideTwips(block.paperRect[1], block.paperRect[3], block.resolutionV);
  }
  if (*width <= 2880 || *height <= 2880) {
    *width = kDefaultPageWidth;
    *height = kDefaultPageHeight;
  }
}

void BuildSepx(const DocumentExportBlock& block, uint8_t headerPresence, SprmList* out) {
  out->length = 0;
  const int32_t titlePage = block.docSettings[DOC_SETTING_TITLE_PAGE];
  const int32_t notesAtEnd = block.docSettings[DOC_SETTING_NOTES_AT_END];
  if (titlePage != 0) {
    out->Byte(SPRM_S_TITLE_PAGE);
    out->Byte(static_cast<uint32_t>(titlePage));
  }
  if (block.firstPageNumber != 1) {
    out->Byte(SPRM_S_PGN_START);
    out->Word(static_cast<uint16_t>(block.firstPageNumber));
    out->Byte(SPRM_S_PGN_RESTART);
    out->Byte(1);
  }
  // Word's default puts the notes at the section's end: only other values
  // need the modifier.
  if (notesAtEnd != 1) {
    out->Byte(SPRM_S_ENDNOTE);
    out->Byte(static_cast<uint32_t>(notesAtEnd));
  }
  // No columns at all is one column, not 65535.
  if (block.columnCountOut > 1) {
    out->Byte(SPRM_S_COLUMNS);
    out->Word(static_cast<uint32_t>(block.columnCountOut - 1));
  }
  if (headerPresence != 0) {
    out->Byte(SPRM_S_HEADER_PRESENCE);
    out->Byte(headerPresence);
  }
  int32_t width, height;
  PageSizeTwips(block, &width, &height);
  if (width != 12240) {
    out->Byte(SPRM_S_XA_PAGE);
    out->Word(static_cast<uint32_t>(width));
  }
  if (height != 15840) {
    out->Byte(SPRM_S_YA_PAGE);
    out->Word(static_cast<uint32_t>(height));
  }
  const struct {
    uint8_t sprm;
    int32_t margin;
    int32_t usual;
  } margins[] = {
      {SPRM_S_DXA_LEFT, block.marginLeft, 1800},
      {SPRM_S_DXA_RIGHT, block.marginRight, 1800},
      {SPRM_S_DYA_TOP, block.marginTop, 1440},
      {SPRM_S_DYA_BOTTOM, block.marginBottom, 1440},
  };
  for (const auto& m : margins) {
    const int32_t twips = FixedToTwips(m.margin);
    if (twips == m.usual) continue;
    out->Byte(m.sprm);
    out->Word(static_cast<uint32_t>(twips));
  }
  out->Byte(SPRM_S_DXA_COLUMNS);
  out->Word(static_cast<uint32_t>(FixedToTwips(block.columnGap)));
}

int32_t WriteSepx(OutputFile* out, const SprmList& sepx) {
  // The length counts its own two bytes.
  out->Put16(static_cast<uint32_t>(sepx.length + 2));
  out->Put(sepx.bytes, sepx.length);
  return sepx.length + 2;
}

int32_t WriteStyleSheet(OutputFile* out) {
  out->Put(kStyleSheet, sizeof kStyleSheet);
  return kStyleSheetLength;
}

int32_t WriteFontTable(OutputFile* out, const ExportFontTable& fonts) {
  uint8_t table[2 + kMaxExportFonts * (kMaxFaceLength + 7)];
  int32_t length = 2;
  for (int i = 0; i < fonts.count; ++i) {
    const int nameLength = static_cast<int>(strlen(fonts.names[i]));
    table[length++] = static_cast<uint8_t>(nameLength + 6);
    memcpy(table + length, kFontEntryHead, sizeof kFontEntryHead);
    table[length + kFontEntryCharacterSet] = fonts.characterSets[i];
    length += sizeof kFontEntryHead;
    memcpy(table + length, fonts.names[i], static_cast<size_t>(nameLength) + 1);
    length += nameLength + 1;
  }
  PutLE16(table, static_cast<uint32_t>(length));
  out->Put(table, length);
  return length;
}

int32_t WriteDop(OutputFile* out, const DocumentExportBlock& block) {
  uint8_t dop[kDopLength] = {};
  uint32_t flags = 0x0002;  // widow control
  if (block.docSettings[DOC_SETTING_FACING_PAGES] != 0) flags |= 0x0001;
  if (block.docSettings[DOC_SETTING_NOTES_AT_END] == 0) flags |= 0x0020;  // footnotes at the page foot
  PutLE16(dop + 0, flags);
  PutLE16(dop + 2, static_cast<uint32_t>(block.firstNoteNumber) << 2);
  PutLE16(dop + 6, 0x0046);
  PutLE16(dop + 10, 720);  // default tab width
  PutLE16(dop + 14, 360);  // hyphenation zone
  PutLE16(dop + 32, 2);
  PutLE16(dop + 34, 1);
  out->Put(dop, sizeof dop);
  return kDopLength;
}

int32_t WriteAssociatedStrings(OutputFile* out) {
  uint8_t strings[kAssociatedStringsLength] = {};
  PutLE16(strings, kAssociatedStringsLength);
  // Six empty strings (bytes 2 to 7 stay 0), then the author.
  strings[8] = sizeof kAuthor - 1;
  memcpy(strings + 9, kAuthor, sizeof kAuthor - 1);
  out->Put(strings, sizeof strings);
  return kAssociatedStringsLength;
}
