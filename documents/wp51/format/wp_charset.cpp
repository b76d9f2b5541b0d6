#include "documents/wp51/format/wp_charset.h"

const WpChar kAnsiWpCharTable[128] = {
    // 0x80: the euro sign is the typographic set's 4,72
    {4, 72}, {4, 38}, {4, 62}, {4, 14}, {4, 63}, {4, 56}, {4, 39}, {4, 40},
    {1, 3}, {4, 75}, {1, 176}, {4, 35}, {1, 166}, {4, 38}, {1, 206}, {4, 38},
    // 0x90: the closing quote is 4,28 (4,27 is the reversed one); the
    // bullet is the typographic set's 4,3
    {4, 38}, {4, 29}, {4, 28}, {4, 32}, {4, 31}, {4, 3}, {4, 33}, {4, 34},
    {1, 2}, {4, 41}, {1, 177}, {4, 36}, {1, 167}, {4, 38}, {1, 207}, {1, 74},
    // 0xA0: the diaeresis is the Greek set's spacing one (8,72); the
    // multinational 1,7 is an accent, which readers put on the character
    // before it
    {0, 32}, {4, 7}, {4, 19}, {4, 11}, {4, 24}, {4, 12}, {0, 124}, {4, 6},
    {8, 72}, {4, 23}, {4, 15}, {4, 9}, {6, 20}, {4, 33}, {4, 22}, {1, 21},
    // 0xB0: the middle dot is the multinational 1,1 (the mathematical 6,31
    // is the dot operator)
    {6, 36}, {6, 1}, {4, 20}, {4, 26}, {1, 6}, {6, 37}, {4, 5}, {1, 1},
    {1, 17}, {4, 78}, {4, 16}, {4, 10}, {4, 18}, {4, 17}, {4, 25}, {4, 8},
    // 0xC0
    {1, 32}, {1, 26}, {1, 28}, {1, 76}, {1, 30}, {1, 34}, {1, 36}, {1, 38},
    {1, 46}, {1, 40}, {1, 42}, {1, 44}, {1, 54}, {1, 48}, {1, 50}, {1, 52},
    // 0xD0
    {1, 86}, {1, 56}, {1, 64}, {1, 58}, {1, 60}, {1, 82}, {1, 62}, {6, 39},
    {1, 80}, {1, 72}, {1, 66}, {1, 68}, {1, 70}, {1, 84}, {1, 88}, {1, 23},
    // 0xE0
    {1, 33}, {1, 27}, {1, 29}, {1, 77}, {1, 31}, {1, 35}, {1, 37}, {1, 39},
    {1, 47}, {1, 41}, {1, 43}, {1, 45}, {1, 55}, {1, 49}, {1, 51}, {1, 53},
    // 0xF0
    {1, 87}, {1, 57}, {1, 65}, {1, 59}, {1, 61}, {1, 83}, {1, 63}, {6, 8},
    {1, 81}, {1, 73}, {1, 67}, {1, 69}, {1, 71}, {1, 85}, {1, 89}, {1, 75},
};

namespace {

// Pairs wpd2text shows as no Windows-1252 character that still read as one:
// Windows-1252 has nothing nearer, and earlier exports wrote these
// characters so. The bullet operator (6,34) reads as the bullet, the
// diaeresis accent (1,7) as the diaeresis, the dot operator (6,31) as the
// middle dot.
struct EarlierForm {
  WpChar pair;
  uint8_t ansi;
};

const EarlierForm kEarlierForms[] = {{{6, 34}, 0x95}, {{1, 7}, 0xA8}, {{6, 31}, 0xB7}};

}  // namespace

bool AnsiForWpChar(uint8_t charset, uint8_t character, uint8_t* ansi) {
  // The placeholder box stands in for characters WordPerfect lacks; in a
  // document it is a box, none of the characters written as it.
  if (charset == kWpPlaceholder.charset && character == kWpPlaceholder.character) return false;
  if (charset >= 1 && charset <= kWpProbedSets && kWpCharsetReadings[charset - 1][character] != 0) {
    *ansi = kWpCharsetReadings[charset - 1][character];
    return true;
  }
  for (const EarlierForm& form : kEarlierForms) {
    if (form.pair.charset == charset && form.pair.character == character) {
      *ansi = form.ansi;
      return true;
    }
  }
  for (int i = 0; i < 128; ++i) {
    if (kAnsiWpCharTable[i].charset == charset && kAnsiWpCharTable[i].character == character) {
      *ansi = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

WpChar WpCharForAnsi(uint8_t ansi) { return kAnsiWpCharTable[ansi & 0x7F]; }
