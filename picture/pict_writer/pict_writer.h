// The PICT writer: turns the symbol list that the metafile reader built into
// a Macintosh PICT version 2 picture on a stream. The driver writes the
// optional 512-byte preamble and the picture header, walks the symbols
// through SymbolToPictTable and patches the header's size and frame at the
// end. Its state lives in module globals: one conversion at a time.
#pragma once

#include <stdint.h>

struct Stream;
struct Symbol;

inline constexpr int32_t PICT_PREAMBLE_SIZE = 512;
inline constexpr int32_t PICT_HEADER_SIZE = 54;

// The most face names a conversion numbers beyond MacFontTable (256 on).
inline constexpr int EXTRA_FONT_LIMIT = 20;
inline constexpr uint16_t EXTRA_FONT_FIRST_NUMBER = 256;

struct ExtraFontRow {
  char* macName;  // heap copy of the face name
  char* winName;  // heap copy of the face name
  uint16_t number;
};

struct PictWriterState {
  int16_t status;          // result of the last step
  Stream* stream;          // the destination
  uint16_t outputVersion;  // 2: every opcode takes two bytes
  float divisorX;          // coordinates are written divided by these
  float divisorY;
  int16_t lastPenWidth;    // what PnSize, RGBFgColor and RGBBkColor last wrote
  int16_t lastPenHeight;
  uint32_t lastForeColor;
  uint32_t lastBackColor;
  int16_t lastProgress;    // kept from one conversion to the next
  int32_t headerStart;     // where the picture header starts: 512 after a preamble, else 0
  ExtraFontRow extraFonts[EXTRA_FONT_LIMIT];  // ExtraFontList
  int16_t extraFontCount;
  uint16_t pictRowBytes;   // of the pixel map being written
  uint16_t sourceRowBytes;
  uint16_t colorsUsed;
};

extern PictWriterState gPictWriter;

// The progress counters: the symbols to walk and the symbols walked. Both
// writers share them. 32-bit, so a long list never wraps them.
extern int32_t progressTotal;
extern int32_t progressDone;

// Clears the remembered attributes, the divisors and the counters for a new
// conversion (lastProgress survives, as the progress reports rely on it).
// WritePict does it too; the converter entry calls it before reading.
void ResetPictWriter();

// Frees the rows of ExtraFontList; the converter entry calls it after the
// picture is written, whatever the result.
void FreeExtraFontList();

// Writes the whole picture of the list to the stream; 0 or a result code
// (or the answer of a progress hook that stopped the walk).
int16_t WritePict(Stream* destination, Symbol* root);

// The preamble (unless the options ask for none) and the placeholder
// header; 0, ERR_NO_MEMORY or ERR_WRITE.
int16_t WritePictHeader();

// Writes a list of sibling symbols and, recursively, the members of groups;
// 0 or the first non-zero result.
int16_t WritePictSymbols(Symbol* first);

// The end opcode and the rewritten header; 0 or ERR_WRITE.
int16_t FinishPict();

// Sets the divisors (and, for a placeable picture that fits, penDivisor)
// from the picture window the metafile reader left.
void ChoosePictDivisors();
