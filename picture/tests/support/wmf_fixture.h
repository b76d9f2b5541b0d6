// Hand-built Windows metafiles for tests: exact records, the standard
// header (and optionally the placeable header) worked out from them, and a
// way to read the bytes through the converter's metafile reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "picture/model/symbol.h"

namespace testsupport {

// Appends little-endian values.
void PutLE16(std::vector<uint8_t>& out, uint32_t value);
void PutLE32(std::vector<uint8_t>& out, uint32_t value);
// Parameter words (each cut to 16 bits) as bytes.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words);
// Bytes then more bytes.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b);
// Text padded with a zero byte to an even length.
std::vector<uint8_t> EvenText(const std::string& text);

struct WmfPlaceable {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  uint16_t unitsPerInch = 0;
};

struct WmfBuilder {
  bool placeable = false;
  WmfPlaceable frame;
  uint16_t objectCount = 0;      // the header's number of objects
  std::vector<uint8_t> records;  // the records after the headers
  uint32_t largestRecord = 3;    // words
};

// Appends one record: its size in words, function, then the parameters.
void AddRecord(WmfBuilder& wmf, uint16_t function, const std::vector<uint8_t>& params);
inline void AddWords(WmfBuilder& wmf, uint16_t function, std::initializer_list<int32_t> words) {
  AddRecord(wmf, function, Words(words));
}
// The whole file; `endRecord` appends the end record (function 0).
std::vector<uint8_t> BuildWmf(const WmfBuilder& wmf, bool endRecord = true);

// Common records.
void AddCreatePen(WmfBuilder& wmf, uint16_t style, uint16_t width, uint32_t color);
void AddCreateBrush(WmfBuilder& wmf, uint16_t style, uint32_t color, uint16_t hatch);
void AddCreateFont(WmfBuilder& wmf, int16_t height, int16_t width, int16_t escapement, int16_t weight,
                   uint8_t italic, uint8_t underline, uint8_t strikeOut, const std::string& face,
                   uint8_t charSet = 0);
void AddSelectObject(WmfBuilder& wmf, uint16_t index);

// A packed DIB: 40-byte info header, colour table, rows as given.
std::vector<uint8_t> PackedDib(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                               const std::vector<uint32_t>& colours, const std::vector<uint8_t>& bits,
                               uint32_t sizeImage);
// A 32 x 32 24-bit packed DIB in quadrants: blue and green above red and
// yellow, so an image turned over either way shows (and large enough that
// the smoothing of a scaled image stays at the edges).
std::vector<uint8_t> QuadrantsDib();
// StretchDIBits (0x0F43) drawing `dib` at (x, y, w, h) from its whole area.
void AddStretchDib(WmfBuilder& wmf, int16_t x, int16_t y, int16_t w, int16_t h, int16_t srcW, int16_t srcH,
                   const std::vector<uint8_t>& dib, uint32_t rop = 0x00CC0020);

// Reads metafile bytes from memory with ReadWmf. The list (also after a
// failure) is in *head; the caller frees it.
int16_t ReadWmfBytes(const std::vector<uint8_t>& bytes, Symbol** head);

// Metafile bytes read with ReadWmf: the code, and the list (also after a
// failure), owned, with its symbols in order.
struct WmfRead {
  int16_t code = -1;
  SymbolListOwner list;
  std::vector<Symbol*> symbols;
};
WmfRead ReadWmfSymbols(const std::vector<uint8_t>& bytes);

// Reads the metafile with the heap allowed to grow by every budget from 0
// up to below `limit`, `step` bytes apart: each read succeeds or says
// ERR_NO_MEMORY (or -1) and gives back all it took. `afterEach` (when
// given) adds checks of its own after each read, with the budget.
void ExpectEveryBudgetReadsCleanly(const std::vector<uint8_t>& bytes, size_t limit, size_t step,
                                   const std::function<void(size_t)>& afterEach = nullptr);

// The symbols of a list in order, for tests.
std::vector<Symbol*> SymbolsOf(Symbol* head);

// True when libwmf's wmf2svg reads the file without complaint; skips are the
// caller's business (SKIP_WITHOUT_TOOL("wmf2svg")).
bool Wmf2SvgAccepts(const std::vector<uint8_t>& bytes, std::string* errors = nullptr);

}  // namespace testsupport
