// A reader of the files the writer makes, for its tests: the file header's
// fields, the text and the runs of both kinds of property pages with their
// modifier bytes.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace word6test {

// A run of a property page: file positions and its record's bytes behind
// the count byte (for a paragraph: the style index and the modifiers).
struct PageRun {
  int32_t fcStart, fcEnd;
  std::vector<uint8_t> modifiers;
};

struct WordFile {
  std::vector<uint8_t> bytes;

  uint32_t U16(size_t at) const;
  int32_t I32(size_t at) const;
  // The text from the file's text start, `count` characters from `cp`.
  std::string Text(int32_t cp, int32_t count) const;
  std::string MainText() const { return Text(0, I32(0x34)); }
  // Every run of the character (or paragraph) pages, in order.
  std::vector<PageRun> CharRuns() const;
  std::vector<PageRun> ParagraphRuns() const;
  // The modifiers of the run that holds the character at `cp`.
  std::vector<uint8_t> CharModifiersAt(int32_t cp) const;
  std::vector<uint8_t> ParagraphModifiersAt(int32_t cp) const;

 private:
  std::vector<PageRun> Runs(size_t firstPageField, size_t countField, bool paragraph) const;
};

}  // namespace word6test
