// What text needs on its way to a Macintosh picture: the table of face
// names and font numbers, and the Windows-to-Mac-Roman character map.
#pragma once

#include <stdint.h>

struct MacFontRow {
  const char* macName;  // as written into the picture
  const char* winName;  // the Windows face it stands for
  uint16_t number;      // the font number
};

// 30 rows and a closing row {0, 0, 1}. A face is looked up in the Windows
// column, ignoring the case of A to Z; the first matching row wins.
inline constexpr int MAC_FONT_ROWS = 30;
extern const MacFontRow MacFontTable[MAC_FONT_ROWS + 1];

// The first row whose Windows name matches the face, or 0.
const MacFontRow* FindMacFont(const char* face);

// Compares two names ignoring the case of the letters A to Z only (bytes
// from 0x80 up compare as they are); true when equal.
bool FaceNamesEqual(const char* a, const char* b);

// Windows character c (0x80 to 0xFF) becomes WinToMacCharTable[c - 0x80];
// a one-to-one map of 0x80-0xFF onto itself.
extern const uint8_t WinToMacCharTable[128];

// Maps a NUL-terminated string in place, up to its first 0 byte.
void WinToMacChars(char* text);

// The character set of a symbol font.
inline constexpr uint8_t SYMBOL_CHARSET = 2;

// True for text whose bytes are symbols, to be carried byte for byte
// rather than mapped between Windows and Mac Roman: a font of the symbol
// character set, or one of the symbol faces (compared as FaceNamesEqual).
bool IsSymbolFont(const char* face, uint8_t charSet);
