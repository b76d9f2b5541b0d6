/*
 * Picks the writer's output apart at fixed byte offsets so that tests can compare text and
 * formats. Runs finds the property pages through two header fields and turns their entries into
 * runs, which ModifiersAt searches for the one holding a character. Character positions become
 * file positions by adding 768, where the text starts. U16 and I32 read little-endian and give 0
 * for a field that would pass the end of the file.
 */
#include "word_file.h"

namespace word6test {

uint32_t WordFile::U16(size_t at) const {
  if (at + 2 > bytes.size()) return 0;
  return bytes[at] | bytes[at + 1] << 8;
}

int32_t WordFile::I32(size_t at) const {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<uint32_t>(bytes[at + 3]) << 24);
}

std::string WordFile::Text(int32_t cp, int32_t count) const {
  const size_t start = 768 + static_cast<size_t>(cp);
  if (start > bytes.size()) return "";
  const size_t end = std::min(bytes.size(), start + static_cast<size_t>(count));
  return std::string(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(end));
}

std::vector<PageRun> WordFile::Runs(size_t firstPageField, size_t countField, bool paragraph) const {
  std::vector<PageRun> runs;
  const uint32_t first = U16(firstPageField), count = U16(countField);
  for (uint32_t page = first; page < first + count; ++page) {
    const size_t base = static_cast<size_t>(page) * 512;
    if (base + 512 > bytes.size()) break;
    const int crun = bytes[base + 511];
    // The page's last byte counts its runs, and one more position than runs comes first: with two
    // runs the entries start 12 bytes in.
    const size_t entries = base + 4 * static_cast<size_t>(crun + 1);
    for (int i = 0; i < crun; ++i) {
      PageRun run{I32(base + 4 * i), I32(base + 4 * i + 4), {}};
      // An entry's first byte is the record's offset in words, so 253 means byte 506. Zero means
      // no record, and the modifiers stay empty.
      const int offset = bytes[entries + static_cast<size_t>(i) * (paragraph ? 7 : 1)] * 2;
      if (offset != 0) {
        const int count = paragraph ? bytes[base + offset] * 2 : bytes[base + offset];
        run.modifiers.assign(bytes.begin() + static_cast<long>(base + offset + 1),
                             bytes.begin() + static_cast<long>(base + offset + 1 + count));
        // A paragraph record counts words: the last byte of an odd list is padding.
      }
      runs.push_back(run);
    }
  }
  return runs;
}

std::vector<PageRun> WordFile::CharRuns() const { return Runs(0x18A, 0x18E, false); }
std::vector<PageRun> WordFile::ParagraphRuns() const { return Runs(0x18C, 0x190, true); }

static std::vector<uint8_t> ModifiersAt(const std::vector<PageRun>& runs, int32_t cp) {
  const int32_t fc = 768 + cp;
  for (const PageRun& run : runs) {
    if (run.fcStart <= fc && fc < run.fcEnd) return run.modifiers;
  }
  // A lone 0xFF tells a position outside all runs from a run without modifiers, which gives an
  // empty list.
  return {0xFF};
}

std::vector<uint8_t> WordFile::CharModifiersAt(int32_t cp) const { return ModifiersAt(CharRuns(), cp); }
std::vector<uint8_t> WordFile::ParagraphModifiersAt(int32_t cp) const { return ModifiersAt(ParagraphRuns(), cp); }

}  // namespace word6test
