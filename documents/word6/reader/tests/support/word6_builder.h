// Builds small plain (flat) Word 6 files for the reader's tests: text,
// paragraph and character runs with their modifiers, styles, fonts, one
// section, header stories, footnotes and the document properties, laid out
// as Word lays them out. Only what a test sets is written.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace word6test {

using Bytes = std::vector<uint8_t>;

struct StyleDef {
  int index;
  int basedOn = 4095;
  Bytes charSprms;  // the character UPX
  Bytes paraSprms;  // the paragraph UPX's modifiers (after its style number)
  bool hasParaUpx = false;
  int nextStyle = -1;  // the style of the paragraph after; -1: this one
};

struct Word6Builder {
  // The main text, ending in its final paragraph mark.
  std::string text = "\r";
  // Paragraphs: the CP each starts at, its style and modifiers. Without any,
  // one paragraph of style 0 covers the text.
  struct Paragraph {
    int32_t cp;
    uint16_t style;
    Bytes sprms;
  };
  std::vector<Paragraph> paragraphs;
  // Character runs: the CP each starts at and its CHPX (empty: no record).
  std::vector<std::pair<int32_t, Bytes>> charRuns;
  std::vector<StyleDef> styles;
  uint16_t defaultFont = 0;
  // Bytes added to the style sheet's header (after the default font), so
  // that its descriptions may start at odd offsets.
  int styleSheetHeaderExtra = 0;
  std::vector<std::pair<std::string, uint8_t>> fonts = {{"Times New Roman", 0x12}, {"Symbol", 0x52}, {"Arial", 0x22}};
  Bytes sectionSprms;  // the one section's SEPX
  bool noSection = false;
  // Header stories (texts, each ending in "\r\r" as Word stores them); the
  // section's header presence bits come from sectionSprms (code 153).
  std::vector<std::string> headerStories;
  // Footnotes: the main-text CP of each reference and each note's text.
  std::vector<int32_t> footnoteRefs;
  std::vector<std::string> footnoteTexts;
  uint16_t fibFlags = 0;
  Bytes dop = Bytes(84, 0);
  // Fast-saved: the pieces as (CP start, CP end) in their file order; the
  // text is stored piece by piece in that order.
  std::vector<std::pair<int32_t, int32_t>> pieces;
  // Extra bytes appended to the file; their file offset is returned by Build.
  Bytes trailer;

  // The file; *trailerOffset receives where the trailer starts.
  Bytes Build(int32_t* trailerOffset = nullptr) const;
};

// Modifier helpers: a code with a byte, a word, or raw operand bytes.
Bytes Sprm(uint8_t code, uint8_t value);
Bytes SprmW(uint8_t code, int16_t value);
Bytes SprmRaw(uint8_t code, const Bytes& operand);
Bytes Cat(std::initializer_list<Bytes> parts);

}  // namespace word6test
