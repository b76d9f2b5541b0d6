// Bitmaps in the PICT writer: the exact bytes of small pixel maps, the
// layout chosen for each width and depth, colour tables, rectangles and
// modes, refusals and the release of the image on every path; and whole
// pictures read back by independent readers (ImageMagick pixel-exact
// against netpbm-made source images, LibreOffice for the row forms).
#include "picture/pict_writer/pict_pixmap.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/pict_writer/pict_opcodes.h"
#include "picture/pict_writer/pict_writer.h"
#include "picture/model/stream.h"
#include "picture/model/symbol.h"
#include "picture/curves/transform.h"
#include "picture/wmf_reader/wmf_reader.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_builder.h"
#include "picture/tests/support/pict_capture.h"
#include "testsupport/ppm_image.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::B;
using testsupport::Hex;
using testsupport::PictCapture;
using testsupport::TempDir;

// ---- building DIBs and symbols ------------------------------------------------

void LE16(Bytes& out, uint32_t v) {
  // The casts keep one byte each, so bits above the low 16 are dropped: 0x1234 goes out as 34 12,
  // and 0x51234 gives the same two bytes.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 0x00CC0020 becomes 20 00 CC 00, the little-endian order of DIB and
// BMP headers. Negative values arrive here already cast to unsigned.
void LE32(Bytes& out, uint32_t v) {
  LE16(out, v & 0xFFFF);
  LE16(out, v >> 16);
}

// Bytes of one DIB row, rounded up to a whole 32-bit word. Three pixels at 24 bits are 72 bits:
// (72 + 31) / 32 = 3 words, so 12 bytes. Eight pixels at 1 bit still take 4 bytes.
int32_t Stride(int32_t width, int32_t bits) { return (width * bits + 31) / 32 * 4; }

// The defaults describe an 8 x 2 one-bit image, which needs 8 table bytes and two rows of 4 bytes.
// Nothing checks the fields against each other, which is what lets the failure tests build a
// header that contradicts its data.
struct DibFixture {
  int32_t width = 8;
  int32_t height = 2;
  int32_t bits = 1;
  // Zero means a full table for the depth, 2 to the power of bits. With any other value, table
  // must hold that many entries, because the rows are expected straight after them.
  uint32_t clrUsed = 0;
  uint32_t compression = 0;
  Bytes table;           // 4-byte entries, blue, green, red, 0
  Bytes rowsBottomUp;    // height x stride bytes as stored
};

// The packed DIB: info header, colour table, rows.
Bytes PackedDib(const DibFixture& d) {
  // The order of the fields fixes the offsets BitmapSymbol reads back: width at 4, height at 8,
  // depth at 14, colours used at 32. Inserting or dropping a field here shifts them all.
  Bytes out;
  LE32(out, 40);
  LE32(out, static_cast<uint32_t>(d.width));
  // A positive height is what declares the rows to be stored bottom row first.
  LE32(out, static_cast<uint32_t>(d.height));
  LE16(out, 1);
  LE16(out, static_cast<uint32_t>(d.bits));
  LE32(out, d.compression);
  // The image size comes from the rows actually present, not from width and height, so a fixture
  // that is a row short states the short size as well.
  LE32(out, static_cast<uint32_t>(d.rowsBottomUp.size()));
  LE32(out, 0);
  LE32(out, 0);
  LE32(out, d.clrUsed);
  LE32(out, 0);
  out.insert(out.end(), d.table.begin(), d.table.end());
  out.insert(out.end(), d.rowsBottomUp.begin(), d.rowsBottomUp.end());
  return out;
}

// The BMP file of a packed DIB whose rows follow its table.
Bytes BmpFile(const Bytes& dib, uint32_t tableBytes) {
  // Puts the 14-byte BMP file header in front of the DIB. The caller passes the size of the colour
  // table because the pixel offset has to skip it.
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  LE32(out, static_cast<uint32_t>(14 + dib.size()));
  LE32(out, 0);
  // Where the rows start: file header, info header, table. For a one-bit image with two colours
  // that is 14 + 40 + 8 = 62.
  LE32(out, 14 + 40 + tableBytes);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// The block comes from RtMalloc because the symbol takes it over: the tests expect PictWriteBitmap
// to have released the image and cleared the pointer, so a vector's own storage must not be handed
// in.
template <typename T>
T* HeapCopy(const T* data, size_t bytes) {
  // An empty source still asks for one byte, so the result does not depend on what a request for
  // zero bytes returns.
  void* block = RtMalloc(bytes > 0 ? bytes : 1);
  memcpy(block, data, bytes);
  return static_cast<T*>(block);
}

// A Bitmap symbol over a DIB: kept in memory, or spooled to `path`.
Symbol* BitmapSymbol(const Bytes& dib, const std::string& path = "") {
  // The fields are taken from the DIB's own header rather than from a fixture, so the same helper
  // serves DIBs made by netpbm. Tests that want a symbol at odds with its image change the fields
  // afterwards.
  Symbol* s = AllocSymbol(SYM_BITMAP);
  const uint8_t* h = dib.data();
  s->bitmap.width = static_cast<int16_t>(GetLE32(h + 4));
  s->bitmap.height = static_cast<int16_t>(GetLE32(h + 8));
  s->bitmap.planes = 1;
  s->bitmap.bitCount = static_cast<int16_t>(GetLE16(h + 14));
  s->bitmap.rowBytes = static_cast<int16_t>(Stride(s->bitmap.width, s->bitmap.bitCount));
  uint32_t clrUsed = GetLE32(h + 32);
  // A count above 256 is left out of the symbol, so a DIB with 300 colours in its header reaches
  // the writer with colorCount 0 and the bad number stands in the header alone.
  s->bitmap.colorCount = static_cast<int16_t>(clrUsed <= 256 ? clrUsed : 0);
  // The source rectangle excludes its right and bottom edges, while the frame below includes them.
  // An 8 x 2 image gets the source {0, 0, 8, 2} and the frame {10, 20, 17, 21}.
  s->bitmap.sourceRect = {0, 0, s->bitmap.width, s->bitmap.height};
  s->bitmap.rasterOp = 0xCC0020;
  s->frame = {10, 20, 10 + s->bitmap.width - 1, 20 + s->bitmap.height - 1};
  if (path.empty()) {
    // penStyle tells how image is to be read: as the packed DIB itself, or as the path of a BMP
    // file. The two must be set together.
    s->penStyle = BITMAP_IN_MEMORY;
    s->bitmap.image = HeapCopy(dib.data(), dib.size());
  } else {
    // An explicit colour count wins: 3 colours give 12 bytes. Without one, a 4-bit image has 4 <<
    // 4 = 64 bytes, and depths above 8 have no table.
    uint32_t tableBytes = GetLE32(h + 32) != 0 ? 4 * GetLE32(h + 32)
                          : s->bitmap.bitCount <= 8 ? 4u << s->bitmap.bitCount
                                                    : 0;
    EXPECT_TRUE(testsupport::WriteFileBytes(path, BmpFile(dib, tableBytes)));
    s->penStyle = BITMAP_IN_FILE;
    // The extra byte copies the terminating zero, since the image is later used as a C string.
    s->bitmap.image = HeapCopy(path.c_str(), path.size() + 1);
  }
  return s;
}

// Runs PictWriteBitmap against a fresh writer state; the bytes it wrote.
struct WriteResult {
  int16_t status;
  Bytes bytes;
};
// The reset comes first so that colours or mirroring left by an earlier write cannot change the
// opcodes of this one. Tests that need their own orientation, mirror frame or divisors must set
// them after the reset, so they repeat these steps instead of calling this. The symbol stays with
// the caller, who checks it and frees it.
WriteResult WriteBitmap(Symbol* s) {
  testsupport::ResetPictEnvironment();
  PictCapture out;
  WriteResult r;
  r.status = PictWriteBitmap(s);
  r.bytes = out.Bytes();
  return r;
}

// ---- reading our own opcode back ------------------------------------------------

struct Reader {
  // Reads big-endian values from bytes it refers to but does not own, so the vector must outlive
  // the reader. A read past the end clears ok, returns 0 and leaves the position alone; ok is not
  // set again, so one check at the end of parsing is enough.
  const Bytes& b;
  size_t at = 0;
  bool ok = true;
  int Word() {
    if (at + 2 > b.size()) {
      ok = false;
      return 0;
    }
    int v = (b[at] << 8) | b[at + 1];
    at += 2;
    return v;
  }
  uint32_t Long() {
    // The high word is read in a statement of its own because C++ does not fix the order of two
    // calls inside one such expression.
    uint32_t hi = static_cast<uint32_t>(Word());
    return (hi << 16) | static_cast<uint32_t>(Word());
  }
  int Byte() {
    if (at >= b.size()) {
      ok = false;
      return 0;
    }
    return b[at++];
  }
};

// Top comes before left, as in the picture's bytes. SymbolRect runs left, top, right, bottom, so
// the expected values in the tests swap places between the two.
struct Rect {
  int top, left, bottom, right;
  bool operator==(const Rect&) const = default;
};

// What Parse found in one bitmap opcode and the colour opcodes before it. For direct pixels ctSize
// keeps its -1 and table stays empty, since those carry no colour table.
struct ParsedPixMap {
  std::vector<int> colourOpcodes;  // RGBFgColor / RGBBkColor written first
  std::vector<uint32_t> colours;   // their values as 0xRRGGBB
  int opcode = 0;
  int rowBytes = 0;  // with the flag
  Rect bounds{};
  int packType = 0, pixelType = 0, pixelSize = 0, cmpCount = 0, cmpSize = 0;
  int ctFlags = 0, ctSize = -1;
  std::vector<uint32_t> table;  // 0xRRGGBB from the 16-bit values' high bytes
  Rect src{}, dst{};
  int mode = 0;
  std::vector<Bytes> rows;  // as written: counts stripped, still packed
  size_t end = 0;           // bytes consumed, pad included
};

// The casts bring back the sign: the word 0xFD92 is -622, a value the mirror test expects for a
// destination above the origin.
Rect ReadRect(Reader& r) {
  Rect x;
  x.top = static_cast<int16_t>(r.Word());
  x.left = static_cast<int16_t>(r.Word());
  x.bottom = static_cast<int16_t>(r.Word());
  x.right = static_cast<int16_t>(r.Word());
  return x;
}

// Walks the opcode in the order it was written, checking the constant fields on the way and
// keeping the others for the tests. The row form is worked out from rowBytes and cmpCount in the
// output, not from the layout the writer chose, so a mismatch between header and rows shows up as
// a failure. Rows are copied out, so the input may be a temporary.
ParsedPixMap Parse(const Bytes& bytes) {
  ParsedPixMap p;
  Reader r{bytes};
  // Any number of colour opcodes may come first. The loop also ends on exhausted input, because
  // Word then returns 0, which is neither colour opcode.
  for (;;) {
    int op = r.Word();
    if (op == PICT_RGB_FG_COLOR || op == PICT_RGB_BK_COLOR) {
      p.colourOpcodes.push_back(op);
      // Each declarator is complete before the next begins, so the three words are read in the
      // order red, green, blue. The high byte of a word is the 8-bit value: 0xFFFF gives 0xFF.
      uint32_t red = r.Word() >> 8, green = r.Word() >> 8, blue = r.Word() >> 8;
      p.colours.push_back((red << 16) | (green << 8) | blue);
      continue;
    }
    p.opcode = op;
    break;
  }
  // The extra long before rowBytes belongs to the direct form alone; reading it for the indexed
  // opcodes would shift all that follows by 4 bytes.
  if (p.opcode == PICT_DIRECT_BITS_RECT) {
    EXPECT_EQ(r.Long(), 0xFFu);
  }
  p.rowBytes = r.Word();
  p.bounds = ReadRect(r);
  EXPECT_EQ(r.Word(), 0);  // pmVersion
  p.packType = r.Word();
  EXPECT_EQ(r.Long(), 0u);  // packSize
  // Horizontal and vertical resolution as 16.16 fixed point: 0x0048 before the point is 72 per
  // inch.
  EXPECT_EQ(r.Long(), 0x00480000u);
  EXPECT_EQ(r.Long(), 0x00480000u);
  p.pixelType = r.Word();
  p.pixelSize = r.Word();
  p.cmpCount = r.Word();
  p.cmpSize = r.Word();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.Long(), 0u);
  // Pixel type 0 is the indexed kind, which brings a colour table. Direct pixels go straight on to
  // the rectangles.
  if (p.pixelType == 0) {
    EXPECT_EQ(r.Long(), 0u);  // ctSeed
    p.ctFlags = r.Word();
    p.ctSize = r.Word();
    // ctSize is the number of entries less one, hence the inclusive bound: a two-colour table
    // stores 1.
    for (int i = 0; i <= p.ctSize; ++i) {
      EXPECT_EQ(r.Word(), 0);
      uint32_t red = r.Word(), green = r.Word(), blue = r.Word();
      // 257 is 0x0101, so a multiple of it has two equal bytes, as when an 8-bit value is widened
      // by doubling: 0x55 becomes 0x5555 = 85 x 257.
      EXPECT_EQ(red % 257, 0u);
      p.table.push_back(((red >> 8) << 16) | ((green >> 8) << 8) | (blue >> 8));
    }
  }
  p.src = ReadRect(r);
  p.dst = ReadRect(r);
  p.mode = r.Word();
  // The top bits of the word are flags. 0x8002 is a pixel map with rows of 2 bytes.
  const int rowBytes = p.rowBytes & 0x3FFF;
  const int rowCount = p.bounds.bottom - p.bounds.top;
  size_t rowsStart = r.at;
  for (int y = 0; y < rowCount && r.ok; ++y) {
    int count;
    // Below 8 rowBytes the rows are unpacked and carry no count. From 8 on each row is packed
    // behind its byte count, held in one byte up to a rowBytes of 250 and in two above. The choice
    // depends on rowBytes, not on the packed length, so a short packed row of a wide image still
    // has a two-byte count.
    if (rowBytes < 8)
      count = p.opcode == PICT_DIRECT_BITS_RECT ? p.cmpCount * (p.bounds.right - p.bounds.left) : rowBytes;
    else
      count = rowBytes > 250 ? r.Word() : r.Byte();
    // Checked before the copy, since a wrong count would otherwise form an iterator beyond the
    // vector.
    if (r.at + count > bytes.size()) {
      r.ok = false;
      break;
    }
    p.rows.emplace_back(bytes.begin() + static_cast<long>(r.at), bytes.begin() + static_cast<long>(r.at + count));
    r.at += static_cast<size_t>(count);
  }
  // Opcode data has an even length. Three direct pixels in one row give a count byte and 10 packed
  // bytes, 11 in all, so one zero byte follows.
  if ((r.at - rowsStart) % 2 != 0) {
    EXPECT_EQ(r.Byte(), 0) << "pad byte";
  }
  EXPECT_TRUE(r.ok) << "opcode runs past the bytes written";
  // Tests compare this with the size of the output to show that nothing was written after the
  // pixel map.
  p.end = r.at;
  return p;
}

// ---- exact bytes ------------------------------------------------------------------

Bytes PixMapBytes(int rowBytes, Rect bounds, int packType, int pixelType, int pixelSize, int cmpCount,
                  int cmpSize) {
  // The 46 bytes from rowBytes up to the colour table, or up to the rectangles for direct pixels.
  // The opcode, and the long that a direct opcode puts before these fields, are left to the
  // caller.
  Bytes out;
  // The high bit marks a pixel map as opposed to a plain one-bit bitmap.
  testsupport::W(out, rowBytes | 0x8000);
  for (int v : {bounds.top, bounds.left, bounds.bottom, bounds.right}) testsupport::W(out, v);
  testsupport::W(out, 0);
  testsupport::W(out, packType);
  // Three longs written as words: the packed size, zero, then both resolutions of 0x48 with no
  // fraction.
  for (int v : {0, 0, 0x48, 0, 0x48, 0}) testsupport::W(out, v);
  for (int v : {pixelType, pixelSize, cmpCount, cmpSize}) testsupport::W(out, v);
  out.insert(out.end(), 12, 0);
  return out;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The background colour opcode with three full 16-bit components. After a reset the writer sends
// it ahead of the bitmap, so the exact-byte tests start from it.
const Bytes kWhiteBackground = B({0x00, 0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});

TEST(PictPixMapBytes, OneBitEightWideIsBitsRectWithUnpackedRows) {
  DibFixture d;
  d.table = B({0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0});  // white, red
  // Stored bottom row first, 4 bytes a row. Eight pixels fill one byte, but rowBytes has to be
  // even, so the second byte is written too; the values 0x11 and 0x44 show that it is copied from
  // the DIB.
  d.rowsBottomUp = B({0x0F, 0x11, 0x22, 0x33, 0xF0, 0x44, 0x55, 0x66});
  Symbol* s = BitmapSymbol(PackedDib(d));
  WriteResult r = WriteBitmap(s);
  ASSERT_EQ(r.status, 0);

  Bytes expected = kWhiteBackground;  // the foreground is black already
  Append(expected, B({0x00, 0x90}));
  Append(expected, PixMapBytes(2, {0, 0, 2, 8}, 0, 0, 1, 1, 1));
  // Seed 0, flags 0x8000, then 1 for two entries. With that flag the entries count by position, so
  // the index word of each one below stays 0.
  Append(expected, B({0, 0, 0, 0, 0x80, 0x00, 0x00, 0x01}));
  // The DIB stores blue, green, red; here the order is red, green, blue with each byte doubled.
  // The second entry, 00 00 FF in the DIB, therefore becomes FFFF 0000 0000.
  Append(expected, B({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
  Append(expected, B({0, 0, 0, 0, 0, 2, 0, 8}));      // srcRect
  Append(expected, B({0, 20, 0, 10, 0, 22, 0, 18}));  // frame, one larger right and bottom
  Append(expected, B({0, 0}));                        // srcCopy
  Append(expected, B({0xF0, 0x44, 0x0F, 0x11}));      // top row first, 2 of each 4 bytes
  EXPECT_EQ(Hex(r.bytes), Hex(expected));
  EXPECT_EQ(gPictWriter.pictRowBytes, 2);
  EXPECT_EQ(gPictWriter.sourceRowBytes, 4);
  EXPECT_EQ(gPictWriter.colorsUsed, 2);
  // The writer releases the image on success as well, and clears the pointer so that
  // FreeSymbolList does not free it again.
  EXPECT_EQ(s->bitmap.image, nullptr);
  FreeSymbolList(s);
}

TEST(PictPixMapBytes, TwentyFourBitThreeWideIsDirectWithPlanesOfTheWidth) {
  DibFixture d;
  d.width = 3;
  d.height = 1;
  d.bits = 24;
  // Nine bytes of pixels and three of stride padding. The 0xEE bytes must not show up in the
  // output, which proves the row is read by its width and not by its stride.
  d.rowsBottomUp = B({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE});
  Symbol* s = BitmapSymbol(PackedDib(d));
  WriteResult r = WriteBitmap(s);
  ASSERT_EQ(r.status, 0);

  Bytes expected = kWhiteBackground;
  Append(expected, B({0x00, 0x9A, 0, 0, 0, 0xFF}));
  // rowBytes counts 4 bytes a pixel, 4 x 3 = 12, although just three 8-bit components are stored,
  // so the unpacked row holds 9 bytes.
  Append(expected, PixMapBytes(12, {0, 0, 1, 3}, 4, 16, 32, 3, 8));
  Append(expected, B({0, 0, 0, 0, 0, 1, 0, 3}));
  Append(expected, B({0, 20, 0, 10, 0, 21, 0, 13}));
  Append(expected, B({0, 0}));
  // Red 3 6 9, green 2 5 8, blue 1 4 7 as one literal, its count, the pad.
  Append(expected, B({0x0A, 0x08, 3, 6, 9, 2, 5, 8, 1, 4, 7, 0x00}));
  EXPECT_EQ(Hex(r.bytes), Hex(expected));
  EXPECT_EQ(gPictWriter.pictRowBytes, 12);
  EXPECT_EQ(gPictWriter.colorsUsed, 0);
  FreeSymbolList(s);
}

TEST(PictPixMapBytes, TwentyFourBitOneWideHasUnpackedPixelsWithAlpha) {
  DibFixture d;
  d.width = 1;
  d.height = 2;
  d.bits = 24;
  // One pixel takes 3 bytes, so the fourth byte of each row is padding and not alpha; the 0xFF in
  // the output comes from the writer.
  d.rowsBottomUp = B({0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0});
  Symbol* s = BitmapSymbol(PackedDib(d));
  WriteResult r = WriteBitmap(s);
  ASSERT_EQ(r.status, 0);
  Bytes expected = kWhiteBackground;
  Append(expected, B({0x00, 0x9A, 0, 0, 0, 0xFF}));
  // With a rowBytes of 4 the rows fall under the limit of 8 and stay unpacked: pack type 1 with
  // four components, where the packed rows of the wider image above use type 4.
  Append(expected, PixMapBytes(4, {0, 0, 2, 1}, 1, 16, 32, 4, 8));
  Append(expected, B({0, 0, 0, 0, 0, 2, 0, 1}));
  Append(expected, B({0, 20, 0, 10, 0, 22, 0, 11}));
  Append(expected, B({0, 0}));
  // Whole 32-bit pixels, alpha, red, green, blue; top row first.
  Append(expected, B({0xFF, 0x60, 0x50, 0x40, 0xFF, 0x30, 0x20, 0x10}));
  EXPECT_EQ(Hex(r.bytes), Hex(expected));
  FreeSymbolList(s);
}

// ---- layouts ------------------------------------------------------------------------

TEST(PictPixMapLayout, ByWidthAndDepth) {
  struct Case {
    int32_t width, bits;
    uint8_t opcode;
    uint16_t rowBytes, components;
    int32_t rowLength;
    int16_t countBytes;
  };
  // Indexed rows take width x bits rounded up to whole bytes and then to an even number: 251
  // pixels at 8 bits give 252. The count grows to two bytes above a rowBytes of 250. For direct
  // pixels rowLength is components x width. At a width of 2, three planes make 6 bytes, under the
  // limit of 8, while rowBytes is 8; the fourth plane brings both to 8, so both ways of counting
  // agree that the row is packed.
  const Case cases[] = {
      {8, 1, PICT_BITS_RECT, 2, 1, 2, 0},
      {63, 1, PICT_PACK_BITS_RECT, 8, 1, 8, 1},
      {3, 4, PICT_BITS_RECT, 2, 1, 2, 0},
      {7, 2, PICT_BITS_RECT, 2, 1, 2, 0},
      {100, 8, PICT_PACK_BITS_RECT, 100, 1, 100, 1},
      {250, 8, PICT_PACK_BITS_RECT, 250, 1, 250, 1},
      {251, 8, PICT_PACK_BITS_RECT, 252, 1, 252, 2},
      {300, 8, PICT_PACK_BITS_RECT, 300, 1, 300, 2},
      {0x3FFE, 8, PICT_PACK_BITS_RECT, 0x3FFE, 1, 0x3FFE, 2},
      // Direct: rowBytes 4 x width; an alpha plane where readers that count
      // cmpCount x width would otherwise take another row form.
      {1, 24, PICT_DIRECT_BITS_RECT, 4, 4, 4, 0},
      {2, 24, PICT_DIRECT_BITS_RECT, 8, 4, 8, 1},
      {3, 24, PICT_DIRECT_BITS_RECT, 12, 3, 9, 1},
      {62, 24, PICT_DIRECT_BITS_RECT, 248, 3, 186, 1},
      {63, 24, PICT_DIRECT_BITS_RECT, 252, 4, 252, 2},
      {66, 32, PICT_DIRECT_BITS_RECT, 264, 4, 264, 2},
      {67, 16, PICT_DIRECT_BITS_RECT, 268, 3, 201, 2},
      {4095, 24, PICT_DIRECT_BITS_RECT, 16380, 3, 12285, 2},
  };
  for (const Case& c : cases) {
    PixMapLayout l;
    ASSERT_EQ(ChoosePixMapLayout(c.width, c.bits, &l), 0) << c.width << " x " << c.bits;
    EXPECT_EQ(l.opcode, c.opcode) << c.width << " x " << c.bits;
    EXPECT_EQ(l.rowBytes, c.rowBytes) << c.width << " x " << c.bits;
    EXPECT_EQ(l.components, c.components) << c.width << " x " << c.bits;
    EXPECT_EQ(l.rowLength, c.rowLength) << c.width << " x " << c.bits;
    EXPECT_EQ(l.countBytes, c.countBytes) << c.width << " x " << c.bits;
  }
  // Rows a PixMap cannot declare, and depths that are no pixel map.
  const struct {
    int32_t width, bits;
  } refused[] = {{4096, 24}, {0x3FFF, 8}, {32767, 8}, {0, 8}, {-3, 1}, {8, 3}, {8, 0}, {8, 48}};
  // The largest rowBytes the field can hold is 0x3FFF. 4096 direct pixels need 16384, one too
  // many, while 4095 need 16380 and pass. 0x3FFF pixels at 8 bits fail because rounding to an even
  // number makes 0x4000.
  for (const auto& c : refused) {
    PixMapLayout l;
    EXPECT_EQ(ChoosePixMapLayout(c.width, c.bits, &l), ERR_BMP_LAYOUT) << c.width << " x " << c.bits;
  }
}

// ---- colour tables, colours, rectangles, modes ----------------------------------

TEST(PictPixMapColours, MissingEntriesComeFromDefaultPalette) {
  // Pins entries of DefaultPalette itself. The loop further down compares the output with that
  // same array, so it would pass whatever the array held.
  EXPECT_EQ(DefaultPalette[0].red, 0);
  EXPECT_EQ(DefaultPalette[1].red, 0x55);
  EXPECT_EQ(DefaultPalette[6].green, 0x2B);
  EXPECT_EQ(DefaultPalette[42].blue, 0x55);
  EXPECT_EQ((DefaultPalette[248].red << 16) | (DefaultPalette[248].green << 8) | DefaultPalette[248].blue, 0x80FFFF);
  EXPECT_EQ((DefaultPalette[249].red << 16) | (DefaultPalette[249].green << 8) | DefaultPalette[249].blue, 0xFF0000);
  EXPECT_EQ((DefaultPalette[252].red << 16) | (DefaultPalette[252].green << 8) | DefaultPalette[252].blue, 0x0000FF);
  EXPECT_EQ((DefaultPalette[255].red << 16) | (DefaultPalette[255].green << 8) | DefaultPalette[255].blue, 0xFFFFFF);

  TempDir dir;
  for (bool inFile : {false, true}) {
    DibFixture d;
    d.width = 4;
    d.height = 1;
    d.bits = 4;
    // Three of the 16 possible entries are present, so the rows start 12 bytes after the header. A
    // reader that assumed a full table of 64 bytes would miss them, in memory and in the file
    // alike.
    d.clrUsed = 3;
    d.table = B({0x01, 0x02, 0x03, 0, 0x11, 0x12, 0x13, 0, 0x21, 0x22, 0x23, 0});
    d.rowsBottomUp = B({0x01, 0x22, 0, 0});
    Symbol* s = BitmapSymbol(PackedDib(d), inFile ? dir.File("four.bmp") : "");
    WriteResult r = WriteBitmap(s);
    ASSERT_EQ(r.status, 0);
    ParsedPixMap p = Parse(r.bytes);
    EXPECT_EQ(p.ctFlags, 0x8000);
    // The written table is filled up to all 16 entries of the depth, stored as 15, while
    // colorsUsed below still reports the 3 that the image had.
    ASSERT_EQ(p.ctSize, 15);
    EXPECT_EQ(p.table[0], 0x030201u);
    EXPECT_EQ(p.table[1], 0x131211u);
    EXPECT_EQ(p.table[2], 0x232221u);
    for (int i = 3; i < 16; ++i) {
      const PaletteRgb& e = DefaultPalette[i];
      EXPECT_EQ(p.table[i], static_cast<uint32_t>((e.red << 16) | (e.green << 8) | e.blue)) << i;
    }
    EXPECT_EQ(gPictWriter.colorsUsed, 3);
    EXPECT_EQ(p.end, r.bytes.size());
    FreeSymbolList(s);
  }
}

TEST(PictPixMapColours, OneBitImageWithAForegroundTakesItsColours) {
  DibFixture d;
  d.table = B({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
  d.rowsBottomUp = Bytes(8, 0x5A);
  Symbol* s = BitmapSymbol(PackedDib(d));
  // Symbol colours keep red in the low byte, so 0x0000FF comes back from Parse as 0xFF0000.
  s->penColor = 0x0000FF;   // red
  s->backColor = 0x00FF00;  // green
  ParsedPixMap p = Parse(WriteBitmap(s).bytes);
  // The order matters as well as the values: foreground first, then background, both ahead of the
  // bitmap opcode they apply to.
  EXPECT_EQ(p.colourOpcodes, (std::vector<int>{PICT_RGB_FG_COLOR, PICT_RGB_BK_COLOR}));
  EXPECT_EQ(p.colours, (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
  FreeSymbolList(s);
}

TEST(PictPixMapRects, TransferModeFollowsTheRasterOperation) {
  // Indexed images turn the AND and OR raster operations, 0x8800C6 and 0xEE0086, into mode 1. The
  // same operations on 24-bit images give mode 0, the plain copy, and so does 0x10000 at 8 bits.
  const struct {
    int bits;
    uint32_t rop;
    int mode;
  } cases[] = {{8, 0xCC0020, 0}, {8, 0x8800C6, 1}, {8, 0xEE0086, 1}, {1, 0xB8074A, 1},
               {8, 0x10000, 0},  {24, 0x8800C6, 0}, {24, 0xEE0086, 0}};
  for (const auto& c : cases) {
    DibFixture d;
    d.width = 2;
    d.height = 1;
    d.bits = c.bits;
    // A full table for the depth, 4 bytes an entry: 8 bytes at 1 bit, 1024 at 8 bits. Direct
    // images must have none, or the rows would start in the wrong place.
    if (c.bits <= 8) d.table.assign(4u << c.bits, 0);
    d.rowsBottomUp.assign(static_cast<size_t>(Stride(2, c.bits)), 0);
    Symbol* s = BitmapSymbol(PackedDib(d));
    s->bitmap.rasterOp = c.rop;
    EXPECT_EQ(Parse(WriteBitmap(s).bytes).mode, c.mode) << std::hex << c.rop << " at " << std::dec << c.bits;
    FreeSymbolList(s);
  }
}

// The destination is mirrored on the axes the transforms mirror the
// shapes on (gMirrorMode 0, as every conversion to PICT runs), across the
// whole mirror frame, so the image stays with the shapes drawn around it.
TEST(PictPixMapRects, DestinationMirrorsWithThePicture) {
  // A mirrored edge is the sum of the two frame edges less the opposite edge of the image. The
  // image covers y 20 to 22, so in a frame from 0 to 540 it lands on 518 to 520. In the frame from
  // -1000 to 0, x 10 to 18 becomes -1018 to -1010. Orientation and mode combine: 3 with 3 leaves
  // the image in place.
  const struct {
    int16_t orientation, mirrorMode;
    SymbolRect mirror;
    Rect dst;
  } cases[] = {
      {0, 0, {0, 0, 720, 540}, {20, 10, 22, 18}},
      {1, 0, {0, 0, 720, 540}, {518, 10, 520, 18}},     // y flipped
      {3, 0, {0, 0, 720, 540}, {20, 702, 22, 710}},     // x flipped
      {2, 0, {0, 0, 720, 540}, {518, 702, 520, 710}},   // both
      {2, 0, {-1000, -600, 0, 0}, {-622, -1018, -620, -1010}},
      {3, 3, {0, 0, 720, 540}, {20, 10, 22, 18}},       // the mode undoes the orientation
      {1, -1, {0, 0, 720, 540}, {20, 10, 22, 18}},      // no mirroring at all
  };
  for (const auto& c : cases) {
    DibFixture d;
    d.table.assign(8, 0);
    d.rowsBottomUp.assign(8, 0);
    Symbol* s = BitmapSymbol(PackedDib(d));
    testsupport::ResetPictEnvironment();
    // Set after the reset, which would otherwise undo them.
    gOrientation = c.orientation;
    gMirrorMode = c.mirrorMode;
    gMirrorFrame = c.mirror;
    PictCapture out;
    ASSERT_EQ(PictWriteBitmap(s), 0);
    EXPECT_EQ(Parse(out.Bytes()).dst, c.dst) << c.orientation << " " << c.mirrorMode;
    FreeSymbolList(s);
  }
  // Puts the globals back, so the orientation of the last case does not reach a later test.
  testsupport::ResetPictEnvironment();
}

// The image turns over with its destination: rows bottom first on a
// mirrored y axis, pixels right to left on a mirrored x axis or when the
// frame runs leftwards (a negative destination width), the source area
// following the pixels.
TEST(PictPixMapRects, ImageTurnsOverOnEachMirroredAxis) {
  // 4 bits, 3 x 2: top row 1 2 3, bottom row 4 5 6; rows of 2 bytes, unpacked.
  DibFixture d;
  d.width = 3;
  d.height = 2;
  d.bits = 4;
  d.table.assign(64, 0);
  // Each pixel is one hex digit. Twelve bits fill a byte and a half, so the last digit of the
  // second byte is filler, and the stride adds two more bytes.
  d.rowsBottomUp = B({0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0});
  // Reversing moves just the 3 pixels and leaves the filler at the right end: 12 30 becomes 32 10,
  // not 03 21. A leftward frame and a mirrored x axis cancel each other out, so that case expects
  // the rows in their original order. Mirrored in 720, x 10 to 13 becomes 707 to 710.
  const struct {
    int16_t orientation;
    bool leftwards;
    SymbolRect source;
    std::vector<Bytes> rows;
    Rect src, dst;
  } cases[] = {
      {0, false, {0, 0, 3, 2}, {B({0x12, 0x30}), B({0x45, 0x60})}, {0, 0, 2, 3}, {20, 10, 22, 13}},
      {1, false, {0, 0, 3, 2}, {B({0x45, 0x60}), B({0x12, 0x30})}, {0, 0, 2, 3}, {518, 10, 520, 13}},
      {3, false, {0, 0, 3, 2}, {B({0x32, 0x10}), B({0x65, 0x40})}, {0, 0, 2, 3}, {20, 707, 22, 710}},
      {2, false, {0, 0, 3, 2}, {B({0x65, 0x40}), B({0x32, 0x10})}, {0, 0, 2, 3}, {518, 707, 520, 710}},
      // A frame that runs leftwards from 13 (a width of -3 at x 13, so its
      // right is 13 - 3 - 1): the same area, turned over.
      {0, true, {0, 0, 3, 2}, {B({0x32, 0x10}), B({0x65, 0x40})}, {0, 0, 2, 3}, {20, 10, 22, 13}},
      {3, true, {0, 0, 3, 2}, {B({0x12, 0x30}), B({0x45, 0x60})}, {0, 0, 2, 3}, {20, 707, 22, 710}},
      // Pixels 1 to 3 of the source: columns 0 to 2 once the rows are reversed.
      {3, false, {1, 0, 3, 2}, {B({0x32, 0x10}), B({0x65, 0x40})}, {0, 0, 2, 2}, {20, 707, 22, 710}},
  };
  for (const auto& c : cases) {
    Symbol* s = BitmapSymbol(PackedDib(d));
    // The frame includes its right edge, so the width is right - left + 1: 9 - 13 + 1 = -3. The
    // area covered is x 10 to 13, the same as for the rightward frame {10, 20, 12, 21}.
    s->frame = c.leftwards ? SymbolRect{13, 20, 9, 21} : SymbolRect{10, 20, 12, 21};
    s->bitmap.sourceRect = c.source;
    testsupport::ResetPictEnvironment();
    gOrientation = c.orientation;
    gMirrorMode = 0;
    gMirrorFrame = {0, 0, 720, 540};
    PictCapture out;
    ASSERT_EQ(PictWriteBitmap(s), 0);
    ParsedPixMap p = Parse(out.Bytes());
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (c.leftwards ? " leftwards" : ""));
    EXPECT_EQ(p.rows, c.rows);
    EXPECT_EQ(p.src, c.src);
    EXPECT_EQ(p.dst, c.dst);
    FreeSymbolList(s);
  }

  // One-bit rows and direct planes turn over the same way.
  DibFixture one;
  one.width = 3;
  one.height = 1;
  one.table.assign(8, 0);
  // 0xC0 is binary 110 in the top three bits. Reversed within the width of 3 it becomes 011, which
  // is 0x60; reversing the whole byte would give 0x03 and put the pixels outside the image.
  one.rowsBottomUp = B({0xC0, 0, 0, 0});  // pixels 1 1 0
  DibFixture rgb;
  rgb.width = 3;
  rgb.height = 1;
  rgb.bits = 24;
  rgb.rowsBottomUp = B({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});
  for (const DibFixture* f : {&one, &rgb}) {
    Symbol* s = BitmapSymbol(PackedDib(*f));
    testsupport::ResetPictEnvironment();
    // The mirror frame stays as the reset left it, because this part checks the rows and not the
    // destination.
    gOrientation = 3;
    gMirrorMode = 0;
    PictCapture out;
    ASSERT_EQ(PictWriteBitmap(s), 0);
    ParsedPixMap p = Parse(out.Bytes());
    ASSERT_EQ(p.rows.size(), 1u);
    // Parse has stripped the row count, but the direct row is still packed: its first byte, 0x08,
    // announces a literal of 9 bytes. The one-bit row is under 8 bytes and was not packed at all.
    if (f == &one) {
      EXPECT_EQ(p.rows[0], B({0x60, 0}));  // 0 1 1
    } else {
      // Red 9 6 3, green 8 5 2, blue 7 4 1: one literal behind its count.
      EXPECT_EQ(p.rows[0], B({0x08, 9, 6, 3, 8, 5, 2, 7, 4, 1}));
    }
    FreeSymbolList(s);
  }
  testsupport::ResetPictEnvironment();
}

TEST(PictPixMapRects, DestinationIsScaledAndSourceIsNot) {
  DibFixture d;
  d.width = 16;
  d.height = 4;
  d.bits = 8;
  d.table.assign(1024, 0);
  d.rowsBottomUp.assign(64, 7);
  Symbol* s = BitmapSymbol(PackedDib(d));
  // The inclusive right and bottom are widened by one before the division: x 100 to 300 over 2
  // gives 50 to 150, y 200 to 400 over 4 gives 50 to 100. Dividing first would lose the last unit.
  s->frame = {100, 200, 299, 399};
  testsupport::ResetPictEnvironment();
  gPictWriter.divisorX = 2.0f;
  gPictWriter.divisorY = 4.0f;
  PictCapture out;
  ASSERT_EQ(PictWriteBitmap(s), 0);
  ParsedPixMap p = Parse(out.Bytes());
  EXPECT_EQ(p.src, (Rect{0, 0, 4, 16}));
  EXPECT_EQ(p.dst, (Rect{50, 50, 100, 150}));
  FreeSymbolList(s);
}

// ---- the source area -----------------------------------------------------------------

// Rows 0..3 of a 6 x 4 8-bit image, each row filled with its own index.
DibFixture RowIndexImage() {
  DibFixture d;
  d.width = 6;
  d.height = 4;
  d.bits = 8;
  d.table.assign(1024, 0);
  // Counts down to match the storage order of a DIB. Each row gets 8 bytes for 6 pixels, filling
  // the stride padding with the same index, so any byte of a row identifies it.
  for (int y = d.height - 1; y >= 0; --y) {  // bottom-up
    for (int x = 0; x < 8; ++x) d.rowsBottomUp.push_back(static_cast<uint8_t>(y));
  }
  return d;
}

TEST(PictPixMapArea, BoundsHoldExactlyTheRowsWritten) {
  TempDir dir;
  // Rows outside the source area are left out, but columns are kept at full width. The area {2, 3,
  // 5, 4} therefore gives bounds of one row by 6 columns, and a source rectangle that starts again
  // at row 0 while its columns stay at 2 to 5.
  const struct {
    SymbolRect source;
    Rect bounds, src;
    std::vector<int> rows;  // image rows written, top first
  } cases[] = {
      {{0, 1, 6, 3}, {0, 0, 2, 6}, {0, 0, 2, 6}, {1, 2}},
      {{2, 3, 5, 4}, {0, 0, 1, 6}, {0, 2, 1, 5}, {3}},
      // Clamped to the image.
      {{-5, -3, 100, 100}, {0, 0, 4, 6}, {0, 0, 4, 6}, {0, 1, 2, 3}},
      {{4, 2, 9, 30}, {0, 0, 2, 6}, {0, 4, 2, 6}, {2, 3}},
  };
  for (bool inFile : {false, true}) {
    for (const auto& c : cases) {
      Symbol* s = BitmapSymbol(PackedDib(RowIndexImage()), inFile ? dir.File("rows.bmp") : "");
      s->bitmap.sourceRect = c.source;
      WriteResult r = WriteBitmap(s);
      ASSERT_EQ(r.status, 0);
      ParsedPixMap p = Parse(r.bytes);
      EXPECT_EQ(p.bounds, c.bounds);
      EXPECT_EQ(p.src, c.src);
      ASSERT_EQ(p.rows.size(), c.rows.size());
      for (size_t i = 0; i < c.rows.size(); ++i) {
        // A row of 6 equal bytes (rowBytes 6, under 8) is written as it is.
        EXPECT_EQ(p.rows[i], Bytes(6, static_cast<uint8_t>(c.rows[i])));
      }
      EXPECT_EQ(p.end, r.bytes.size());
      // The spooled file must be gone after a successful write. For the image in memory the file
      // was not created, so the check holds there without effect.
      EXPECT_FALSE(testsupport::FileExists(dir.File("rows.bmp")));
      FreeSymbolList(s);
    }
  }
}

TEST(PictPixMapArea, EmptyAreaOrNoImageWritesNothingAndReleasesTheImage) {
  TempDir dir;
  // In order: no height, starting at the right edge of the 6 columns, starting below the last of
  // the 4 rows, no width, and bottom above top. The second and third become empty only once they
  // are clamped to the image.
  const SymbolRect empties[] = {{0, 2, 6, 2}, {6, 0, 9, 4}, {0, 4, 6, 9}, {3, 0, 3, 4}, {0, 3, 6, 1}};
  for (bool inFile : {false, true}) {
    for (const SymbolRect& area : empties) {
      Symbol* s = BitmapSymbol(PackedDib(RowIndexImage()), inFile ? dir.File("e.bmp") : "");
      s->bitmap.sourceRect = area;
      WriteResult r = WriteBitmap(s);
      // An empty area counts as success, with no bytes at all: not even the background colour
      // opcode goes out.
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.bytes.empty());
      EXPECT_EQ(s->bitmap.image, nullptr);
      EXPECT_FALSE(testsupport::FileExists(dir.File("e.bmp")));
      FreeSymbolList(s);
    }
  }
  // A device-dependent bitmap: a place, no image.
  Symbol* s = AllocSymbol(SYM_BITMAP);
  // No image, width or depth is set. The symbol has just a frame, and the writer has to return 0
  // without output.
  s->frame = {0, 0, 9, 9};
  WriteResult r = WriteBitmap(s);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.bytes.empty());
  FreeSymbolList(s);
}

// ---- refusals and failures ----------------------------------------------------------

TEST(PictPixMapFailures, BadImagesAreRefusedAndReleased) {
  TempDir dir;
  // change alters the fixture before the symbol is made from it, so both agree on the bad value.
  // changeSymbol runs afterwards and makes the symbol contradict a sound DIB. Either may be null,
  // and each case runs in memory and from a file.
  const struct {
    const char* what;
    int16_t expected;
    void (*change)(DibFixture&);
    void (*changeSymbol)(Symbol*);
  } cases[] = {
      {"symbol wider than its DIB", ERR_BMP_LAYOUT, nullptr, [](Symbol* s) { s->bitmap.width = 9; }},
      {"symbol taller than its DIB", ERR_BMP_LAYOUT, nullptr, [](Symbol* s) { s->bitmap.height = 3; }},
      {"stride that is not the DIB's", ERR_BMP_LAYOUT, nullptr, [](Symbol* s) { s->bitmap.rowBytes = 2; }},
      {"colour count above 256", ERR_BMP_LAYOUT, nullptr, [](Symbol* s) { s->bitmap.colorCount = 300; }},
      {"biClrUsed above 256", ERR_BMP_LAYOUT, [](DibFixture& d) { d.clrUsed = 300; }, nullptr},
      {"compressed", ERR_BMP_LAYOUT, [](DibFixture& d) { d.compression = 1; }, nullptr},
      {"depth 3", ERR_BMP_LAYOUT,
       [](DibFixture& d) {
         // Eight pixels at 3 bits are 24 bits, still a stride of 4 bytes, so the row size agrees
         // with the DIB and does not hide the refusal of the depth.
         d.bits = 3;
         d.table.clear();
       },
       [](Symbol* s) { s->bitmap.rowBytes = 4; }},
  };
  for (bool inFile : {false, true}) {
    for (const auto& c : cases) {
      DibFixture d;
      d.table.assign(8, 0);
      d.rowsBottomUp.assign(8, 0);
      if (c.change) c.change(d);
      Symbol* s = BitmapSymbol(PackedDib(d), inFile ? dir.File("bad.bmp") : "");
      if (c.changeSymbol) c.changeSymbol(s);
      EXPECT_EQ(WriteBitmap(s).status, c.expected) << c.what << (inFile ? " (file)" : " (memory)");
      // Releasing the image is part of refusing it: the block, and the file if there is one, must
      // be gone after an error just as after a success.
      EXPECT_EQ(s->bitmap.image, nullptr) << c.what;
      EXPECT_FALSE(testsupport::FileExists(dir.File("bad.bmp"))) << c.what;
      FreeSymbolList(s);
    }
  }
}

TEST(PictPixMapFailures, RowsWiderThanAPixMapAreRefused) {
  for (int bits : {24, 8}) {
    DibFixture d;
    // Both widths are the first that do not fit: 4 x 4096 = 16384 is above 0x3FFF, and 0x3FFF
    // bytes are rounded up to 0x4000.
    d.width = bits == 24 ? 4096 : 0x3FFF;
    d.height = 1;
    d.bits = bits;
    if (bits == 8) d.table.assign(1024, 0);
    d.rowsBottomUp.assign(static_cast<size_t>(Stride(d.width, bits)), 0);
    Symbol* s = BitmapSymbol(PackedDib(d));
    WriteResult r = WriteBitmap(s);
    EXPECT_EQ(r.status, ERR_BMP_LAYOUT) << bits;
    // The layout has to be refused before any output, colour opcodes included, or the picture
    // would be left with part of an opcode.
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(s->bitmap.image, nullptr);
    FreeSymbolList(s);
  }
}

TEST(PictPixMapFailures, DibBlockShorterThanItsHeaderSays) {
  DibFixture d;
  d.width = 16;
  d.height = 8;
  d.bits = 8;
  d.table.assign(1024, 0);
  d.rowsBottomUp.assign(16 * 7, 0);  // one row short
  // HeapCopy allocates exactly the bytes of the DIB, so both the block and the image size in the
  // header stop at 112 bytes of rows, where 8 rows of 16 need 128.
  Symbol* s = BitmapSymbol(PackedDib(d));
  EXPECT_EQ(WriteBitmap(s).status, ERR_BMP_LAYOUT);
  EXPECT_EQ(s->bitmap.image, nullptr);
  FreeSymbolList(s);
}

TEST(PictPixMapFailures, SpooledFileProblems) {
  TempDir dir;
  // Gone before it is written.
  {
    // Made by hand, because BitmapSymbol would create the file that this case needs to be absent.
    Symbol* s = AllocSymbol(SYM_BITMAP);
    std::string path = dir.File("missing.bmp");
    s->penStyle = BITMAP_IN_FILE;
    s->bitmap.image = HeapCopy(path.c_str(), path.size() + 1);
    // An empty source area returns 0 without output, so the area must hold something for the
    // missing file to be noticed.
    s->bitmap.sourceRect = {0, 0, 8, 2};
    EXPECT_EQ(WriteBitmap(s).status, ERR_SPOOL_FILE);
    EXPECT_EQ(s->bitmap.image, nullptr);
    FreeSymbolList(s);
  }
  // Shorter than its headers: cut inside the headers, and inside the rows.
  for (size_t keep : {size_t{30}, size_t{14 + 40 + 1024 + 16 * 3 + 5}}) {
    DibFixture d;
    d.width = 16;
    d.height = 8;
    d.bits = 8;
    d.table.assign(1024, 0);
    d.rowsBottomUp.assign(16 * 8, 0x42);
    std::string path = dir.File("short.bmp");
    Symbol* s = BitmapSymbol(PackedDib(d), path);
    Bytes file = testsupport::ReadFileBytes(path);
    // The file is cut after BitmapSymbol has written it whole, so the symbol describes the full
    // image. 30 bytes end inside the 54 bytes of headers; the other length, 1131, ends 5 bytes
    // into the fourth stored row, after three rows could be read.
    file.resize(keep);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, file));
    EXPECT_EQ(WriteBitmap(s).status, ERR_READ) << keep;
    EXPECT_EQ(s->bitmap.image, nullptr);
    EXPECT_FALSE(testsupport::FileExists(path));
    FreeSymbolList(s);
  }
}

TEST(PictPixMapFailures, WriteFailureStillDeletesTheSpooledFile) {
  TempDir dir;
  DibFixture d;
  d.table.assign(8, 0);
  d.rowsBottomUp.assign(8, 0);
  std::string path = dir.File("w.bmp");
  Symbol* s = BitmapSymbol(PackedDib(d), path);
  testsupport::ResetPictEnvironment();
  MemoryBlockSpec memory = {};
  memory.tag[1] = MEMORY_SPEC_TAG;
  uint8_t* block = static_cast<uint8_t*>(RtMalloc(16));
  // The field is 32 bits wide, so the stream finds the block only if RtMalloc returned an address
  // that fits in it.
  memory.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  memory.length = 16;
  // Opened for reading, so the first byte the writer sends out fails, while reading the image
  // itself still works.
  Stream* readOnly = StreamOpen(&memory, "rbm");
  ASSERT_NE(readOnly, nullptr);
  gPictWriter.stream = readOnly;
  EXPECT_EQ(PictWriteBitmap(s), ERR_WRITE);
  // Taken out of the writer before the stream is closed, so that the global does not point at a
  // closed stream. The block goes last, since the stream was opened over it.
  gPictWriter.stream = nullptr;
  StreamClose(readOnly);
  RtFree(block);
  EXPECT_EQ(s->bitmap.image, nullptr);
  EXPECT_FALSE(testsupport::FileExists(path));
  FreeSymbolList(s);
}

TEST(PictPixMapFailures, NoMemoryForRowBuffers) {
  DibFixture d;
  d.width = 3000;
  d.height = 2;
  d.bits = 24;
  // 3000 pixels at 24 bits are 9000 bytes a row, already a multiple of 4, so there is no padding.
  // One such row is more than twice the 4000 bytes allowed below.
  d.rowsBottomUp.assign(9000 * 2, 0x11);
  Symbol* s = BitmapSymbol(PackedDib(d));
  testsupport::ResetPictEnvironment();
  PictCapture out;
  ASSERT_EQ(PutByte(0), 0);  // the stream takes its buffer now, not under the limit
  // Set after the symbol and its image exist, and counted from the memory now in use, so the limit
  // hits the allocations made inside PictWriteBitmap.
  StandInSetMemoryLimit(StandInMemoryInUse() + 4000);
  int16_t status = PictWriteBitmap(s);
  // Lifted before the checks, so neither a failure message nor a later test runs under the limit.
  // This is why the status is kept in a variable.
  StandInSetMemoryLimit(SIZE_MAX);
  EXPECT_EQ(status, ERR_NO_MEMORY);
  EXPECT_EQ(s->bitmap.image, nullptr);
  FreeSymbolList(s);
}

// ---- whole pictures through ImageMagick ----------------------------------------------

using SourceImage = testsupport::RgbImage;

// A random image of at most `colours` colours (0: any).
SourceImage RandomImage(int width, int height, int colours, std::mt19937& random) {
  // The palette may hold the same random colour twice, so the image has at most the requested
  // number. The generator is passed by reference and moves on, so each call gives a new image, yet
  // a fixed seed repeats the whole series.
  std::vector<uint32_t> palette;
  for (int i = 0; i < colours; ++i) palette.push_back(random() & 0xFFFFFF);
  SourceImage image{width, height, {}};
  // The last colour is carried over row ends as well, so a run can span two rows of the image
  // while the writer packs each row by itself.
  uint32_t last = 0;
  for (int i = 0; i < width * height; ++i) {
    // Some runs, so both PackBits items occur.
    uint32_t c = (i > 0 && random() % 4 == 0) ? last
                 : colours > 0               ? palette[random() % palette.size()]
                                             : (random() & 0xFFFFFF);
    last = c;
    image.rgb.push_back(static_cast<uint8_t>(c >> 16));
    image.rgb.push_back(static_cast<uint8_t>(c >> 8));
    image.rgb.push_back(static_cast<uint8_t>(c));
  }
  return image;
}

// Sets up a picture whose frame is exactly the image and writes it whole,
// with its 512-byte preamble.
Bytes WholePicture(Symbol* symbol, int width, int height) {
  // width and height are those of the area shown, not necessarily of the whole image: the source
  // area tests pass bottom - top. Consumes the symbol's image but leaves the symbol to the caller.
  testsupport::ResetPictEnvironment();
  windowExt = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
  pictureFrame = {0, 0, width, height};
  // Replaces the offset frame that BitmapSymbol gave. With the image at the origin and as large as
  // the picture, one image pixel is one picture pixel, and the reader has no reason to scale or
  // add a margin.
  symbol->frame = {0, 0, width - 1, height - 1};
  PictCapture out;
  EXPECT_EQ(WritePict(out.stream(), symbol), 0);
  FreeExtraFontList();
  return out.Bytes();
}

// ImageMagick's reading of a picture as 8-bit RGB, top row first.
bool ImageMagickPixels(const TempDir& dir, const Bytes& pict, Bytes* rgb) {
  // The tool writes bare samples to its standard output, which is caught in a file: 3 bytes a
  // pixel and no header, so the result can be compared directly. A tool that fails is reported
  // here, and false then stops the caller.
  std::string in = dir.File("picture.pct"), out = dir.File("picture.rgb");
  if (!testsupport::WriteFileBytes(in, pict)) return false;
  testsupport::ToolRun run = testsupport::RunTool({"convert", in, "-depth", "8", "rgb:-"}, "", out);
  if (!run.ok()) {
    ADD_FAILURE() << run.errors;
    return false;
  }
  *rgb = testsupport::ReadFileBytes(out);
  return true;
}

// The first differing pixel, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& expected, int width) {
  // Sizes are compared first, because the loop reads both buffers at the same index. An empty
  // result means the images are equal.
  if (got.size() != expected.size())
    return "size " + std::to_string(got.size()) + " instead of " + std::to_string(expected.size());
  for (size_t i = 0; i < got.size(); i += 3) {
    if (memcmp(&got[i], &expected[i], 3) != 0) {
      // Byte 21 belongs to pixel 7; at a width of 3 that is column 1 of row 2.
      size_t pixel = i / 3;
      return "pixel (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + ")";
    }
  }
  return "";
}

class ImageMagickPixMaps : public ::testing::Test {
 protected:
  // Checked before each test of the fixture, so a machine without these tools skips the tests
  // instead of failing them.
  void SetUp() override {
    SKIP_WITHOUT_TOOL("convert");
    SKIP_WITHOUT_TOOL("ppmtobmp");
  }
  TempDir dir_;
};

// Source images made by netpbm at each depth and width, handed over as the
// metafile reader does (a packed DIB in memory, or a spooled BMP file); the
// picture ImageMagick reads back must hold exactly the source's pixels.
TEST_F(ImageMagickPixMaps, PixelExactAtEveryDepthAndWidth) {
  std::mt19937 random(2024);
  for (int bits : {1, 4, 8, 24}) {
    for (int width : {1, 2, 3, 7, 8, 100, 251, 300}) {
      const int height = 5;
      // The image gets no more colours than the depth can index, 16 at 4 bits, so the conversion
      // to BMP loses nothing and the source pixels can serve as the expected result.
      SourceImage image = RandomImage(width, height, bits == 24 ? 0 : 1 << bits, random);
      ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File("src.ppm"), testsupport::PpmBytes(image)));
      ASSERT_TOOL_RUNS({"ppmtobmp", "-windows", "-bpp", std::to_string(bits)}, dir_.File("src.ppm"),
                       dir_.File("src.bmp"));
      const Bytes bmp = testsupport::ReadFileBytes(dir_.File("src.bmp"));
      ASSERT_GT(bmp.size(), 54u);
      // Dropping the 14-byte file header leaves the info header, table and rows, which is the
      // packed form BitmapSymbol takes.
      const Bytes dib(bmp.begin() + 14, bmp.end());
      for (bool inFile : {false, true}) {
        SCOPED_TRACE(std::to_string(bits) + "-bit, " + std::to_string(width) + " wide, " +
                     (inFile ? "spooled file" : "in memory"));
        std::string spooled = dir_.File("spool.bmp");
        Symbol* s = BitmapSymbol(dib, inFile ? spooled : "");
        if (inFile) {
          // BitmapSymbol has already written a file of its own at this path. It is replaced so
          // that the headers the writer reads come from another program.
          ASSERT_TRUE(testsupport::WriteFileBytes(spooled, bmp));  // netpbm's own file
        }
        Bytes pict = WholePicture(s, width, height);
        EXPECT_EQ(s->bitmap.image, nullptr);
        EXPECT_FALSE(testsupport::FileExists(spooled));
        FreeSymbolList(s);
        Bytes rgb;
        ASSERT_TRUE(ImageMagickPixels(dir_, pict, &rgb));
        EXPECT_EQ(FirstDifference(rgb, image.rgb, width), "");
      }
    }
  }
}

// Direct pixels of 32 and 16 bits, and a source area that starts below the
// top: ImageMagick sees just those rows.
TEST_F(ImageMagickPixMaps, OtherDirectDepthsAndSourceAreas) {
  std::mt19937 random(77);
  for (int bits : {32, 16}) {
    for (int width : {1, 2, 3, 64, 101}) {
      SCOPED_TRACE(std::to_string(bits) + "-bit, " + std::to_string(width) + " wide");
      const int height = 3;
      SourceImage image = RandomImage(width, height, 0, random);
      DibFixture d;
      d.width = width;
      d.height = height;
      d.bits = bits;
      for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
          // Points into the expected image, so the 16-bit branch can replace a colour by the one
          // that survives the loss of its low bits.
          uint8_t* p = &image.rgb[(static_cast<size_t>(y) * width + x) * 3];
          if (bits == 32) {
            Append(row, B({p[2], p[1], p[0], 0}));
          } else {
            // 5 bits a colour; the expected pixel is the value spread to 8 bits.
            uint32_t r = p[0] >> 3, g = p[1] >> 3, b = p[2] >> 3;
            LE16(row, (r << 10) | (g << 5) | b);
            // Repeating the top bits in the low ones maps the ends of the range exactly: 31
            // becomes 255 and 0 stays 0, while 16 becomes 128 + 4 = 132.
            p[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
            p[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
            p[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
          }
        }
        // Rows must end on the stride: one 16-bit pixel is 2 bytes and needs 2 more, three need 6
        // and are filled up to 8.
        row.resize(static_cast<size_t>(Stride(width, bits)), 0);
        Append(d.rowsBottomUp, row);
      }
      Symbol* s = BitmapSymbol(PackedDib(d));
      Bytes rgb;
      ASSERT_TRUE(ImageMagickPixels(dir_, WholePicture(s, width, height), &rgb));
      EXPECT_EQ(FirstDifference(rgb, image.rgb, width), "");
      FreeSymbolList(s);
    }
  }

  for (int bits : {8, 24}) {
    SCOPED_TRACE(std::to_string(bits) + "-bit source area");
    const int width = 7, height = 6, top = 2, bottom = 5;
    SourceImage image = RandomImage(width, height, bits == 24 ? 0 : 200, random);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File("src.ppm"), testsupport::PpmBytes(image)));
    ASSERT_TOOL_RUNS({"ppmtobmp", "-windows", "-bpp", std::to_string(bits)}, dir_.File("src.ppm"),
                     dir_.File("src.bmp"));
    const Bytes bmp = testsupport::ReadFileBytes(dir_.File("src.bmp"));
    Symbol* s = BitmapSymbol(Bytes(bmp.begin() + 14, bmp.end()));
    // Keeps rows 2 to 4 of the 6. The picture is made 3 rows high to match, so a shifted or extra
    // row would change the pixels read back.
    s->bitmap.sourceRect = {0, top, width, bottom};
    Bytes rgb;
    ASSERT_TRUE(ImageMagickPixels(dir_, WholePicture(s, width, bottom - top), &rgb));
    Bytes expected(image.rgb.begin() + top * width * 3, image.rgb.begin() + bottom * width * 3);
    EXPECT_EQ(FirstDifference(rgb, expected, width), "");
    FreeSymbolList(s);
  }
}

// ---- our own PICT reader reads what we write -------------------------------------------

// A DIB of random pixels (with runs) at any depth the writer takes, and the
// colours its pixels stand for, top row first.
struct RandomDib {
  DibFixture dib;
  SourceImage rgb;
};

// Builds the packed rows and the matching RGB image in one pass, so the expected colours do not
// depend on any reader. The rows are made top first and turned over at the end.
RandomDib MakeRandomDib(int width, int height, int bits, std::mt19937& random) {
  RandomDib r;
  r.dib.width = width;
  r.dib.height = height;
  r.dib.bits = bits;
  r.rgb = {width, height, Bytes(static_cast<size_t>(width) * height * 3)};
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    for (int i = 0; i < (1 << bits); ++i) {
      const uint32_t c = random() & 0xFFFFFF;
      palette.push_back(c);
      Append(r.dib.table, B({static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                             static_cast<int>(c >> 16), 0}));
    }
  }
  std::vector<Bytes> rows(static_cast<size_t>(height));
  uint32_t last = 0;
  for (int y = 0; y < height; ++y) {
    Bytes& row = rows[static_cast<size_t>(y)];
    // Zeroed first, because pixels of less than 8 bits are merged in with OR and the stride
    // padding should be zero.
    row.assign(static_cast<size_t>(Stride(width, bits)), 0);
    for (int x = 0; x < width; ++x) {
      // About a third of the pixels repeat the value to their left. Unlike in RandomImage, runs
      // stop at the row end.
      const uint32_t value = (x > 0 && random() % 3 == 0) ? last : static_cast<uint32_t>(random());
      last = value;
      uint32_t c = 0;  // the colour the pixel stands for, 0xRRGGBB
      if (bits <= 8) {
        const uint32_t index = value % (1u << bits);
        c = palette[index];
        const int bit = x * bits;
        // The leftmost pixel takes the highest bits. At 4 bits, pixel 1 starts at bit 4, so it
        // goes into byte 0 shifted by 8 - 4 - 4 = 0, the low half.
        row[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
      } else if (bits == 16) {
        const uint32_t red = (value >> 10) & 0x1F, green = (value >> 5) & 0x1F, blue = value & 0x1F;
        // The top bit of the 16 belongs to no colour and is cleared; the 15 below are written low
        // byte first.
        row[2 * static_cast<size_t>(x)] = static_cast<uint8_t>(value & 0x7FFF);
        row[2 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>((value & 0x7FFF) >> 8);
        c = ((red << 3 | red >> 2) << 16) | ((green << 3 | green >> 2) << 8) | (blue << 3 | blue >> 2);
      } else {
        c = value & 0xFFFFFF;
        // The step is 3 or 4 bytes. At 32 bits the fourth byte of each pixel keeps the zero from
        // the initial fill.
        uint8_t* p = &row[static_cast<size_t>(x) * (bits / 8)];
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
      }
      uint8_t* out = &r.rgb.rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = static_cast<uint8_t>(c >> 16);
      out[1] = static_cast<uint8_t>(c >> 8);
      out[2] = static_cast<uint8_t>(c);
    }
  }
  for (int y = height - 1; y >= 0; --y) Append(r.dib.rowsBottomUp, rows[static_cast<size_t>(y)]);
  return r;
}

// The pixels of the reader's Bitmap symbol (a BMP image in memory or in its
// spool file) through its colour table, top row first.
SourceImage ReaderPixels(const Symbol* s) {
  // The reader's image starts with a BMP file header, unlike the packed DIB that the writer is
  // given. Its length in memory is taken from the size field at offset 2 of that header.
  Bytes bmp;
  if (s->penStyle == BITMAP_IN_MEMORY) {
    const uint8_t* p = static_cast<const uint8_t*>(s->bitmap.image);
    bmp.assign(p, p + GetLE32(p + 2));
  } else {
    bmp = testsupport::ReadFileBytes(static_cast<const char*>(s->bitmap.image));
  }
  SourceImage out;
  // A damaged image comes back without pixels, so the caller's comparison reports a size
  // difference and nothing is read out of range.
  if (bmp.size() < 54) return out;
  const uint32_t offBits = GetLE32(&bmp[10]);
  const int width = static_cast<int32_t>(GetLE32(&bmp[18]));
  const int height = static_cast<int32_t>(GetLE32(&bmp[22]));
  const int bits = GetLE16(&bmp[28]);
  const size_t stride = static_cast<size_t>(Stride(width, bits));
  // The headers are checked against the data before any row is touched. The height must be
  // positive, since the loop below counts the rows from the bottom.
  if (width < 1 || height < 1 || bmp.size() < offBits + stride * height) return out;
  out = {width, height, {}};
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &bmp[offBits + static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      if (bits == 24) {
        out.rgb.insert(out.rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        continue;
      }
      // Shifts the wanted pixel down to the low bits and masks off its neighbours. At 1 bit, pixel
      // 3 needs a shift of 8 - 1 - 3 = 4.
      const int index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
      // The table follows the 54 bytes of headers, with 4 bytes an entry in the order blue, green,
      // red.
      const uint8_t* c = &bmp[54 + 4 * static_cast<size_t>(index)];
      out.rgb.insert(out.rgb.end(), {c[2], c[1], c[0]});
    }
  }
  return out;
}

// Every depth and row form the writer produces (unpacked rows, one- and
// two-byte counts, three planes and three planes behind an alpha plane)
// comes back from this converter's own PICT reader pixel for pixel.
TEST(PictPixMapRoundTrip, OurReaderReadsEveryFormWeWrite) {
  std::mt19937 random(4242);
  TempDir dir;
  // The widths sit on both sides of each change of form. For direct pixels 1 is unpacked, 2 and 63
  // have the alpha plane, 3 and 62 do not, 63 starts the two-byte counts and 67 returns to three
  // planes. 251 starts the two-byte counts for 8 bits.
  const int widths[] = {1, 2, 3, 7, 8, 62, 63, 64, 65, 66, 67, 100, 251, 300};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    for (int width : widths) {
      for (bool inFile : {false, true}) {
        // The spooled path is tried with one indexed and one direct depth; the other depths run
        // from memory.
        if (inFile && bits != 8 && bits != 24) continue;
        SCOPED_TRACE(std::to_string(bits) + "-bit, " + std::to_string(width) + " wide" +
                     (inFile ? ", spooled" : ""));
        const int height = 4;
        RandomDib source = MakeRandomDib(width, height, bits, random);
        Symbol* s = BitmapSymbol(PackedDib(source.dib), inFile ? dir.File("spool.bmp") : "");
        const Bytes pict = WholePicture(s, width, height);
        FreeSymbolList(s);

        FilterOptions options;
        memset(&options, 0, sizeof options);
        testsupport::PictRead back = testsupport::ReadPictBytes(pict, &options);
        ASSERT_EQ(back.code, 0) << ConverterCodeName(back.code);
        const Symbol* bitmap = nullptr;
        for (const Symbol* t : back.symbols)
          if (t->type == SYM_BITMAP) bitmap = t;
        ASSERT_NE(bitmap, nullptr);
        // The reader returns direct pixels as a 24-bit image, whichever of 16, 24 or 32 bits went
        // in.
        EXPECT_EQ(bitmap->bitmap.bitCount, bits <= 8 ? bits : 24);
        EXPECT_EQ(FirstDifference(ReaderPixels(bitmap).rgb, source.rgb.rgb, width), "");
      }
    }
  }
}

// A source area below the top: the reader gets exactly those rows.
TEST(PictPixMapRoundTrip, SourceAreaRowsComeBack) {
  std::mt19937 random(17);
  for (int bits : {8, 24}) {
    SCOPED_TRACE(std::to_string(bits) + "-bit");
    const int width = 9, height = 6, top = 2, bottom = 5;
    RandomDib source = MakeRandomDib(width, height, bits, random);
    Symbol* s = BitmapSymbol(PackedDib(source.dib));
    s->bitmap.sourceRect = {0, top, width, bottom};
    const Bytes pict = WholePicture(s, width, bottom - top);
    FreeSymbolList(s);
    FilterOptions options;
    memset(&options, 0, sizeof options);
    testsupport::PictRead back = testsupport::ReadPictBytes(pict, &options);
    ASSERT_EQ(back.code, 0) << ConverterCodeName(back.code);
    const Symbol* bitmap = nullptr;
    for (const Symbol* t : back.symbols)
      if (t->type == SYM_BITMAP) bitmap = t;
    ASSERT_NE(bitmap, nullptr);
    // Rows 2 to 4 of the source at 9 x 3 = 27 bytes each: bytes 54 up to 135.
    const Bytes expected(source.rgb.rgb.begin() + top * width * 3, source.rgb.rgb.begin() + bottom * width * 3);
    EXPECT_EQ(FirstDifference(ReaderPixels(bitmap).rgb, expected, width), "");
  }
}

// ---- the row forms through LibreOffice ---------------------------------------------

// LibreOffice follows rowBytes as QuickDraw does, where ImageMagick counts
// components: direct rows of whole 32-bit pixels (1 wide), with an alpha
// plane (2 and 63 wide, the last with two-byte counts) and with planes of
// an odd width (3 wide) must all come out in the right colours.
TEST(LibreOfficePixMaps, DirectRowFormsAreReadAsWritten) {
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("convert");
  // White is left out because the page is searched for pixels that are not white. Any two of these
  // colours differ by at least 127 in some channel, far more than the tolerance of 40 used below.
  const uint32_t colours[] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFF8000};
  struct Tile {
    int width, height, columnsPerColour;
    SymbolRect frame;
  };
  // The four frames are the quarters of a 720 x 540 picture, with inclusive edges, so the tiles
  // meet without gaps. The 63-wide tile shows 7 colours in bands of 9 columns.
  const Tile tiles[] = {{1, 3, 1, {0, 0, 359, 269}},
                          {2, 2, 1, {360, 0, 719, 269}},
                          {3, 2, 1, {0, 270, 359, 539}},
                          {63, 2, 9, {360, 270, 719, 539}}};
  SymbolList list = {nullptr, nullptr};
  std::vector<std::vector<uint32_t>> expected;  // per tile, top row first
  // Shifts the colours by one from tile to tile, so a tile drawn in the wrong quarter does not
  // match.
  int index = 0;
  for (const Tile& tile : tiles) {
    DibFixture d;
    d.width = tile.width;
    d.height = tile.height;
    d.bits = 24;
    std::vector<uint32_t> cells;
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x) cells.push_back(colours[(index + y * 3 + x / tile.columnsPerColour) % 8]);
    for (int y = tile.height - 1; y >= 0; --y) {
      Bytes row;
      for (int x = 0; x < tile.width; ++x) {
        uint32_t c = cells[static_cast<size_t>(y) * tile.width + x];
        Append(row, B({static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c >> 16)}));
      }
      // Three pixels make 9 bytes and are filled up to 12; the 63-wide row has 189 bytes and
      // becomes 192.
      row.resize(static_cast<size_t>(Stride(tile.width, 24)), 0);
      Append(d.rowsBottomUp, row);
    }
    Symbol* s = BitmapSymbol(PackedDib(d));
    s->frame = tile.frame;
    AppendSymbol(&list, s);
    expected.push_back(cells);
    ++index;
  }
  testsupport::ResetPictEnvironment();
  Bytes pict;
  {
    PictCapture out;
    ASSERT_EQ(WritePict(out.stream(), list.head), 0);
    pict = out.Bytes();
  }
  FreeSymbolList(list.head);
  FreeExtraFontList();

  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("bitmaps.pct"), pict));
  const testsupport::ToolRun office =
      testsupport::RenderWithLibreOffice({dir.File("bitmaps.pct")}, dir.path(), dir.File("profile"));
  ASSERT_TRUE(office.ok()) << "exit " << office.status << ": " << office.errors;
  // Flattening onto white turns transparent parts of the page white, which the search for the
  // frame below relies on.
  ASSERT_TOOL_RUNS({"convert", dir.File("bitmaps.png"), "-background", "white", "-flatten",
                    "ppm:" + dir.File("bitmaps.ppm")});
  SourceImage page;
  testsupport::ParsePpm(testsupport::ReadFileBytes(dir.File("bitmaps.ppm")), &page);
  ASSERT_GT(page.width, 0);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &page.rgb[(static_cast<size_t>(y) * page.width + x) * 3];
    return static_cast<uint32_t>((p[0] << 16) | (p[1] << 8) | p[2]);
  };
  // The bitmaps cover the picture's frame; find it on the page.
  int left = page.width, top = page.height, right = -1, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (pixel(x, y) != 0xFFFFFF) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // If nothing was drawn, right is still -1 and left is the page width, so this fails as well. It
  // also ensures a size at which the centres of the cells can be told apart.
  ASSERT_GT(right - left, 200);
  // Compares channel by channel, because the page is drawn at another scale and the colours need
  // not survive exactly.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -40 || d > 40) return false;
    }
    return true;
  };
  for (size_t k = 0; k < std::size(tiles); ++k) {
    const Tile& tile = tiles[k];
    const int w = tile.frame.right + 1 - tile.frame.left, h = tile.frame.bottom + 1 - tile.frame.top;
    for (int y = 0; y < tile.height; ++y) {
      // Samples the middle column of each band: columns 4, 13, 22 and so on in the wide tile, and
      // each column where a band is one column wide. Band edges, where scaling may blend two
      // colours, are avoided.
      for (int x = tile.columnsPerColour / 2; x < tile.width; x += tile.columnsPerColour) {
        // The centre of the cell, in picture points, then on the page.
        double px = tile.frame.left + (x + 0.5) * w / tile.width;
        // The half moves the sample to the centre of the cell: in the second column of the 3-wide
        // tile, px is 1.5 x 360 / 3 = 180. Scaling by right - left then keeps the sample within
        // the frame found on the page, since px is below 720 and py below 540.
        double py = tile.frame.top + (y + 0.5) * h / tile.height;
        uint32_t got = pixel(left + static_cast<int>(px * (right - left) / 720),
                             top + static_cast<int>(py * (bottom - top) / 540));
        uint32_t want = expected[k][static_cast<size_t>(y) * tile.width + x];
        EXPECT_TRUE(near(got, want)) << tile.width << " wide, cell (" << x << ", " << y << "): " << std::hex
                                     << got << " instead of " << want;
      }
    }
  }
}

}  // namespace
