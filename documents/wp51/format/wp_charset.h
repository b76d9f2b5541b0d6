// WordPerfect's extended characters (character set and number, as the 0xC0
// code carries them) and the Windows ANSI characters 0x80 to 0xFF they stand
// for. One table serves both directions.
#pragma once

#include <stdint.h>

struct WpChar {
  uint8_t charset;
  uint8_t character;
};

// The WordPerfect character of each ANSI character 0x80 + i. Several ANSI
// characters without a WordPerfect form share one pair.
extern const WpChar kAnsiWpCharTable[128];

// The box (4,38) written for ANSI characters WordPerfect has no form of.
inline constexpr WpChar kWpPlaceholder = {4, 38};

// The bullet operator, read as the bullet (0x95).
inline constexpr WpChar kWpBulletOperator = {6, 34};

// The first ANSI character whose pair is (charset, character); false, and
// nothing stored, when no ANSI character has it or the pair is the
// placeholder.
bool AnsiForWpChar(uint8_t charset, uint8_t character, uint8_t* ansi);

// The pair of an ANSI character from 0x80 to 0xFF.
WpChar WpCharForAnsi(uint8_t ansi);
