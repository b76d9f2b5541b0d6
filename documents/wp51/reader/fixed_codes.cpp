// The fixed-length function codes 0xC0 to 0xCF: extended characters, tabs,
// indents and attributes.
#include "documents/wp51/format/wp_charset.h"
#include "documents/wp51/format/wp_units.h"
#include "documents/wp51/reader/read_window.h"
#include "documents/wp51/reader/text_loop.h"

namespace {

void ExtendedCharacter(WpReaderState* s, WpRun* run) {
  uint8_t character = ReadWpByte(s);
  uint8_t charset = ReadWpByte(s);
  SkipWpBytes(s, 1);
  uint8_t ansi = 0;
  if (AnsiForWpChar(charset, character, &ansi)) {
    PutWpChar(run, ansi);
  } else {
    ++s->charactersLeftOut;  // the host takes Windows-1252 bytes only
  }
  s->atParagraphStart = 0;
}

uint8_t TabTypeForFlags(uint8_t flags) {
  if (flags < 64) return DOC_TAB_LEFT;
  if (flags < 128) return DOC_TAB_RIGHT;
  if (flags >= 192) return DOC_TAB_CENTER;
  return (flags & 8) ? DOC_TAB_RIGHT : DOC_TAB_LEFT;
}

void Tab(WpReaderState* s, WpImportView* view, WpRun* run) {
  uint8_t flags = ReadWpByte(s);
  SkipWpBytes(s, 7);
  if (!(flags & 2) && view->tabs != nullptr) {
    for (int i = 0; i < kDocTabCount; ++i) {
      WpTab tab = GetPackedTab(view->tabs, i);
      tab.type = TabTypeForFlags(flags);
      tab.leader = (flags & 16) ? '.' : ' ';
      SetPackedTab(view->tabs, i, tab);
    }
    s->tabsRestorePending = 1;
  }
  PutWpChar(run, DOC_TXT_TAB);
}

// Indents add up within a paragraph; no indent reaches past the page.
int32_t GrowIndent(int32_t indent, int32_t distance) {
  const int64_t kLimit = static_cast<int64_t>(WpUnitsToFixed(kWpPageWidth));
  int64_t grown = static_cast<int64_t>(indent) + distance;
  return static_cast<int32_t>(grown > kLimit ? kLimit : grown < -kLimit ? -kLimit : grown);
}

// An indent after the paragraph's first printable character also parts
// the words on either side, as a tab does; one before it only indents.
// True when it put the tab.
bool Indent(WpReaderState* s, WpImportView* view, WpRun* run) {
  uint8_t flags = ReadWpByte(s);
  uint16_t units = ReadWpU16(s);
  SkipWpBytes(s, 7);
  const bool partsWords = !s->atParagraphStart;
  if (partsWords) PutWpChar(run, DOC_TXT_TAB);
  if (view->paragraph == nullptr) return partsWords;
  int32_t distance = WpUnitsToFixed(units);
  if (units == 0 && s->atParagraphStart && view->tabs != nullptr) {
    distance = GetPackedTab(view->tabs, 1).position - GetPackedTab(view->tabs, 0).position;
  }
  view->paragraph->leftIndent = GrowIndent(view->paragraph->leftIndent, distance);
  if (flags & 1) view->paragraph->rightIndent = GrowIndent(view->paragraph->rightIndent, distance);
  s->indentsRestorePending = 1;
  return partsWords;
}

void Attribute(WpReaderState* s, WpImportView* view, bool on) {
  uint8_t attribute = ReadWpByte(s);
  SkipWpBytes(s, 1);
  if (attribute < WP_SIZE_COUNT) {
    s->relativeSize[attribute] = on ? 1 : 0;
    return;
  }
  int32_t flag = WpAttributeFlag(attribute);
  if (on) {
    view->charFlags |= flag;
  } else {
    view->charFlags &= ~flag;
  }
}

}  // namespace

int32_t WpAttributeFlag(uint8_t attribute) {
  switch (attribute) {
    case 5: return DOC_CHAR_SUPERSCRIPT;
    case 6: return DOC_CHAR_SUBSCRIPT;
    case 7: return DOC_CHAR_OUTLINE;
    case 8: return DOC_CHAR_ITALIC;
    case 9: return DOC_CHAR_SHADOW;
    case 11: return DOC_CHAR_DOUBLE_UNDERLINE;
    case 12: return DOC_CHAR_BOLD;
    case 13: return DOC_CHAR_STRIKEOUT;  // the writer writes it: it reads back
    case 14: return DOC_CHAR_UNDERLINE;
    case 15: return DOC_CHAR_SMALL_CAPS;
    default: return 0;  // redline among them
  }
}

bool HandleWpFixedCode(WpReaderState* s, WpImportView* view, uint8_t code, WpRun* run) {
  switch (code) {
    case 0xC0:
      ExtendedCharacter(s, run);
      return false;
    case 0xC1:
      Tab(s, view, run);
      return true;
    case 0xC2:
      return Indent(s, view, run);
    case 0xC3:
    case 0xC4:
      Attribute(s, view, code == 0xC3);
      return false;
    default:
      SkipWpFixedCode(s, code);
      return false;
  }
}
