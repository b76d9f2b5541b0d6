// The faces a written document uses, in the order they were first met:
// the font table's entries and the indices the character runs name.
#pragma once

#include <stdint.h>

// The table's bound: a face met after it is full is written as face 0.
inline constexpr int kMaxExportFonts = 127;
// A face name longer than this is cut (the table's slot).
inline constexpr int kMaxFaceLength = 31;

struct ExportFontTable {
  char names[kMaxExportFonts][kMaxFaceLength + 1];
  uint8_t characterSets[kMaxExportFonts];  // Windows character sets
  int count;
};

// Empties the table and seeds it with "Times New Roman", "Symbol" and
// "Arial" (indices 0, 1, 2).
void ResetExportFonts(ExportFontTable* table);

// The index of the first face equal to the name (case-sensitive, after
// the name is cut to its slot); a new name is appended. A name ending in a
// script's suffix, in any case (" CE", " Cyr", " Greek", " Tur",
// " Baltic"), is the bare face in that script's character set; any other
// name is Western (0). Readers decode a run's bytes by its face's
// character set, and the host's runs carry none of their own.
int ExportFontIndex(ExportFontTable* table, const char* name);
