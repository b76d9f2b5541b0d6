/*
 * Reads the character map and advance widths out of a TrueType file and answers lookups from them.
 * LoadTrueType reads the file once and hands its bytes to ParseTrueType, which finds each table
 * through the font's directory and fills a TrueTypeMetrics. A caller then turns a code into a
 * glyph with GlyphOf and the glyph into a width with AdvanceOf. File reads go through FontBytes,
 * which yields 0 outside the data, so a length check is needed wherever 0 could pass for a real
 * value.
 */
#include "gdi/truetype_metrics.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>

namespace wingdi {
namespace {

// A bounded big-endian view of the font file.
struct FontBytes {
  const std::vector<uint8_t>& bytes;
  // Compares count with what is left instead of adding it to at, so a huge offset cannot wrap
  // round. With 10 bytes, (8, 2) fits but (9, 2) does not, since only 1 byte is left.
  bool Has(uint64_t at, uint64_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
  uint16_t U16(uint64_t at) const { return Has(at, 2) ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : 0; }
  uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
};

struct Table {
  uint32_t offset = 0, length = 0;
};

// The directory starts at byte 12 with 16 bytes per table: tag, checksum, offset, length. A tag
// that is found still gives false when its range leaves the file.
bool FindTable(const FontBytes& f, const char* tag, Table* table) {
  const uint16_t count = f.U16(4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t record = 12 + 16ull * i;
    if (!f.Has(record, 16)) return false;
    if (memcmp(f.bytes.data() + record, tag, 4) == 0) {
      table->offset = f.U32(record + 8);
      table->length = f.U32(record + 12);
      return f.Has(table->offset, table->length);
    }
  }
  return false;
}

bool ReadCmap(const FontBytes& f, const Table& cmap, TrueTypeMetrics* m) {
  const uint16_t count = f.U16(cmap.offset + 2);
  // 0 means nothing chosen yet. A platform 3, encoding 1 subtable replaces an earlier choice,
  // while a platform 0 one only fills the gap.
  uint64_t chosen = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t record = cmap.offset + 4 + 8ull * i;
    if (!f.Has(record, 8)) return false;
    const uint16_t platform = f.U16(record), encoding = f.U16(record + 2);
    const uint64_t at = cmap.offset + static_cast<uint64_t>(f.U32(record + 4));
    // Windows Unicode BMP, else Unicode.
    if (f.U16(at) == 4 && ((platform == 3 && encoding == 1) || (platform == 0 && chosen == 0))) chosen = at;
  }
  if (chosen == 0 || !f.Has(chosen, 14)) return false;
  const uint16_t segments = f.U16(chosen + 6) / 2;
  // Four parallel arrays of 16-bit words, with one padding word after the end codes. For 2
  // segments they begin at chosen + 14, + 20, + 24 and + 28.
  const uint64_t ends = chosen + 14, starts = ends + 2ull * segments + 2, deltas = starts + 2ull * segments,
                 ranges = deltas + 2ull * segments;
  if (!f.Has(ranges, 2ull * segments)) return false;
  for (uint32_t s = 0; s < segments; ++s) {
    m->segments.push_back({f.U16(starts + 2 * s), f.U16(ends + 2 * s), static_cast<int16_t>(f.U16(deltas + 2 * s)),
                           f.U16(ranges + 2 * s), static_cast<uint32_t>(ranges + 2 * s)});
  }
  return true;
}

}  // namespace

uint16_t TrueTypeMetrics::GlyphOf(uint32_t code) const {
  if (code > 0xFFFF) return 0;
  const FontBytes f{cmapBytes};
  for (const Segment& s : segments) {
    if (code < s.start || code > s.end) continue;
    // The sum wraps modulo 65536, as the format requires: code 65 with delta -29 is glyph 36.
    if (s.rangeOffset == 0) return static_cast<uint16_t>(code + s.delta);
    // The range offset counts from the position of its own word in the file, which is why rangeAt
    // is stored and the font's bytes are kept.
    const uint64_t at = s.rangeAt + s.rangeOffset + 2ull * (code - s.start);
    const uint16_t glyph = f.U16(at);
    return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + s.delta);
  }
  return 0;
}

uint16_t TrueTypeMetrics::AdvanceOf(uint16_t glyph) const {
  if (advances.empty()) return 0;
  return glyph < advances.size() ? advances[glyph] : advances.back();
}

// Fills the result as it goes, so after false it may be half written and must be dropped, as
// LoadTrueType does.
bool ParseTrueType(const std::vector<uint8_t>& bytes, TrueTypeMetrics* m) {
  const FontBytes f{bytes};
  Table head, hhea, hmtx, cmap, maxp;
  if (!FindTable(f, "head", &head) || !FindTable(f, "hhea", &hhea) || !FindTable(f, "hmtx", &hmtx) ||
      !FindTable(f, "cmap", &cmap) || head.length < 54 || hhea.length < 36)
    return false;
  m->unitsPerEm = f.U16(head.offset + 18);
  if (m->unitsPerEm == 0) return false;
  m->ascender = static_cast<int16_t>(f.U16(hhea.offset + 4));
  m->descender = static_cast<int16_t>(f.U16(hhea.offset + 6));
  const uint16_t longMetrics = f.U16(hhea.offset + 34);
  // A long metric is 4 bytes, the advance and then the left side bearing. At least one is needed,
  // because AdvanceOf repeats the last for higher glyphs.
  if (longMetrics == 0 || hmtx.length < 4u * longMetrics) return false;
  m->glyphCount = FindTable(f, "maxp", &maxp) && maxp.length >= 6 ? f.U16(maxp.offset + 4) : longMetrics;
  m->advances.resize(longMetrics);
  for (uint32_t g = 0; g < longMetrics; ++g) m->advances[g] = f.U16(hmtx.offset + 4ull * g);
  m->cmapBytes = bytes;
  return ReadCmap(f, cmap, m);
}

// Failures are cached as null too, so a bad path is not tried again. Entries are never removed,
// which keeps the returned pointers valid. The lock is held during the read, so two threads cannot
// load the same file twice.
const TrueTypeMetrics* LoadTrueType(const std::string& path) {
  static std::mutex lock;
  static auto* cache = new std::map<std::string, std::unique_ptr<TrueTypeMetrics>>;  // lives until exit
  std::lock_guard<std::mutex> guard(lock);
  auto found = cache->find(path);
  if (found != cache->end()) return found->second.get();
  std::unique_ptr<TrueTypeMetrics> metrics;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    metrics = std::make_unique<TrueTypeMetrics>();
    if (!ParseTrueType(bytes, metrics.get())) metrics.reset();
  }
  const TrueTypeMetrics* result = metrics.get();
  (*cache)[path] = std::move(metrics);
  return result;
}

}  // namespace wingdi
