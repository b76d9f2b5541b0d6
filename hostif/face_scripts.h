// The script a face's name says: Windows names a face's Central European,
// Cyrillic, Greek, Turkish and Baltic forms by a suffix to its name ("Arial
// CYR", "Times New Roman Cyr"), each standing for a Windows character set
// and the code page of a run's bytes in that face.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

struct FaceScript {
  const char* suffix;  // as the host's faces are given it
  uint8_t characterSet;
  const char* codePage;  // its iconv name
};

inline constexpr FaceScript kFaceScripts[] = {
    {" CE", 238, "WINDOWS-1250"},    {" Cyr", 204, "WINDOWS-1251"},    {" Greek", 161, "WINDOWS-1253"},
    {" Tur", 162, "WINDOWS-1254"},   {" Baltic", 186, "WINDOWS-1257"},
};

// The script whose suffix ends the name, in any case; null for none.
inline const FaceScript* FaceScriptOfName(const char* name) {
  const size_t length = strlen(name);
  for (const FaceScript& script : kFaceScripts) {
    const size_t n = strlen(script.suffix);
    if (length > n && strcasecmp(name + length - n, script.suffix) == 0) return &script;
  }
  return nullptr;
}

// The script of a Windows character set; null for one without a suffix.
inline const FaceScript* FaceScriptOfCharacterSet(uint8_t characterSet) {
  for (const FaceScript& script : kFaceScripts) {
    if (script.characterSet == characterSet) return &script;
  }
  return nullptr;
}
