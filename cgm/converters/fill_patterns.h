// The metafile's pattern table as the export fills it: each distinct
// pattern (its 8 by 8 cells in their two colours, as written) gets one
// index, from 13 up, and every shape filled with it shares that index.
// The index is 16 bits: a drawing with more distinct patterns than that
// holds has the rest filled solid in the pattern's first colour.
#pragma once

#include <stdint.h>

#include "cgm/encoder/element_writers.h"

inline constexpr int32_t kLastPatternIndex = INT16_MAX;

struct PatternSlot {
  int32_t index;  // the pattern's index; 0: no pattern had one to spare (or memory ran out)
  bool isNew;     // its PATTERN TABLE element is still to be written
};
// The pattern's index, a new one when it was not yet seen.
PatternSlot FindOrAddPattern(ExportContext& c, const uint8_t pattern[8], HostColour foreground,
                             HostColour background);

// Frees the table's memory, at the end of the export.
void ReleasePatterns(ExportContext& c);
// Tells the user, in a message box, that `shapes` patterned shapes were
// filled solid.
void NotePatternsFilledSolid(int32_t shapes);
