/*
 * Builds Windows metafiles byte by byte and reads them back. The Add functions append records to a
 * WmfBuilder while keeping its object count and largest record current, and BuildWmf derives the
 * headers from those totals, so it comes last. ReadWmfBytes passes the result to ReadWmf through a
 * memory stream; ReadWmfSymbols and the memory-budget check build on it. Wmf2SvgAccepts puts the
 * same bytes before libwmf.
 */
#include "picture/tests/support/wmf_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hostif/converter_codes.h"

#include "kernel/kernel.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/tests/support/memory_blocks.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "picture/wmf_reader/wmf_reader.h"

namespace testsupport {

void PutLE16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low word first, so 0x9AC6CDD7 is written D7 CD C6 9A.
void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
  PutLE16(out, value & 0xFFFF);
  PutLE16(out, value >> 16);
}

std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> out;
  // Negative values keep their low 16 bits: -2 becomes 0xFFFE, bytes FE FF.
  for (int32_t w : words) PutLE16(out, static_cast<uint32_t>(w) & 0xFFFF);
  return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint8_t> EvenText(const std::string& text) {
  std::vector<uint8_t> out(text.begin(), text.end());
  if (out.size() % 2) out.push_back(0);
  return out;
}

void AddRecord(WmfBuilder& wmf, uint16_t function, const std::vector<uint8_t>& params) {
  std::vector<uint8_t> body = params;
  if (body.size() % 2) body.push_back(0);
  // The size counts itself (two words) and the function (one), so two parameter words make a
  // record of 5. Odd parameters were padded above to keep this whole.
  uint32_t words = static_cast<uint32_t>(3 + body.size() / 2);
  PutLE32(wmf.records, words);
  PutLE16(wmf.records, function);
  wmf.records.insert(wmf.records.end(), body.begin(), body.end());
  if (words > wmf.largestRecord) wmf.largestRecord = words;
}

std::vector<uint8_t> BuildWmf(const WmfBuilder& wmf, bool endRecord) {
  std::vector<uint8_t> out;
  if (wmf.placeable) {
    std::vector<uint8_t> p;
    PutLE32(p, 0x9AC6CDD7u);
    PutLE16(p, 0);
    PutLE16(p, static_cast<uint16_t>(wmf.frame.left));
    PutLE16(p, static_cast<uint16_t>(wmf.frame.top));
    PutLE16(p, static_cast<uint16_t>(wmf.frame.right));
    PutLE16(p, static_cast<uint16_t>(wmf.frame.bottom));
    PutLE16(p, wmf.frame.unitsPerInch);
    PutLE32(p, 0);
    uint16_t checksum = 0;
    // The checksum XORs the ten words before it; the key, handle, frame, units and reserved field
    // make 20 bytes.
    for (size_t i = 0; i < p.size(); i += 2) checksum ^= static_cast<uint16_t>(p[i] | (p[i + 1] << 8));
    PutLE16(p, checksum);
    out = p;
  }
  // Halving is exact because AddRecord leaves records at an even length. The end record adds 3
  // words, which largestRecord's starting value of 3 already covers.
  uint32_t bodyWords = static_cast<uint32_t>(wmf.records.size() / 2) + (endRecord ? 3 : 0);
  PutLE16(out, 1);      // in memory
  PutLE16(out, 9);      // header words
  PutLE16(out, 0x0300);
  // The size covers the standard header and records but not the placeable header: an empty
  // metafile with its end record says 12.
  PutLE32(out, 9 + bodyWords);
  PutLE16(out, wmf.objectCount);
  PutLE32(out, wmf.largestRecord);
  PutLE16(out, 0);
  out.insert(out.end(), wmf.records.begin(), wmf.records.end());
  if (endRecord) {
    PutLE32(out, 3);
    PutLE16(out, 0);
  }
  return out;
}

void AddCreatePen(WmfBuilder& wmf, uint16_t style, uint16_t width, uint32_t color) {
  // The pen's width is a point, so an unused y of 0 follows it; the colour goes low word first.
  AddRecord(wmf, 0x02FA, Concat(Words({style, width, 0}), Words({int32_t(color & 0xFFFF), int32_t(color >> 16)})));
  // Each created object adds one to the header's count, so creating objects through AddRecord
  // directly leaves the count to the caller.
  ++wmf.objectCount;
}

void AddCreateBrush(WmfBuilder& wmf, uint16_t style, uint32_t color, uint16_t hatch) {
  AddRecord(wmf, 0x02FC, Words({style, int32_t(color & 0xFFFF), int32_t(color >> 16), hatch}));
  ++wmf.objectCount;
}

void AddCreateFont(WmfBuilder& wmf, int16_t height, int16_t width, int16_t escapement, int16_t weight,
                   uint8_t italic, uint8_t underline, uint8_t strikeOut, const std::string& face,
                   uint8_t charSet) {
  // The second escapement fills the orientation field, keeping the glyphs turned with their
  // baseline.
  std::vector<uint8_t> p = Words({height, width, escapement, escapement, weight});
  uint8_t flags[8] = {italic, underline, strikeOut, charSet, 0, 0, 0, 0};
  p.insert(p.end(), flags, flags + 8);
  std::vector<uint8_t> name(32, 0);
  // At most 31 bytes are copied, so the 32-byte name field keeps a terminating zero.
  std::memcpy(name.data(), face.data(), face.size() < 31 ? face.size() : 31);
  p.insert(p.end(), name.begin(), name.end());
  AddRecord(wmf, 0x02FB, p);
  ++wmf.objectCount;
}

void AddSelectObject(WmfBuilder& wmf, uint16_t index) { AddWords(wmf, 0x012D, {index}); }

// The colour count comes from the vector and the rows go in untouched, so the caller supplies row
// padding and any sizeImage. 2835 pixels per metre is about 72 dpi.
std::vector<uint8_t> PackedDib(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                               const std::vector<uint32_t>& colours, const std::vector<uint8_t>& bits,
                               uint32_t sizeImage) {
  std::vector<uint8_t> d;
  PutLE32(d, 40);
  PutLE32(d, static_cast<uint32_t>(width));
  PutLE32(d, static_cast<uint32_t>(height));
  PutLE16(d, 1);
  PutLE16(d, bitCount);
  PutLE32(d, compression);
  PutLE32(d, sizeImage);
  PutLE32(d, 2835);
  PutLE32(d, 2835);
  PutLE32(d, static_cast<uint32_t>(colours.size()));
  PutLE32(d, 0);
  for (uint32_t c : colours) PutLE32(d, c);
  d.insert(d.end(), bits.begin(), bits.end());
  return d;
}

std::vector<uint8_t> QuadrantsDib() {
  std::vector<uint8_t> rows;
  for (int y = 0; y < 32; ++y) {  // bottom-up
    for (int x = 0; x < 32; ++x) {
      // Rows run bottom-up, so y below 16 is the lower half: red and yellow there, blue and green
      // above.
      const uint32_t rgb = y < 16 ? (x < 16 ? 0xFF0000 : 0xFFFF00) : (x < 16 ? 0x0000FF : 0x00FF00);
      // The low byte goes first, giving the blue, green, red order of 24-bit DIBs. A row is 32 * 3
      // = 96 bytes, a multiple of 4, so it needs no padding.
      rows.push_back(static_cast<uint8_t>(rgb));
      rows.push_back(static_cast<uint8_t>(rgb >> 8));
      rows.push_back(static_cast<uint8_t>(rgb >> 16));
    }
  }
  return PackedDib(32, 32, 24, 0, {}, rows, 0);
}

void AddStretchDib(WmfBuilder& wmf, int16_t x, int16_t y, int16_t w, int16_t h, int16_t srcW, int16_t srcH,
                   const std::vector<uint8_t>& dib, uint32_t rop) {
  // Metafile parameters are stored last argument first: source height before width, and
  // destination h, w, y, x. The two zeros are the source origin.
  std::vector<uint8_t> p = Words({int32_t(rop & 0xFFFF), int32_t(rop >> 16), 0 /* DIB_RGB_COLORS */, srcH, srcW, 0,
                                  0, h, w, y, x});
  AddRecord(wmf, 0x0F43, Concat(p, dib));
}

int16_t ReadWmfBytes(const std::vector<uint8_t>& bytes, Symbol** head) {
  *head = nullptr;
  void* block = RtMalloc(bytes.empty() ? 1 : bytes.size());
  if (block == nullptr) return -1;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  MemoryBlockSpec spec = MemorySpec(block, static_cast<int32_t>(bytes.size()));
  Stream* stream = StreamOpen(&spec, "rbm");
  if (stream == nullptr) {
    RtFree(block);
    return -1;
  }
  int16_t result = ReadWmf(stream, head);
  StreamClose(stream);
  // The block is released after the stream over it has closed; the symbols stay with the caller.
  RtFree(reinterpret_cast<void*>(static_cast<uintptr_t>(spec.data)));
  return result;
}

WmfRead ReadWmfSymbols(const std::vector<uint8_t>& bytes) {
  Symbol* head = nullptr;
  WmfRead read;
  read.code = ReadWmfBytes(bytes, &head);
  // The list owns the symbols; the vector borrows them, so it must not outlive the list.
  read.list.reset(head);
  read.symbols = SymbolsOf(head);
  return read;
}

void ExpectEveryBudgetReadsCleanly(const std::vector<uint8_t>& bytes, size_t limit, size_t step,
                                   const std::function<void(size_t)>& afterEach) {
  const size_t before = StandInMemoryInUse();
  for (size_t budget = 0; budget < limit; budget += step) {
    // The limit is relative to the memory in use at the start: with step 64 the third read may
    // grow the heap by 128 bytes.
    StandInSetMemoryLimit(before + budget);
    Symbol* head = nullptr;
    const int16_t code = ReadWmfBytes(bytes, &head);
    // Lifted before the checks, so that neither they nor afterEach run short of memory.
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_TRUE(code == 0 || code == ERR_NO_MEMORY || code == -1) << budget << ": " << code;
    // A failed read may leave a partial list, which has to go before memory is compared. afterEach
    // also runs first, so anything it leaves allocated fails the comparison.
    FreeSymbolList(head);
    if (afterEach) afterEach(budget);
    EXPECT_EQ(StandInMemoryInUse(), before) << budget;
  }
}

std::vector<Symbol*> SymbolsOf(Symbol* head) {
  std::vector<Symbol*> out;
  for (Symbol* s = head; s != nullptr; s = s->next) out.push_back(s);
  return out;
}

bool Wmf2SvgAccepts(const std::vector<uint8_t>& bytes, std::string* errors) {
  // The directory must outlive the tool run and the check for its output.
  TempDir dir;
  std::string in = dir.File("fixture.wmf");
  std::string out = dir.File("fixture.svg");
  if (!WriteFileBytes(in, bytes)) return false;
  ToolRun run = RunTool({"wmf2svg", "-o", out, in});
  if (errors != nullptr) *errors = run.errors;
  // libwmf reports problems on stderr but may still exit 0.
  return run.ok() && run.errors.find("ERROR") == std::string::npos && FileExists(out);
}

}  // namespace testsupport
