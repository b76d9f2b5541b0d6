/*
 * Finds the Macintosh font row for a Windows face and recodes text bytes from the Windows to the
 * Mac character set. The font lookup and the symbol test share one whole-name comparison.
 * WinToMacChars knows nothing of the font, so a caller has to ask IsSymbolFont first to keep
 * symbol bytes as they are.
 */
#include "picture/model/mac_charset.h"

// Row order matters because the search stops at the first match: "Courier" gives 22, not 134. The
// null names in the last row end the search.
const MacFontRow MacFontTable[MAC_FONT_ROWS + 1] = {
    {"systemFont", "system", 0},
    {"applFont", "apple", 1},
    {"newYork", "newyork", 2},
    {"geneva", "geneva", 3},
    {"monaco", "monaco", 4},
    {"venice", "venice", 5},
    {"london", "london", 6},
    {"athens", "athens", 7},
    {"sanFran", "sanFran", 8},
    {"toronto", "toronto", 9},
    {"cairo", "cairo", 11},
    {"losAngeles", "losAn", 12},
    {"times", "times", 20},
    {"times", "tms rmn", 20},
    {"helvetica", "helv", 21},
    {"courier", "courier", 22},
    {"symbol", "symbol", 23},
    {"taliesin", "taliesin", 24},
    {"Arial Narrow", "Arial Narrow", 128},
    {"Arial Super", "Arial Super", 129},
    {"Book Antique", "Book Antique", 130},
    {"Bookman Old Style", "Bookman Old Style", 131},
    {"Century Gothic", "Century Gothic", 132},
    {"Century Schoolbook", "Century Schoolbook", 133},
    {"Courier", "Courier", 134},
    {"Monotype Corsiva", "Monotype Corsiva", 136},
    {"Monotype Sorts", "Monotype Sorts", 137},
    {"Arial", "Arial", 139},
    {"Times New Roman", "Times New Roman", 140},
    {"Courier New", "Courier New", 141},
    {nullptr, nullptr, 1},
};

static char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names must match to their end: "Times" against "Times New Roman" fails where the 0 byte meets
// the space. Neither pointer may be null.
bool FaceNamesEqual(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
    if (*a == 0) return true;
  }
}

const MacFontRow* FindMacFont(const char* face) {
  for (const MacFontRow* row = MacFontTable; row->winName != nullptr; ++row)
    if (FaceNamesEqual(face, row->winName)) return row;
  return nullptr;
}

// For example, 0xC4 is entry 0x44, which holds 0x80. No entry is 0, so a mapped string keeps its
// length.
const uint8_t WinToMacCharTable[128] = {
    0xAD, 0xB0, 0xE2, 0xC4, 0xE3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0xDE, 0xDC, 0xCE, 0xB2, 0xB3, 0xB6,  // 80-8F
    0xB7, 0xD4, 0xD5, 0xD2, 0xD3, 0xA5, 0xD0, 0xD1, 0xF7, 0xAA, 0xDF, 0xDD, 0xCF, 0xBA, 0xFD, 0xD9,  // 90-9F
    0xCA, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0xBD, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0xF0, 0xA8, 0xF8,  // A0-AF
    0xA1, 0xB1, 0xC3, 0xC5, 0xAB, 0xB5, 0xA6, 0xE1, 0xFC, 0xC6, 0xBC, 0xC8, 0xF9, 0xDA, 0xD7, 0xC0,  // B0-BF
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,  // C0-CF
    0xF5, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0xFB, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0xFA, 0xB8, 0xA7,  // D0-DF
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,  // E0-EF
    0xFE, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0xFF, 0xB9, 0xD8,  // F0-FF
};

void WinToMacChars(char* text) {
  // Read as unsigned, since a signed char would make the upper half negative and fail the 0x80
  // test. A second pass would map again: 0xC4 becomes 0x80, then 0xAD.
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != 0; ++p)
    if (*p >= 0x80) *p = WinToMacCharTable[*p - 0x80];
}

namespace {

// Faces whose codes stand for symbols, not letters, whatever character set
// a font names.
const char* const kSymbolFaces[] = {
    "Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Marlett", "MT Extra", "ZapfDingbats",
};

}  // namespace

bool IsSymbolFont(const char* face, uint8_t charSet) {
  // The character set decides before the face is looked at, so a null face still counts as symbols
  // here.
  if (charSet == SYMBOL_CHARSET) return true;
  if (face == nullptr) return false;
  for (const char* name : kSymbolFaces)
    if (FaceNamesEqual(face, name)) return true;
  return false;
}
