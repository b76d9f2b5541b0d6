// Advance widths of a TrueType font, read by our own small reader of the
// few tables that give them: head (units per em), hhea (ascender,
// descender, count of long metrics), hmtx (advances) and cmap (format 4,
// Unicode BMP). Nothing is rendered.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace wingdi {

struct TrueTypeMetrics {
  uint16_t unitsPerEm = 0;
  int16_t ascender = 0;
  int16_t descender = 0;  // negative below the baseline
  std::vector<uint16_t> advances;  // by glyph; the last repeats for the rest
  // cmap format 4 segments.
  struct Segment {
    uint16_t start, end;
    int16_t delta;
    uint16_t rangeOffset;  // 0: glyph = code + delta
    uint32_t rangeAt;      // byte offset of this segment's idRangeOffset word in the font
  };
  std::vector<Segment> segments;
  std::vector<uint8_t> cmapBytes;  // the whole font, for glyph id arrays
  uint16_t glyphCount = 0;

  // The glyph of a Unicode code point (0, the missing glyph, when none).
  uint16_t GlyphOf(uint32_t codePoint) const;
  // The advance of a glyph in font units.
  uint16_t AdvanceOf(uint16_t glyph) const;
};

// Reads the tables from a font file's bytes; false when a table is missing
// or does not hold what it claims.
bool ParseTrueType(const std::vector<uint8_t>& bytes, TrueTypeMetrics* metrics);

// The font's metrics, read once per file and kept; null when the file
// cannot be read or parsed.
const TrueTypeMetrics* LoadTrueType(const std::string& path);

}  // namespace wingdi
