// WordPerfect's extended characters (character set and number, as the 0xC0
// code carries them) and the Windows ANSI characters 0x80 to 0xFF they stand
// for. One table serves both directions.
#pragma once

#include <stdint.h>

struct WpChar {
  uint8_t charset;
  uint8_t character;
};

// The WordPerfect character of each ANSI character 0x80 + i, as the writer
// writes it. Several ANSI characters without a WordPerfect form share one
// pair.
extern const WpChar kAnsiWpCharTable[128];

// How libwpd's wpd2text reads each character of WordPerfect's sets 1 to 8:
// the Windows-1252 character it shows (ASCII included), 0 for none. Built
// by tools/wp51_charset_probe.py.
inline constexpr int kWpProbedSets = 8;
extern const uint8_t kWpCharsetReadings[kWpProbedSets][256];

// The box (4,38) written for ANSI characters WordPerfect has no form of.
inline constexpr WpChar kWpPlaceholder = {4, 38};

// The Windows-1252 character a pair reads as: wpd2text's reading for sets
// 1 to 8, else the first ANSI character the writer's table writes as the
// pair (the forms earlier exports wrote); false, and nothing stored, when
// there is none or the pair is the placeholder.
bool AnsiForWpChar(uint8_t charset, uint8_t character, uint8_t* ansi);

// The pair of an ANSI character from 0x80 to 0xFF.
WpChar WpCharForAnsi(uint8_t ansi);
