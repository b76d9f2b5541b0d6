// What the install writes: the application's default settings, the
// dictionary keys and the TrueType fonts.
#pragma once

#include <stddef.h>

namespace setup {

struct IniDefault {
  const char* key;
  const char* value;
};

// [VarnokDorvel] defaults, written in this order without replacing a value.
extern const IniDefault ApplicationIniDefaults[37];
// The dictionaries in the shared directory (keys in Windows Latin-1).
extern const IniDefault DictionaryIniKeys[4];

struct TrueTypeFontEntry {
  char fotFile[50];
  char ttfFile[50];
  char fontsKey[50];
};
static_assert(sizeof(TrueTypeFontEntry) == 150);

extern const TrueTypeFontEntry TrueTypeFontTable[27];

}  // namespace setup
