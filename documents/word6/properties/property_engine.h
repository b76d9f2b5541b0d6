// The Word 6 reader's property engine: the style sheet and font table read
// at open, the styles applied along their based-on chains, the property
// modifiers (sprms) of paragraph, character and section records, and the
// conversion of what holds into the host's block, paragraph record and tabs.
#pragma once

#include <stdint.h>

#include "hostif/document_blocks.h"
#include "documents/word6/properties/property_states.h"
#include "documents/support/fixed_block.h"

constexpr int kStyleCount = 256;
constexpr int kFontCount = 256;
constexpr uint16_t kNoBaseStyle = 4095;
constexpr int kStyleChainLimit = 10;
constexpr int kNumberLevels = 10;

struct StyleEntry {
  uint16_t basedOn = kNoBaseStyle;
  // Offsets into the loaded style sheet of the UPXs' bytes (after their
  // length word); a length of 0: none.
  int32_t charUpx = 0;
  int32_t charUpxLength = 0;
  int32_t paraUpx = 0;
  int32_t paraUpxLength = 0;
};

struct FontEntry {
  char name[32];
  uint8_t family;  // Windows family code: 0x10 roman ... 0x50 decorative
};

struct NumberingState {
  int32_t counters[kNumberLevels];
  int previousFormat;
  int previousStartAt;
};

// Receives the symbol character of a symbol modifier: the character about
// to be read from the text is replaced by it.
typedef void (*SymbolSink)(void* context, uint8_t character);

struct PropertyEngine {
  // Where records are read from and formats delivered to.
  uint32_t file = 0;
  DocumentImportBlock* block = nullptr;
  bool readingRun = false;  // a DOC_IMPORT_READ_RUN request is being served
  SymbolSink symbolSink = nullptr;
  void* symbolContext = nullptr;
  int32_t fileSize = 0;

  CharState styleLevel{};
  CharState runLevel{};
  ParaState para{};
  SectionState section{};

  FixedBlock<uint8_t> styleSheet;
  StyleEntry styles[kStyleCount];
  uint16_t defaultFont = 0;
  FontEntry fonts[kFontCount]{};
  uint16_t defaultTabWidth = 0;  // twips, from the document properties

  // What the boundary being applied changed.
  bool paragraphChanged = false;
  bool charChanged = false;
  bool sectionChanged = false;
  bool charRebuiltAtBoundary = false;
  int styleDepth = 0;  // > 0 while a style is being applied

  // The paragraph page and the character page read last: the records of
  // up to a hundred runs lie in one, so each page is read once as the runs
  // go by, not once a run.
  struct RecordPage {
    int32_t page = -1;
    int32_t filled = 0;
    uint8_t bytes[512];
  } recordPages[2];

  // Paragraph auto-numbering.
  bool autoNumberPending = false;
  uint8_t numberDescriptor[kNumberDescriptorSize]{};
  NumberingState numbering{};
};

// ---- tables read at open -------------------------------------------------
// Reads the style sheet; false when its memory cannot be had (the caller
// sets DOC_ERR_NO_MEMORY and the open goes on without styles) or when it
// cannot be read.
bool LoadStyleSheet(PropertyEngine& engine, int32_t offset, int32_t length);
// Reads the font table; false when it cannot be read.
bool LoadFontTable(PropertyEngine& engine, int32_t offset, int32_t length);
// Resets every state for a new document (styles, fonts, counters too).
void ResetEngine(PropertyEngine& engine);

// ---- states ------------------------------------------------------------------
void ResetCharDefaults(const PropertyEngine& engine, CharState& state);
void ResetSection(SectionState& section);
void ApplyStyle(PropertyEngine& engine, int style, bool paragraphToo);
// Interprets `length` bytes of modifiers at `data` (of which `available`
// may be read as operands) into the paragraph, the section and `level`.
void ApplySprms(PropertyEngine& engine, const uint8_t* data, int32_t length, int32_t available,
                CharState& level);

// ---- property records at a run boundary ------------------------------------
void ApplyParagraphRun(PropertyEngine& engine, int32_t recordOffset);
void ApplyCharRun(PropertyEngine& engine, int32_t recordOffset);
void ApplySepx(PropertyEngine& engine, int32_t descriptorOffset);

// ---- to the host ---------------------------------------------------------------
// 16.16 points from twips: a positive value exactly, others in whole points.
int32_t TwipsToFixed(int32_t twips);
void ParagraphToHost(PropertyEngine& engine);
void CharFormatToHost(PropertyEngine& engine);
void SectionToHost(PropertyEngine& engine);
// Writes the number text of the paragraph starting now into the block's text
// buffer and returns its length.
int32_t NumberTextToHost(PropertyEngine& engine);
// Reads the picture at the run level's picture offset and hands it to the
// host in `picture`; clears `picture` when none can be delivered.
void ReadPicture(PropertyEngine& engine);

// The face and family of a font index, or an empty face.
const FontEntry& FontAt(const PropertyEngine& engine, uint32_t index);
uint8_t IcoToHostColor(uint32_t ico);
