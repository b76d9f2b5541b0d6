// The PICT reader's pixel-map opcodes: every form read into a bottom-up
// DIB, in memory or spooled to a "DD" file, from hand-built fixtures, from
// pictures that netpbm and ImageMagick make at test time and from real
// pictures; hostile sizes and truncations.
#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_read_pixmap.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/symbol.h"
#include "testsupport/corpus.h"
#include "picture/tests/support/memory_blocks.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_builder.h"
#include "testsupport/ppm_image.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::OnlyBitmap;
using testsupport::PictBuilder;
using testsupport::ReadPictBytes;
using testsupport::ZeroOptions;
using Bytes = std::vector<uint8_t>;

// ---- writing fixtures ------------------------------------------------------------

struct R {
  // The order is the one PICT stores, so {0, 0, 8, 16} is 8 rows of 16 columns: the height comes
  // third and the width last.
  int top, left, bottom, right;
};

// Writes the 8 bytes of one rectangle. An image opcode takes three in a row: the bounds of the
// pixels, the source rectangle and the destination rectangle.
void Rect(PictBuilder& b, R r) { b.Rect(r.top, r.left, r.bottom, r.right); }

// PixMap fields after rowBytes and bounds.
void PixMapFields(PictBuilder& b, int packType, int pixelType, int pixelSize, int cmpCount,
                  int cmpSize) {
  // 36 bytes in all, in the order of a QuickDraw PixMap: version, packType, packSize, then the
  // horizontal and vertical resolution as 16.16 fixed numbers (0x480000 is 72.0). The pixel fields
  // and three zero longs follow. The reader depends on the position of each field, so none can be
  // left out even when a test has no interest in it.
  b.Word(0).Word(packType).Long(0).Long(0x480000).Long(0x480000);
  b.Word(pixelType).Word(pixelSize).Word(cmpCount).Word(cmpSize);
  b.Long(0).Long(0).Long(0);
}

// A colour table of 16-bit components (ctSize + 1 entries).
void ColourTable(PictBuilder& b, const std::vector<std::array<int, 3>>& colours) {
  // The last word of the header is the number of entries less one, so the list must hold at least
  // one colour. Each entry then takes 8 bytes: its index, counted up from 0, and red, green and
  // blue.
  b.Long(0).Word(0).Word(static_cast<int>(colours.size()) - 1);
  int value = 0;
  for (const auto& c : colours) b.Word(value++).Word(c[0]).Word(c[1]).Word(c[2]);
}

// A mask region of 14 bytes: size, bounds and 4 bytes of region data.
void Mask(PictBuilder& b) { b.Word(14).Rect(0, 0, 1, 1).Long(0x7FFF7FFF); }

// PackBits as literal runs only, which every decoder reads.
Bytes Literal(const Bytes& row) {
  // Each item is a count byte n - 1 and n bytes, at most 128. A row of 300 bytes becomes items of
  // 128, 128 and 44 bytes with the counts 127, 127 and 43, which makes 303 bytes. An empty row
  // gives no items.
  Bytes out;
  for (size_t i = 0; i < row.size(); i += 128) {
    const size_t n = std::min<size_t>(128, row.size() - i);
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + n));
  }
  return out;
}

// Rows as the picture stores them: unpacked, or each a count (two bytes
// when rowBytes is above 250) and packed bytes.
void Rows(PictBuilder& b, const std::vector<Bytes>& rows, int rowBytes, bool packed) {
  // The caller says whether the rows are packed; this helper does not work it out from rowBytes.
  // Passing the wrong choice would write a picture that breaks the format's own rule that rows
  // below 8 bytes are stored unpacked.
  for (const Bytes& row : rows) {
    if (!packed) {
      b.Bytes(row);
      continue;
    }
    const Bytes p = Literal(row);
    // The width of the count depends on rowBytes, not on the packed size. A literal row of 251
    // bytes packs to 253, which would fit one byte, yet it must be written with a two-byte count.
    if (rowBytes > 250) b.Word(static_cast<int>(p.size()));
    else b.Byte(static_cast<int>(p.size()));
    b.Bytes(p);
  }
}

// A FrameRect after the image proves the image's data was consumed exactly.
void Marker(PictBuilder& b) { b.Op(0x30).Rect(1, 2, 3, 4); }

// Neighbouring bytes differ by 7 and neighbouring rows by 13, modulo 256, so pixels read from a
// shifted column or the wrong row do not match. With seed 1, byte 0 of row 1 is 14 and byte 1 is
// 21.
std::vector<Bytes> Pattern(int rows, int length, int seed) {
  std::vector<Bytes> out;
  for (int y = 0; y < rows; ++y) {
    Bytes row;
    for (int x = 0; x < length; ++x) row.push_back(static_cast<uint8_t>((x * 7 + y * 13 + seed) & 0xFF));
    out.push_back(row);
  }
  return out;
}

// ---- reading results -----------------------------------------------------------

// An RGB image, top row first.
struct Rgb {
  // The pixels are width * height * 3 bytes with no padding between rows. At() does not check its
  // arguments, so a test must know the size of the image before it asks for a pixel.
  int width = 0, height = 0;
  Bytes pixels;  // r, g, b
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// The symbol's penStyle tells what bitmap.image points to: the BMP bytes themselves, whose length
// is the file-size field at offset 2, or the path of the spool file. Both come back as the same
// kind of byte vector, so the tests check one format for either storage.
Bytes BmpOf(const Symbol* s) {
  if (s->penStyle == BITMAP_IN_MEMORY) {
    const uint8_t* p = static_cast<const uint8_t*>(s->bitmap.image);
    return Bytes(p, p + GetLE32(p + 2));
  }
  return testsupport::ReadFileBytes(static_cast<const char*>(s->bitmap.image));
}

// The DIB's pixels through its colour table, top row first.
Rgb Decode(const Bytes& bmp) {
  // Data too short for its headers or its rows gives an image of width and height 0. Tests that
  // compare the size first therefore fail there, before any pixel is looked up.
  Rgb out;
  if (bmp.size() < 54) return out;
  const uint32_t offBits = GetLE32(&bmp[10]);
  out.width = static_cast<int32_t>(GetLE32(&bmp[18]));
  out.height = static_cast<int32_t>(GetLE32(&bmp[22]));
  const int bits = GetLE16(&bmp[28]);
  // Rows of a DIB are rounded up to 4 bytes. Five pixels of 24 bits are 120 bits: (120 + 31) / 32
  // is 4, times 4 is 16 bytes, one more than the pixels need.
  const uint32_t stride = (static_cast<uint32_t>(out.width) * bits + 31) / 32 * 4;
  if (bmp.size() < offBits + stride * out.height) return Rgb{};
  for (int y = 0; y < out.height; ++y) {
    // The DIB is bottom-up: the top row of the image is the last one stored, hence height - 1 - y.
    const uint8_t* row = &bmp[offBits + (out.height - 1 - y) * stride];
    for (int x = 0; x < out.width; ++x) {
      // 24-bit pixels hold their colour directly as blue, green, red and have no table; the bytes
      // are turned round here to give red, green, blue.
      if (bits == 24) {
        out.pixels.insert(out.pixels.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        continue;
      }
      // Picks one index out of a byte, leftmost pixel in the highest bits. At 4 bits, pixel 1 lies
      // in byte 0 with a shift of 8 - 4 - 4 = 0, the low half; at 1 bit, pixel 0 has a shift of 7.
      // At 8 bits the shift is 0 and the mask 0xFF.
      const int index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
      // The colour table follows the 14-byte file header and the 40-byte info header. Its entries
      // are 4 bytes: blue, green, red and a zero.
      const uint8_t* c = &bmp[54 + 4 * index];
      out.pixels.insert(out.pixels.end(), {c[2], c[1], c[0]});
    }
  }
  return out;
}

// A binary PPM file; empty when it is not one.
Rgb ReadPpm(const std::string& path) {
  testsupport::RgbImage image;
  testsupport::ParsePpm(testsupport::ReadFileBytes(path), &image);
  return Rgb{image.width, image.height, image.rgb};
}

void WritePpm(const std::string& path, const Rgb& image) {
  // ASSERT_TRUE leaves the function it stands in with a plain return, so a helper that uses it has
  // to return void.
  ASSERT_TRUE(testsupport::WriteFileBytes(path, testsupport::PpmBytes({image.width, image.height, image.pixels})));
}

// The largest channel difference between two images of the same size.
int MaxDifference(const Rgb& a, const Rgb& b) {
  // 999 is above any difference of two bytes, so images of different sizes fail whatever tolerance
  // the caller allows.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 999;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<int>(a.pixels[i]) - b.pixels[i]));
  return worst;
}

// Marker() writes the rectangle 1, 2, 3, 4 as top, left, bottom, right, hence left == 2. If the
// image handler takes a byte too many or too few, the next opcode is read from the wrong place and
// this rectangle is not the last symbol.
bool MarkerRead(const testsupport::PictRead& read) {
  return !read.symbols.empty() && read.symbols.back()->type == SYM_RECTANGLE &&
         read.symbols.back()->frame.left == 2;
}

// ---- bit maps ---------------------------------------------------------------------

TEST(PictBitMap, OneBitBitsRectGivesTheSmallDib) {
  PictBuilder b(2);
  // The foreground colour has to come before the image: a bit map brings no colour table of its
  // own, and entry 1 of the DIB's table is taken from the colour in force.
  b.Op(0x0E).Long(205);  // FgColor red
  // A rowBytes word with its top bit clear marks a plain bit map, so no PixMap fields and no
  // colour table follow the bounds. Two bytes a row is below 8, so the rows are unpacked.
  b.Op(0x90).Word(2);
  Rect(b, {0, 0, 8, 16});
  Rect(b, {0, 0, 8, 16});
  Rect(b, {0, 0, 8, 16});
  b.Word(0);
  const auto rows = Pattern(8, 2, 1);
  Rows(b, rows, 2, false);
  Marker(b);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_TRUE(MarkerRead(read));
  const Symbol* s = OnlyBitmap(read);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->penStyle, BITMAP_IN_MEMORY);
  const uint8_t* dib = static_cast<const uint8_t*>(s->bitmap.image);
  EXPECT_EQ(GetLE16(dib), 0x4D42);
  // 94 is 14 + 40 bytes of headers, 8 bytes for two colours and 8 rows of 4 bytes: 16 pixels take
  // 2 bytes, rounded up to 4. The pixels start at 14 + 40 + 8 = 62.
  EXPECT_EQ(GetLE32(dib + 2), 94u);   // bfSize
  EXPECT_EQ(GetLE32(dib + 10), 62u);  // bfOffBits
  EXPECT_EQ(GetLE32(dib + 14), 40u);
  EXPECT_EQ(static_cast<int32_t>(GetLE32(dib + 18)), 16);
  EXPECT_EQ(static_cast<int32_t>(GetLE32(dib + 22)), 8);
  EXPECT_EQ(GetLE16(dib + 26), 1);
  EXPECT_EQ(GetLE16(dib + 28), 1);
  EXPECT_EQ(GetLE32(dib + 34), 32u);  // biSizeImage
  EXPECT_EQ(GetLE32(dib + 46), 0u);   // biClrUsed
  // Colour 0 white, colour 1 the foreground (blue, green, red, 0).
  EXPECT_EQ(Bytes(dib + 54, dib + 62), (Bytes{255, 255, 255, 0, 0, 0, 255, 0}));
  // Picture row y sits at DIB row 7 - y; the picture's first row is found at offset 62 + 28. Just
  // the first two bytes of each row are compared, as the other two are padding.
  for (int y = 0; y < 8; ++y) {
    const uint8_t* row = dib + 62 + (7 - y) * 4;
    EXPECT_EQ(row[0], rows[y][0]);
    EXPECT_EQ(row[1], rows[y][1]);
  }
  // This is the row length of the DIB, not the 2 bytes of the picture's rowBytes.
  EXPECT_EQ(s->bitmap.rowBytes, 4);
  EXPECT_EQ(s->bitmap.width, 16);
  EXPECT_EQ(s->bitmap.height, 8);
  EXPECT_EQ(s->bitmap.planes, 1);
  EXPECT_EQ(s->bitmap.bitCount, 1);
  EXPECT_EQ(s->bitmap.colorCount, 2);
  // The raster operation is the Windows SRCCOPY code, which transfer mode 0 gives.
  EXPECT_EQ(s->bitmap.rasterOp, 0xCC0020u);
  EXPECT_EQ(s->penColor, 0u);
}

// rowBytes decides whether rows are packed, not the opcode; the Rgn forms
// step over their mask; whatever follows is read in step.
struct FormCase {
  // The packed field tells the fixture how to write the rows and has to agree with rowBytes: true
  // from 8 bytes up, false below.
  uint16_t op;
  bool pixMap;
  int rowBytes;
  int width;
  bool packed;
};

class PictRowFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(PictRowFormTest, ReadsRowsAndStaysInStep) {
  const FormCase& c = GetParam();
  // Version 2 evens the data of an opcode and version 1 does not, so the same rows are read both
  // ways. A pad byte taken in the wrong version would put the marker out of step.
  for (int version : {1, 2}) {
    PictBuilder b(version);
    b.Op(c.op);
    if (c.pixMap) {
      // The top bit of the rowBytes word marks a pixel map; the reader has to remove it to get the
      // length, so 0x800C means 12 bytes a row.
      b.Word(0x8000 | c.rowBytes);
      Rect(b, {0, 0, 3, c.width});
      PixMapFields(b, 0, 0, 8, 1, 8);
      std::vector<std::array<int, 3>> grey;
      // i * 257 repeats the byte i in both halves of the word (5 becomes 0x0505). The table thus
      // maps each index to a grey of the same value, and a decoded channel can be compared
      // directly with the byte stored in the row.
      for (int i = 0; i < 256; ++i) grey.push_back({i * 257, i * 257, i * 257});
      ColourTable(b, grey);
    } else {
      b.Word(c.rowBytes);
      Rect(b, {0, 0, 3, c.width});
    }
    Rect(b, {0, 0, 3, c.width});
    Rect(b, {0, 0, 3, c.width});
    b.Word(0);
    // The two region forms carry their mask between the transfer mode and the pixel data. Without
    // it here, the reader would take the first row bytes for a region size.
    if (c.op == 0x91 || c.op == 0x99) Mask(b);
    const auto rows = Pattern(3, c.rowBytes, c.op);
    Rows(b, rows, c.rowBytes, c.packed);
    b.Pad();
    Marker(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << "version " << version;
    EXPECT_TRUE(MarkerRead(read)) << "version " << version;
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    const Rgb image = Decode(BmpOf(s));
    ASSERT_EQ(image.width, c.width);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) {
        if (c.pixMap) {
          EXPECT_EQ(image.At(x, y)[0], rows[y][x]) << x << "," << y;
        } else {
          // The leftmost pixel is the top bit of its byte. A set bit is drawn in the foreground
          // colour, black, and a clear bit in white, so the stored pattern appears inverted in
          // brightness.
          const int bit = (rows[y][x / 8] >> (7 - x % 8)) & 1;
          EXPECT_EQ(image.At(x, y)[1], bit ? 0 : 255) << x << "," << y;  // fg black, bg white
        }
      }
  }
}

// The sizes sit on both sides of each limit: rows of 6 and 8 bytes for packing, and of 250 and 251
// for the count. The last case gives three rows of 1 + 1 + 9 = 11 bytes, 33 in all, so version 2
// needs a pad byte after them.
INSTANTIATE_TEST_SUITE_P(
    Forms, PictRowFormTest,
    ::testing::Values(FormCase{0x90, false, 2, 16, false},   // BitsRect, unpacked
                      FormCase{0x90, false, 8, 64, true},    // BitsRect with packed rows
                      FormCase{0x91, false, 10, 80, true},   // BitsRgn
                      FormCase{0x98, false, 4, 32, false},   // PackBitsRect unpacked
                      FormCase{0x98, true, 12, 12, true},    // PackBitsRect pixel map
                      FormCase{0x98, true, 6, 6, false},     // pixel map below 8: unpacked
                      FormCase{0x99, true, 20, 20, true},    // PackBitsRgn
                      FormCase{0x98, true, 250, 250, true},  // one-byte counts
                      FormCase{0x98, true, 251, 251, true},  // two-byte counts
                      FormCase{0x99, true, 9, 9, true}));    // odd row length, odd total

// The DIB row length comes from the width and depth; the picture's rows
// give min(rowBytes, stride) bytes each.
TEST(PictPixMap, StrideComesFromTheWidthNotRowBytes) {
  struct Case {
    int width, rowBytes;
  };
  // Ten pixels need a DIB row of 12 bytes. With 16 bytes a row in the picture the surplus must be
  // dropped, or it would run into the next row; with 8 bytes the picture gives less than the DIB
  // row needs.
  for (const Case c : {Case{10, 16}, Case{10, 8}}) {
    PictBuilder b(2);
    b.Op(0x98).Word(0x8000 | c.rowBytes);
    Rect(b, {0, 0, 4, c.width});
    PixMapFields(b, 0, 0, 8, 1, 8);
    std::vector<std::array<int, 3>> grey;
    for (int i = 0; i < 256; ++i) grey.push_back({i * 257, i * 257, i * 257});
    ColourTable(b, grey);
    Rect(b, {0, 0, 4, c.width});
    Rect(b, {0, 0, 4, c.width});
    b.Word(0);
    const auto rows = Pattern(4, c.rowBytes, 3);
    Rows(b, rows, c.rowBytes, true);
    b.Pad();
    Marker(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    EXPECT_TRUE(MarkerRead(read));
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bitmap.rowBytes, 12);
    const Rgb image = Decode(BmpOf(s));
    // With rowBytes 8 the pixels 8 and 9 have no data. They are expected as index 0, which this
    // grey table shows as black.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(image.At(x, y)[0], x < c.rowBytes ? rows[y][x] : 0) << c.rowBytes << ": " << x << "," << y;
  }
}

TEST(PictPixMap, ColourTablesAreCutAtTheDibsSizeAndFilledWithZero) {
  // One table is shorter than the 256 entries of an 8-bit DIB and one is longer. The 44 surplus
  // entries of the long one must still be read past, or the rectangles after the table would be
  // read from colour data.
  for (int entries : {16, 300}) {
    PictBuilder b(2);
    b.Op(0x98).Word(0x8000 | 8);
    Rect(b, {0, 0, 1, 8});
    PixMapFields(b, 0, 0, 8, 1, 8);
    std::vector<std::array<int, 3>> colours;
    // The low bytes are there to be dropped: 0x9AFF must give 0x9A, the high byte, where rounding
    // up would give 0x9B. Red changes with the index, so a table shifted by one entry shows.
    for (int i = 0; i < entries; ++i) colours.push_back({0x1234 + i * 256, 0x5600, 0x9AFF});
    ColourTable(b, colours);
    Rect(b, {0, 0, 1, 8});
    Rect(b, {0, 0, 1, 8});
    b.Word(0);
    Rows(b, {Bytes{0, 1, 2, 3, 15, 16, 200, 255}}, 8, true);
    b.Pad();
    Marker(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << entries;
    EXPECT_TRUE(MarkerRead(read)) << entries;
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bitmap.colorCount, 256);
    const uint8_t* dib = static_cast<const uint8_t*>(s->bitmap.image);
    // The pixels start after a table of 256 entries in both cases, 54 + 256 * 4 = 1078, even when
    // the picture supplied only 16.
    EXPECT_EQ(GetLE32(dib + 10), 54u + 1024u);
    for (int i = 0; i < 256; ++i) {
      const uint8_t* c = dib + 54 + 4 * i;
      // The expected red is cut to 8 bits. From entry 238 on, 0x12 + i passes 255 and starts again
      // at 0, as the high byte of the 16-bit component does.
      const Bytes expected = i < entries ? Bytes{0x9A, 0x56, static_cast<uint8_t>(0x12 + i), 0}
                                         : Bytes{0, 0, 0, 0};
      EXPECT_EQ(Bytes(c, c + 4), expected) << entries << " entry " << i;
    }
  }
}

TEST(PictPixMap, DepthsWithoutADibFormAreRefused) {
  // These depths are tried with the indexed opcode 0x98. The 16 and 32 bit depths belong to the
  // direct opcodes, and a DIB with a colour table has no 2 or 3 bit form.
  for (int depth : {2, 16, 32, 3}) {
    PictBuilder b(2);
    b.Op(0x98).Word(0x8000 | 8);
    Rect(b, {0, 0, 1, 8});
    PixMapFields(b, 0, 0, depth, 1, depth);
    ColourTable(b, {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}});
    Rect(b, {0, 0, 1, 8});
    Rect(b, {0, 0, 1, 8});
    b.Word(0);
    // The row data is complete, and the expected code is ERR_BAD_FORMAT rather than ERR_READ, so
    // it is the depth that ends the picture.
    Rows(b, {Bytes(8, 0)}, 8, true);
    auto read = ReadPictBytes(b.Build());
    EXPECT_EQ(read.code, ERR_BAD_FORMAT) << depth;
    EXPECT_EQ(OnlyBitmap(read), nullptr) << depth;
  }
}

TEST(PictPixMap, FourBitPixelsUseTheirTable) {
  PictBuilder b(1);
  b.Op(0x98).Word(0x8000 | 2);
  Rect(b, {0, 0, 2, 4});
  PixMapFields(b, 0, 0, 4, 1, 4);
  std::vector<std::array<int, 3>> colours;
  // The high byte of i * 0x1100 is i * 0x11, so red runs from 0 to 0xFF while blue runs down. For
  // index 1, blue is 0xFFFF - 0x1100 = 0xEEFF, which is kept as 0xEE.
  for (int i = 0; i < 16; ++i) colours.push_back({i * 0x1100, 0, 0xFFFF - i * 0x1100});
  ColourTable(b, colours);
  Rect(b, {0, 0, 2, 4});
  Rect(b, {0, 0, 2, 4});
  b.Word(0);
  // Two pixels share a byte, the left one in the high half: 0x01 holds the indices 0 and 1, and
  // 0xFE holds 15 and 14.
  Rows(b, {Bytes{0x01, 0x23}, Bytes{0xFE, 0xDC}}, 2, false);
  Marker(b);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_TRUE(MarkerRead(read));
  const Rgb image = Decode(BmpOf(OnlyBitmap(read)));
  const int indices[2][4] = {{0, 1, 2, 3}, {15, 14, 13, 12}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(image.At(x, y), (std::array<int, 3>{indices[y][x] * 0x11, 0, 0xFF - indices[y][x] * 0x11}));
}

// ---- direct pixel maps --------------------------------------------------------------

struct DirectCase {
  const char* name;
  uint16_t op;
  int pixelSize, packType, cmpCount;
  // The natural length is width * pixelSize / 8: for the 5 pixels used here, 20 bytes at 32 bits
  // and 10 at 16 bits. A larger value gives rows with filler behind the visible pixels.
  int rowBytes;  // 0: the natural length
};

// Each pixel (r, g, b) of a 5 x 3 test image, written in the case's layout.
std::array<int, 3> DirectPixel(int x, int y) { return {x * 50, y * 100, 255 - x * 40}; }

// Gives one row before any packing. Whatever lies beyond the image's width is 0x77, so a reader
// that takes filler for pixels, or splits the planes at the width instead of at rowBytes / 4,
// gives wrong colours.
Bytes DirectRow(const DirectCase& c, int y, int width, int rowBytes) {
  Bytes row;
  auto byte = [](int v) { return static_cast<uint8_t>(v); };
  if (c.pixelSize == 16) {
    for (int x = 0; x < width; ++x) {
      const auto p = DirectPixel(x, y);
      // Five bits for each channel, red on top. Pixel (1, 0) is 50, 0, 215: 6 << 10 | 0 << 5 | 26
      // gives 0x181A, stored high byte first.
      const int word = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
      row.insert(row.end(), {byte(word >> 8), byte(word)});
    }
  } else if (c.packType == 1) {
    for (int x = 0; x < width; ++x) {
      const auto p = DirectPixel(x, y);
      row.insert(row.end(), {0, byte(p[0]), byte(p[1]), byte(p[2])});
    }
  } else if (c.packType == 2) {
    for (int x = 0; x < width; ++x) {
      const auto p = DirectPixel(x, y);
      row.insert(row.end(), {byte(p[0]), byte(p[1]), byte(p[2])});
    }
    // With packType 2 the unused byte of each pixel is left out of the data, so a row is three
    // quarters of rowBytes long: 15 bytes for a rowBytes of 20.
    row.resize(static_cast<size_t>(rowBytes / 4 * 3), 0x77);
    return row;
  } else {
    // Planes of rowBytes / 4 bytes each, the pixels first in each.
    const int n = rowBytes / 4;
    // With four components a plane of alpha comes before red. The value 0xAA does not occur in the
    // image, so taking this plane for a colour shows at once.
    if (c.cmpCount == 4) row.insert(row.end(), static_cast<size_t>(n), 0xAA);  // alpha
    // Each plane is rowBytes / 4 bytes, even where the image is narrower: with rowBytes 64 it is
    // 16 bytes, 5 pixels and 11 of filler, and green starts at byte 16 of the colour data.
    for (int plane = 0; plane < 3; ++plane)
      for (int x = 0; x < n; ++x) row.push_back(x < width ? byte(DirectPixel(x, y)[plane]) : 0x77);
    return row;
  }
  row.resize(static_cast<size_t>(rowBytes), 0x77);
  return row;
}

// Word-wise PackBits: one literal item per row, or a repeat when all the
// words are alike.
Bytes WordLiteral(const Bytes& row) {
  // The counts are in words, not bytes, so an item holds up to 128 words or 256 bytes. A 10-byte
  // row becomes the count 4 and its 10 bytes; a 300-byte row becomes two items with the counts 127
  // and 21. The row must have an even length.
  Bytes out;
  for (size_t i = 0; i < row.size(); i += 256) {
    const size_t n = std::min<size_t>(256, row.size() - i);
    out.push_back(static_cast<uint8_t>(n / 2 - 1));
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + n));
  }
  return out;
}

class PictDirectTest : public ::testing::TestWithParam<DirectCase> {};

TEST_P(PictDirectTest, RowsBecomeBgrPixels) {
  const DirectCase& c = GetParam();
  const int width = 5, height = 3;
  const int rowBytes = c.rowBytes != 0 ? c.rowBytes : width * c.pixelSize / 8;
  for (int version : {1, 2}) {
    PictBuilder b(version);
    // The direct opcodes have a long before the rowBytes word, the base address of the PixMap,
    // which the indexed forms leave out. No colour table follows the PixMap fields either.
    b.Op(c.op).Long(0xFF).Word(0x8000 | rowBytes);
    Rect(b, {0, 0, height, width});
    PixMapFields(b, c.packType, 16, c.pixelSize, c.cmpCount, c.pixelSize == 16 ? 5 : 8);
    Rect(b, {0, 0, height, width});
    Rect(b, {0, 0, height, width});
    b.Word(0);
    if (c.op == 0x9B) Mask(b);
    for (int y = 0; y < height; ++y) {
      const Bytes row = DirectRow(c, y, width, rowBytes);
      // With packType 1 and 2 the rows lie one after another with no count before them. The reader
      // must know their length from rowBytes and packType alone.
      if (c.packType == 1 || c.packType == 2) {
        b.Bytes(row);
        continue;
      }
      // 16-bit rows are packed in units of words and 32-bit rows in bytes, plane after plane. The
      // two give different data from the same algorithm and cannot be exchanged.
      const Bytes packed = c.pixelSize == 16 ? WordLiteral(row) : Literal(row);
      if (rowBytes > 250) b.Word(static_cast<int>(packed.size()));
      else b.Byte(static_cast<int>(packed.size()));
      b.Bytes(packed);
    }
    b.Pad();
    Marker(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << c.name << " v" << version;
    EXPECT_TRUE(MarkerRead(read)) << c.name << " v" << version;
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bitmap.bitCount, 24);
    EXPECT_EQ(s->bitmap.colorCount, 0);
    EXPECT_EQ(s->bitmap.rowBytes, 16);  // 3 x 5 rounded up to 4
    // This state belongs to a single image; it has to be clear again after the picture, which is
    // read here from the reader's module state.
    EXPECT_FALSE(gPictReader.directPixels);
    const Bytes bmp = BmpOf(s);
    EXPECT_EQ(GetLE32(&bmp[10]), 54u);
    const Rgb image = Decode(bmp);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        auto expected = DirectPixel(x, y);
        // Three low bits are lost in a 16-bit pixel and come back as 0: 50 becomes 48 and 255
        // becomes 248.
        if (c.pixelSize == 16)
          for (int& v : expected) v &= 0xF8;
        EXPECT_EQ(image.At(x, y), expected) << c.name << " " << x << "," << y;
      }
  }
}

// PackType 0 is the default and must read like 4 at 32 bits. The wide cases also cover the count:
// wideWords has rows of 300 bytes and so two-byte counts, while wideRaw32 has 400 and no count at
// all.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PictDirectTest,
    ::testing::Values(DirectCase{"planes", 0x9A, 32, 4, 3, 0},
                      DirectCase{"planesDefault", 0x9A, 32, 0, 3, 0},
                      DirectCase{"alphaPlanes", 0x9A, 32, 4, 4, 0},
                      DirectCase{"rgn", 0x9B, 32, 4, 3, 0},
                      DirectCase{"raw32", 0x9A, 32, 1, 3, 0},
                      DirectCase{"noPad32", 0x9A, 32, 2, 3, 0},
                      DirectCase{"words16", 0x9A, 16, 3, 3, 0},
                      DirectCase{"raw16", 0x9B, 16, 1, 3, 0},
                      // rows with more pixels than the image is wide
                      DirectCase{"widePlanes", 0x9A, 32, 4, 3, 64},
                      DirectCase{"wideRaw32", 0x9A, 32, 1, 3, 400},
                      DirectCase{"wideWords", 0x9A, 16, 3, 3, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows shorter than 8 bytes are stored as the pixels lie, whatever the
// packType says: 16-bit words, or x, r, g, b bytes for 32 bits. Read as
// packed, the first pixel's byte would be taken for a count and every
// later row and opcode would be read out of step.
TEST(PictDirect, RowsShorterThanEightBytesAreNeverPacked) {
  struct Case {
    const char* name;
    int pixelSize, packType, cmpCount, width;
  };
  const Case cases[] = {
      {"32-bit default", 32, 0, 3, 1},    {"32-bit planes", 32, 4, 3, 1}, {"32-bit alpha planes", 32, 4, 4, 1},
      {"16-bit default", 16, 0, 3, 3},    {"16-bit words", 16, 3, 3, 3},
  };
  const int height = 3;
  for (const Case& c : cases) {
    // One 32-bit pixel gives rows of 4 bytes and three 16-bit pixels give 6, both under the limit
    // of 8.
    const int rowBytes = c.width * c.pixelSize / 8;
    PictBuilder b(2);
    b.Op(0x9A).Long(0xFF).Word(0x8000 | rowBytes);
    Rect(b, {0, 0, height, c.width});
    PixMapFields(b, c.packType, 16, c.pixelSize, c.cmpCount, c.pixelSize == 16 ? 5 : 8);
    Rect(b, {0, 0, height, c.width});
    Rect(b, {0, 0, height, c.width});
    b.Word(0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const auto p = DirectPixel(x, y);
        if (c.pixelSize == 16) {
          const int word = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
          b.Byte(word >> 8).Byte(word & 0xFF);
        } else {
          // The unused byte comes first in each pixel, also in the case that names four
          // components: short rows are not split into planes. Its value 0xAA would be a large row
          // count if the row were read as packed.
          b.Byte(0xAA).Byte(p[0]).Byte(p[1]).Byte(p[2]);
        }
      }
    }
    b.Pad();
    Marker(b);
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0) << c.name;
    EXPECT_TRUE(MarkerRead(read)) << c.name;
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr) << c.name;
    const Rgb image = Decode(BmpOf(s));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < c.width; ++x) {
        auto expected = DirectPixel(x, y);
        if (c.pixelSize == 16)
          for (int& v : expected) v &= 0xF8;
        EXPECT_EQ(image.At(x, y), expected) << c.name << " " << x << "," << y;
      }
  }
}

TEST(PictDirect, PackTypesWithoutAMeaningAreRefused) {
  struct Case {
    int pixelSize, packType;
  };
  // PackType 3 packs 16-bit words, while 2 and 4 work on the bytes of 32-bit pixels, so each is
  // refused with the other depth. Depths 8 and 24 are no direct depths here, whatever the
  // packType.
  for (const Case c : {Case{32, 3}, Case{16, 4}, Case{16, 2}, Case{8, 0}, Case{24, 4}}) {
    PictBuilder b(2);
    // 20 bytes a row is above the limit for short rows. Below it the packType is ignored, and the
    // combinations under test would not matter.
    b.Op(0x9A).Long(0xFF).Word(0x8000 | 20);
    Rect(b, {0, 0, 1, 5});
    PixMapFields(b, c.packType, 16, c.pixelSize, 3, 8);
    Rect(b, {0, 0, 1, 5});
    Rect(b, {0, 0, 1, 5});
    b.Word(0);
    b.Bytes(Bytes(24, 0));
    EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT) << c.pixelSize << "/" << c.packType;
  }
}

TEST(PictDirect, SixteenBitRedAndWordRuns) {
  // 0x7C00 is pure red; a repeat of -128 makes 129 words.
  PictBuilder b(2);
  const int width = 130;
  b.Op(0x9A).Long(0xFF).Word(0x8000 | (width * 2));
  Rect(b, {0, 0, 1, width});
  PixMapFields(b, 3, 16, 16, 3, 5);
  Rect(b, {0, 0, 1, width});
  Rect(b, {0, 0, 1, width});
  b.Word(0);
  // A count byte of 0x80 is -128 and repeats 1 + 128 = 129 times; it is not skipped. The 0x00
  // after it introduces one literal word, so the row has 129 + 1 = 130 pixels, the full width.
  const Bytes packed = {0x80, 0x7C, 0x00, 0x00, 0x03, 0xE0};  // 129 x red, 1 x green
  b.Word(static_cast<int>(packed.size())).Bytes(packed).Pad();  // rowBytes 260: two-byte count
  Marker(b);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  EXPECT_TRUE(MarkerRead(read));
  const Rgb image = Decode(BmpOf(OnlyBitmap(read)));
  // Full red is 31 in five bits and becomes 31 << 3 = 248, not 255.
  EXPECT_EQ(image.At(0, 0), (std::array<int, 3>{248, 0, 0}));
  // Pixel 128 is the last of the run and pixel 129 the literal after it, so a run that is one word
  // too long or too short fails one of these two checks.
  EXPECT_EQ(image.At(128, 0), (std::array<int, 3>{248, 0, 0}));
  EXPECT_EQ(image.At(129, 0), (std::array<int, 3>{0, 248, 0}));
}

TEST(PictDirect, PackBitsDecodeWordsStaysInsideItsBuffers) {
  struct Case {
    Bytes source;
    int destination;
    Bytes expected;  // bytes produced
  };
  // An item counts only when it fits completely. 0xFE asks for three words, 6 bytes, with room for
  // 4, so the result is 0 bytes; in the last case the first item's 2 bytes stand and the
  // unfinished second item adds nothing.
  const std::vector<Case> cases = {
      {{0x01, 1, 2, 3, 4}, 4, {1, 2, 3, 4}},
      {{0xFF, 9, 8}, 4, {9, 8, 9, 8}},
      {{0xFF, 9, 8, 0x00, 7, 7}, 6, {9, 8, 9, 8, 7, 7}},
      {{0xFE, 9, 8}, 4, {}},            // three words would overfill
      {{0x01, 1, 2, 3}, 4, {}},         // literal cut short
      {{0xFF, 9}, 4, {}},               // repeat without its word
      {{0x00, 1, 2, 0x05, 1, 2}, 8, {1, 2}},  // second item cut short
  };
  for (const Case& c : cases) {
    // Four guard bytes follow the room the decoder is told about. They must still hold 0xEE
    // afterwards, so a write past the destination is seen.
    Bytes out(static_cast<size_t>(c.destination) + 4, 0xEE);
    const int32_t n = PackBitsDecodeWords(c.source.data(), static_cast<int32_t>(c.source.size()),
                                          out.data(), c.destination);
    ASSERT_EQ(n, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.expected);
    for (size_t i = static_cast<size_t>(c.destination); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
  }
  // -128 repeats 129 times.
  Bytes out(258);
  const Bytes source = {0x80, 5, 6};
  // The longest run turns 3 bytes of source into 129 * 2 = 258. The last word is checked because a
  // run cut at 128 would leave it unset.
  EXPECT_EQ(PackBitsDecodeWords(source.data(), 3, out.data(), 258), 258);
  EXPECT_EQ(out[256], 5);
  EXPECT_EQ(out[257], 6);
}

TEST(PictDirect, RowToBgrConvertsAtMostTheWidth) {
  // Room for exactly two pixels, then a guard.
  struct Case {
    DirectLayout layout;
    Bytes row;
    Bytes expected;  // b, g, r of the two pixels
  };
  // Each row holds three pixels though the width is 2, and the third must not be written. For the
  // planes this also fixes where they start: 9 bytes are planes of 3, so the first pixel is red 1,
  // green 4, blue 7, even though the width would suggest planes of 2.
  const std::vector<Case> cases = {
      {DirectLayout::kWords555, {0x7C, 0x00, 0x00, 0x1F, 0x03, 0xE0}, {0, 0, 248, 248, 0, 0}},
      {DirectLayout::kPlanesRGB, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 4, 1, 8, 5, 2}},
      {DirectLayout::kPlanesARGB, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 4, 1, 8, 5, 2}},
      {DirectLayout::kChunkyXRGB, {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9}, {3, 2, 1, 6, 5, 4}},
      {DirectLayout::kChunkyRGB, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 2, 1, 6, 5, 4}},
  };
  for (const Case& c : cases) {
    Bytes out(6 + 8, 0xEE);
    // The length of the row is passed in bytes; the result is the number of pixels converted, the
    // smaller of the width and what the row holds.
    EXPECT_EQ(RowToBgr(c.row.data(), static_cast<int32_t>(c.row.size()), c.layout, 2, out.data()), 2);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), c.expected);
    for (size_t i = 6; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
  }
  // A row shorter than the width converts only what it holds.
  Bytes out(9, 0xEE);
  const Bytes row = {1, 2, 3};
  // Three bytes are one pixel, though the width allows three. The output after that pixel keeps
  // its old value, so filling the rest is left to the caller.
  EXPECT_EQ(RowToBgr(row.data(), 3, DirectLayout::kChunkyRGB, 3, out.data()), 1);
  EXPECT_EQ(out[3], 0xEE);
}

// ---- the symbol ------------------------------------------------------------------------

TEST(PictBitmapSymbol, FrameIsTheDestinationLessOriginWithPictsExclusiveEdges) {
  // Bounds, source and destination all differ in position and size, so each expected number can
  // come from only one of them.
  PictBuilder b(2);
  b.Op(0x0C).Word(10).Word(20);  // Origin
  b.Op(0x90).Word(2);
  Rect(b, {100, 200, 104, 216});  // bounds
  Rect(b, {101, 202, 103, 210});  // srcRect
  Rect(b, {50, 60, 70, 90});      // dstRect
  b.Word(0);
  Rows(b, Pattern(4, 2, 0), 2, false);
  auto read = ReadPictBytes(b.Build());
  ASSERT_EQ(read.code, 0);
  const Symbol* s = OnlyBitmap(read);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->frame.left, 60 - 10);
  EXPECT_EQ(s->frame.top, 50 - 20);
  // PICT's right and bottom edges lie just outside the rectangle, while the symbol's frame
  // includes its last pixel: 90 - 10 - 1 = 79 and 70 - 20 - 1 = 49. The origin is taken off before
  // the 1.
  EXPECT_EQ(s->frame.right, 90 - 10 - 1);
  EXPECT_EQ(s->frame.bottom, 70 - 20 - 1);
  EXPECT_EQ(s->originX, 50);
  EXPECT_EQ(s->originY, 30);
  // The source rectangle is made relative to the bounds' top left: left 202 - 200 = 2, top 101 -
  // 100 = 1, right 210 - 200 = 10, bottom 103 - 100 = 3. Unlike the frame, it keeps its exclusive
  // edges, and the origin plays no part in it.
  EXPECT_EQ(s->bitmap.sourceRect.left, 2);
  EXPECT_EQ(s->bitmap.sourceRect.top, 1);
  EXPECT_EQ(s->bitmap.sourceRect.right, 10);
  EXPECT_EQ(s->bitmap.sourceRect.bottom, 3);
}

TEST(PictBitmapSymbol, TransferModesGiveRasterOperations) {
  struct Case {
    int mode;
    uint32_t bitMap, pixMap;
  };
  // Only the modes 1 and 3 differ between the two kinds of image. Mode 1 gives SRCAND for a bit
  // map and SRCPAINT for a pixel map; mode 3 gives SRCCOPY and SRCAND. Modes 36 and 64 fall back
  // to a plain copy for both.
  const Case cases[] = {{0, 0xCC0020, 0xCC0020}, {1, 0x8800C6, 0xEE0086}, {2, 0x660046, 0x660046},
                        {3, 0xCC0020, 0x8800C6}, {4, 0x330008, 0x330008}, {8, 0xF00021, 0xF00021},
                        {9, 0xFB0A09, 0xFB0A09}, {10, 0x5A0049, 0x5A0049}, {64, 0xCC0020, 0xCC0020},
                        {36, 0xCC0020, 0xCC0020}};
  for (const Case& c : cases) {
    PictBuilder b(2);
    b.Op(0x90).Word(2);
    Rect(b, {0, 0, 1, 16});
    Rect(b, {0, 0, 1, 16});
    Rect(b, {0, 0, 1, 16});
    // The two zero bytes are the only row of the image: rowBytes is 2, so there is no count before
    // them. The pixel map below ends the same way.
    b.Word(c.mode).Bytes({0, 0});
    b.Op(0x98).Word(0x8002);
    Rect(b, {0, 0, 1, 2});
    PixMapFields(b, 0, 0, 8, 1, 8);
    ColourTable(b, {{0, 0, 0}});
    Rect(b, {0, 0, 1, 2});
    Rect(b, {0, 0, 1, 2});
    b.Word(c.mode).Bytes({0, 0});
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    // The order of the symbols follows the opcodes, so index 0 is the bit map and index 1 the
    // pixel map.
    ASSERT_EQ(read.symbols.size(), 2u);
    EXPECT_EQ(read.symbols[0]->bitmap.rasterOp, c.bitMap) << c.mode;
    EXPECT_EQ(read.symbols[1]->bitmap.rasterOp, c.pixMap) << c.mode;
  }
}

// ---- hostile sizes and truncations ---------------------------------------------------

TEST(PictPixMapSizes, EmptyInvertedAndOversizedBoundsAreRefused) {
  testsupport::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  struct Case {
    R bounds;
    int depth;  // 1: bit map, 8: pixel map, 32: direct
  };
  // The cases are no rows, no columns, bottom above top, right before left, a height of 65535, a
  // width of 40000, a row of 12000 * 3 = 36000 bytes, and two images of about 900 and 600 million
  // bytes. The last two have plausible edges; only the product is too large.
  const Case cases[] = {
      {{0, 0, 0, 16}, 1},            {{0, 0, 8, 0}, 1},          {{10, 0, 2, 16}, 8},
      {{0, 20, 8, 4}, 32},           {{-32768, 0, 32767, 8}, 1}, {{0, -20000, 1, 20000}, 8},
      {{0, 0, 1, 12000}, 32},        {{0, 0, 30000, 30000}, 8},  {{0, 0, 20000, 10000}, 32},
  };
  for (const Case& c : cases) {
    PictBuilder b(2);
    if (c.depth == 1) {
      b.Op(0x90).Word(8);
      Rect(b, c.bounds);
    } else if (c.depth == 8) {
      b.Op(0x98).Word(0x8000 | 8);
      Rect(b, c.bounds);
      PixMapFields(b, 0, 0, 8, 1, 8);
      ColourTable(b, {{0, 0, 0}});
    } else {
      b.Op(0x9A).Long(0xFF).Word(0x8000 | 64);
      Rect(b, c.bounds);
      PixMapFields(b, 4, 16, 32, 3, 8);
    }
    Rect(b, c.bounds);
    Rect(b, c.bounds);
    b.Word(0);
    // This is far less data than the large cases call for. ERR_BAD_FORMAT instead of ERR_READ
    // therefore shows that the bounds were judged before the rows ran out.
    for (int i = 0; i < 64; ++i) b.Bytes({0x02, 0xFF, 0x00});  // short packed rows
    auto read = ReadPictBytes(b.Build());
    EXPECT_EQ(read.code, ERR_BAD_FORMAT) << c.bounds.top << " " << c.bounds.left << " "
                                         << c.bounds.bottom << " " << c.bounds.right;
    EXPECT_EQ(OnlyBitmap(read), nullptr);
  }
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(PictPixMapSizes, MaskRegionTooSmallForItsFieldsIsRefused) {
  PictBuilder b(2);
  b.Op(0x91).Word(2);
  Rect(b, {0, 0, 1, 16});
  Rect(b, {0, 0, 1, 16});
  Rect(b, {0, 0, 1, 16});
  // The size word of a region counts itself and its bounds, 2 + 8 = 10 bytes, so 8 cannot be
  // right. Taken as it stands, it would leave a negative length for the rest of the region.
  b.Word(0).Word(8).Rect(0, 0, 1, 1).Bytes({0, 0});
  EXPECT_EQ(ReadPictBytes(b.Build()).code, ERR_BAD_FORMAT);
}

// One picture of each form, cut after every byte of the pixel-map opcode:
// a short read everywhere, nothing left on the disk, and the whole opcode
// reads (its last pad byte may be missing).
TEST(PictPixMapSizes, TruncationAtEveryByteIsAReadError) {
  testsupport::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  struct Form {
    const char* name;
    int width, height;
    uint16_t op;
  };
  for (const Form f : {Form{"bitmap", 16, 3, 0x91}, Form{"pixmap", 9, 3, 0x99},
                       Form{"direct", 3, 2, 0x9B}, Form{"spooled", 300, 220, 0x98}}) {
    PictBuilder b(2);
    // Both offsets are taken in the body, before the header exists; bodyStart below turns them
    // into positions in the finished picture.
    const size_t opcodeStart = b.body().size();
    b.Op(f.op);
    if (f.op == 0x91) {
      b.Word(2);
      Rect(b, {0, 0, f.height, f.width});
    } else if (f.op == 0x9B) {
      b.Long(0xFF).Word(0x8000 | (4 * f.width));
      Rect(b, {0, 0, f.height, f.width});
      PixMapFields(b, 4, 16, 32, 3, 8);
    } else {
      b.Word(0x8000 | f.width);
      Rect(b, {0, 0, f.height, f.width});
      PixMapFields(b, 0, 0, 8, 1, 8);
      ColourTable(b, {{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}});
    }
    Rect(b, {0, 0, f.height, f.width});
    Rect(b, {0, 0, f.height, f.width});
    b.Word(0);
    if (f.op != 0x98) Mask(b);
    for (int y = 0; y < f.height; ++y) {
      if (f.op == 0x91) {
        b.Bytes({y, 0x55});
      } else if (f.op == 0x9B) {
        const Bytes p = Literal(Bytes(3 * f.width, static_cast<uint8_t>(y)));
        b.Byte(static_cast<int>(p.size())).Bytes(p);
      } else {
        const Bytes p = Literal(Pattern(1, f.width, y)[0]);
        if (f.width > 250) b.Word(static_cast<int>(p.size()));
        else b.Byte(static_cast<int>(p.size()));
        b.Bytes(p);
      }
    }
    const size_t dataEnd = b.body().size();
    const Bytes whole = b.Build(0, 0, false);
    // The length of the header is found by subtraction, which holds only while the body is the
    // last thing in the picture.
    const size_t bodyStart = whole.size() - dataEnd;
    // A row of the spooled picture takes 2 + 303 = 305 bytes. As 97 and 305 have no common factor,
    // the cuts still fall at changing places within a row.
    const size_t step = f.height > 100 ? 97 : 1;  // the spooled picture is large
    // The first cut comes just after the opcode, so the opcode itself is read and its handler is
    // the one to meet the end of the data. The last cut lacks a single byte.
    for (size_t cut = bodyStart + opcodeStart + 2; cut < bodyStart + dataEnd; cut += step) {
      auto read = ReadPictBytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
      EXPECT_EQ(read.code, ERR_READ) << f.name << " cut at " << cut;
      EXPECT_EQ(OnlyBitmap(read), nullptr) << f.name << " cut at " << cut;
      // Checked after each cut, because a spooled image that fails in a late row has already
      // created its file and must remove it.
      ASSERT_TRUE(tmp.Entries().empty()) << f.name << " cut at " << cut;
    }
    auto read = ReadPictBytes(whole);
    EXPECT_EQ(read.code, 0) << f.name;
    EXPECT_NE(OnlyBitmap(read), nullptr) << f.name;
  }
}

// ---- spooling ---------------------------------------------------------------------------

PictBuilder LargeEightBit(int width, int height, std::vector<Bytes>* rows) {
  // The width serves as rowBytes too, so it must be at least 8 for the packed rows written here.
  // The unpacked rows go back through the pointer for the test to compare.
  PictBuilder b(2);
  b.Op(0x98).Word(0x8000 | width);
  Rect(b, {0, 0, height, width});
  PixMapFields(b, 0, 0, 8, 1, 8);
  std::vector<std::array<int, 3>> colours;
  // Index i has the colour i, 255 - i, i / 2. The channels run differently, so exchanged channels
  // are noticed, and a test can work out the expected colour from the row byte alone.
  for (int i = 0; i < 256; ++i) colours.push_back({i * 257, (255 - i) * 257, (i / 2) * 257});
  ColourTable(b, colours);
  Rect(b, {0, 0, height, width});
  Rect(b, {0, 0, height, width});
  b.Word(0);
  *rows = Pattern(height, width, 5);
  Rows(b, *rows, width, true);
  b.Pad();
  Marker(b);
  return b;
}

TEST(PictSpool, LargeImagesGoToADdFileThatGoesWithTheSymbol) {
  testsupport::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  std::vector<Bytes> rows;
  const Bytes picture = LargeEightBit(300, 250, &rows).Build();
  {
    // The result owns the symbol list, and the list owns the spool file. The inner block ends
    // their life before the directory is looked at again.
    auto read = ReadPictBytes(picture);
    ASSERT_EQ(read.code, 0);
    EXPECT_TRUE(MarkerRead(read));
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->penStyle, BITMAP_IN_FILE);
    const std::string path = static_cast<const char*>(s->bitmap.image);
    // A match at position 0 means that the path starts with the private directory and the prefix
    // DD.
    EXPECT_EQ(path.rfind(tmp.path() + "/DD", 0), 0u) << path;
    ASSERT_EQ(tmp.Entries().size(), 1u);
    const Bytes bmp = BmpOf(s);
    // 300 is a multiple of 4, so the rows have no padding: 54 + 1024 + 75000 = 76078 bytes.
    ASSERT_EQ(bmp.size(), 54u + 1024u + 300u * 250u);
    EXPECT_EQ(GetLE32(&bmp[2]), bmp.size());
    const Rgb image = Decode(bmp);
    ASSERT_EQ(image.height, 250);
    for (int y = 0; y < 250; y += 7)
      for (int x = 0; x < 300; x += 3) {
        const int i = rows[y][x];
        EXPECT_EQ(image.At(x, y), (std::array<int, 3>{i, 255 - i, i / 2})) << x << "," << y;
      }
  }
  EXPECT_TRUE(tmp.Entries().empty());  // freeing the list deleted the file
}

// The hook gets no pointer to test data, so its counter has to be global; the test sets it to 0
// before it reads.
int gProgressCalls = 0;
// The hook is reached through a bare address, so its calling convention must be the one the reader
// calls with; otherwise the stack would be left wrong after the call.
int16_t __attribute__((stdcall)) CancelOnTheTenthCall(uint32_t) {
  // Only the tenth call returns a value other than 0. By then the read is under way, and 77 is
  // easy to recognise when it comes back as the result code.
  return ++gProgressCalls == 10 ? 77 : 0;
}

TEST(PictSpool, ProgressAnswerBetweenRowsEndsTheReadAndRemovesTheFile) {
  testsupport::PrivateTmpdir tmp;
  std::vector<Bytes> rows;
  const Bytes picture = LargeEightBit(300, 250, &rows).Build();
  FilterOptions options = ZeroOptions();
  // The options hold the hook as a 32-bit number, so the function's address must fit in 32 bits.
  options.progressHook = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&CancelOnTheTenthCall));
  options.progressStart = 0;
  // The hook is called only when the progress value has changed. A range as wide as 30000 makes it
  // change often enough to reach the tenth call within the image.
  options.progressEnd = 30000;
  gProgressCalls = 0;
  auto read = ReadPictBytes(picture, &options);
  EXPECT_EQ(read.code, 77);
  // The count stays at 10: after an answer other than 0 the hook is not asked again.
  EXPECT_EQ(gProgressCalls, 10);
  EXPECT_EQ(OnlyBitmap(read), nullptr);
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(PictSpool, SpoolDirectoryOfTheOptionsHoldsTheFile) {
  testsupport::TempDir spool;
  // Both directories exist, so the checks can tell which of them was used: the one in the options
  // goes before TMPDIR.
  testsupport::PrivateTmpdir tmp;
  ASSERT_FALSE(spool.path().empty());
  std::vector<Bytes> rows;
  const Bytes picture = LargeEightBit(280, 240, &rows).Build();
  FilterOptions options = ZeroOptions();
  snprintf(options.spoolDir, sizeof options.spoolDir, "%s", spool.path().c_str());
  auto read = ReadPictBytes(picture, &options);
  ASSERT_EQ(read.code, 0);
  const Symbol* s = OnlyBitmap(read);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->penStyle, BITMAP_IN_FILE);
  EXPECT_EQ(std::string(static_cast<const char*>(s->bitmap.image)).rfind(spool.path() + "/DD", 0), 0u);
  EXPECT_TRUE(tmp.Entries().empty());
  EXPECT_EQ(testsupport::DirectoryEntries(spool.path()).size(), 1u);
  // Resetting the list frees the symbol and deletes its file, so s must not be used after this
  // line.
  read.list.reset();
  EXPECT_EQ(testsupport::DirectoryEntries(spool.path()).size(), 0u);

  // A spool directory that does not exist: no file anywhere.
  snprintf(options.spoolDir, sizeof options.spoolDir, "%s/missing", spool.path().c_str());
  auto refused = ReadPictBytes(picture, &options);
  // An unusable spool directory is an error of its own; the reader does not turn to TMPDIR
  // instead, as the empty private directory shows.
  EXPECT_EQ(refused.code, ERR_SPOOL_FILE);
  EXPECT_EQ(OnlyBitmap(refused), nullptr);
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST(PictSpool, DirectImagesSpoolToo) {
  testsupport::PrivateTmpdir tmp;
  // A 24-bit image too large for memory.
  const int width = 200, height = 120;
  PictBuilder b(2);
  b.Op(0x9A).Long(0xFF).Word(0x8000 | (4 * width));
  Rect(b, {0, 0, height, width});
  PixMapFields(b, 4, 16, 32, 3, 8);
  Rect(b, {0, 0, height, width});
  Rect(b, {0, 0, height, width});
  b.Word(0);
  for (int y = 0; y < height; ++y) {
    // The three planes of a row are packed together as one stretch of 600 bytes: five literal
    // items, 605 bytes with their counts. Items therefore cross from one plane into the next, and
    // the reader must unpack the whole row before it splits it.
    Bytes row;
    for (int plane = 0; plane < 3; ++plane)
      for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>(plane == 0 ? x : plane == 1 ? y : x ^ y));
    const Bytes p = Literal(row);
    b.Word(static_cast<int>(p.size())).Bytes(p);
  }
  b.Pad();
  Marker(b);
  {
    auto read = ReadPictBytes(b.Build());
    ASSERT_EQ(read.code, 0);
    EXPECT_TRUE(MarkerRead(read));
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->penStyle, BITMAP_IN_FILE);
    const Rgb image = Decode(BmpOf(s));
    ASSERT_EQ(image.width, width);
    for (int y = 0; y < height; y += 11)
      for (int x = 0; x < width; x += 13)
        EXPECT_EQ(image.At(x, y), (std::array<int, 3>{x, y, x ^ y}));
  }
  EXPECT_TRUE(tmp.Entries().empty());
}

// Every allocation of a pixel map failing in turn: a clean code each time,
// and nothing left behind.
TEST(PictSpool, OutOfMemoryAnywhereLeavesNothingBehind) {
  testsupport::PrivateTmpdir tmp;
  struct Case {
    int width, height;
    size_t step;
  };
  // A small image, which is spooled when its memory block cannot be had,
  // and a large one, which is always spooled.
  for (const Case c : {Case{100, 100, 250}, Case{300, 230, 1500}}) {
    std::vector<Bytes> rows;
    const Bytes picture = LargeEightBit(c.width, c.height, &rows).Build();
    // The limit is set relative to what is already in use, so extra is the room the reader itself
    // has. Raising it step by step makes a later allocation fail each time.
    const size_t base = StandInMemoryInUse();
    bool inMemory = false, inFile = false;
    // The loop ends with the first image held in memory. The large image is not expected to get
    // there, so it runs through all the steps up to 200000.
    for (size_t extra = 0; extra <= 200000 && !inMemory; extra += c.step) {
      StandInSetMemoryLimit(base + extra);
      auto read = ReadPictBytes(picture);
      // The limit is lifted before the result is examined, so that the checks themselves are not
      // short of memory.
      StandInSetMemoryLimit(SIZE_MAX);
      if (read.code == 0) {
        const Symbol* s = OnlyBitmap(read);
        ASSERT_NE(s, nullptr);
        (s->penStyle == BITMAP_IN_MEMORY ? inMemory : inFile) = true;
        EXPECT_EQ(Decode(BmpOf(s)).width, c.width);
      } else if (read.code != -1) {  // -1: the test's own copy did not fit
        EXPECT_EQ(read.code, ERR_NO_MEMORY) << extra;
      }
      // A spool file lives as long as its symbol, so the list is released first; what is still in
      // the directory after that was left behind by the reader.
      read.list.reset();
      ASSERT_TRUE(tmp.Entries().empty()) << extra;
    }
    // Both sizes must have been spooled at least once, and only the small one may have ended in
    // memory. For the small image this proves that the fallback to a file was really taken.
    EXPECT_TRUE(inFile) << c.width;
    EXPECT_EQ(inMemory, c.width == 100);
  }
}

// ---- pictures from other programs -----------------------------------------------------

// A test image with smooth areas (runs for PackBits) and detail.
Rgb TestImage(int width, int height, int colours) {
  Rgb image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // max(1, ...) keeps an image one pixel wide or high from dividing by zero.
      int r = (x * 255) / std::max(1, width - 1), g = (y * 255) / std::max(1, height - 1);
      int bl = ((x / 7 + y / 5) % 2) * 200 + 20;
      if (x > width / 2 && y > height / 2) r = g = bl = 90;  // a flat block
      if (colours > 0) {  // few distinct colours
        // The palette colours replace the gradient and the flat block. 37 is odd, so different
        // values of k below 256 give different reds, and the image has no more than the requested
        // number of colours.
        const int k = (x / 4 + y / 3) % colours;
        r = k * 37 % 256, g = k * 91 % 256, bl = k * 53 % 256;
      }
      image.pixels.insert(image.pixels.end(),
                          {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl)});
    }
  return image;
}

struct OracleCase {
  const char* name;
  const char* tool;  // "ppmtopict" or "convert"
  int width, height, colours;  // colours 0: true colour
  uint16_t op;                 // the opcode the tool is expected to write
};

class PictOracleTest : public ::testing::TestWithParam<OracleCase> {};

// Finds the opcode's first appearance in a version 2 picture at an even
// offset after the header.
bool HasOpcode(const Bytes& pict, uint16_t op) {
  // The 512-byte preamble, the 2 bytes of picSize and the 8 bytes of picFrame are passed over.
  // Steps of 2 are enough, because opcodes of version 2 start at even offsets.
  for (size_t i = 512 + 10; i + 1 < pict.size(); i += 2)
    if (pict[i] == (op >> 8) && pict[i + 1] == (op & 0xFF)) return true;
  return false;
}

TEST_P(PictOracleTest, PixelsMatchTheSourceImage) {
  const OracleCase& c = GetParam();
  SKIP_WITHOUT_TOOL(c.tool);
  testsupport::TempDir dir;  // made before TMPDIR moves, so it stays out of the count
  testsupport::PrivateTmpdir tmp;
  const Rgb source = TestImage(c.width, c.height, c.colours);
  const std::string ppm = dir.File("in.ppm"), pct = dir.File("out.pct");
  WritePpm(ppm, source);
  // ppmtopict writes the picture to standard output, so the output path is a separate argument;
  // convert takes it among its own, with PICT: naming the format. The Palette type makes convert
  // write an indexed image, where it would otherwise write direct pixels.
  if (std::string(c.tool) == "ppmtopict")
    ASSERT_TOOL_RUNS({"ppmtopict", ppm}, "", pct);
  else if (c.colours > 0)
    ASSERT_TOOL_RUNS({"convert", ppm, "-type", "Palette", "PICT:" + pct});
  else
    ASSERT_TOOL_RUNS({"convert", ppm, "PICT:" + pct});
  const Bytes pict = testsupport::ReadFileBytes(pct);
  // The preamble alone is 512 bytes, so a file no longer than that holds no picture.
  ASSERT_GT(pict.size(), 512u);
  EXPECT_TRUE(HasOpcode(pict, c.op)) << c.name;
  {
    FilterOptions options = ZeroOptions();
    auto read = ReadPictBytes(pict, &options);
    ASSERT_EQ(read.code, 0) << c.name;
    const Symbol* s = OnlyBitmap(read);
    ASSERT_NE(s, nullptr) << c.name;
    // The expected storage is worked out from the pixel bytes without headers or row padding. The
    // cases stay well clear of 65000: the smallest spooled one has 301 * 240 = 72240 bytes and the
    // largest in memory 45 * 31 * 3 = 4185.
    EXPECT_EQ(s->penStyle, (c.width * c.height * (c.colours > 0 ? 1 : 3) > 65000) ? BITMAP_IN_FILE
                                                                                 : BITMAP_IN_MEMORY);
    const Rgb image = Decode(BmpOf(s));
    EXPECT_EQ(MaxDifference(image, source), 0) << c.name;
  }
  EXPECT_TRUE(tmp.Entries().empty());
}

// 301 is an odd width above 250: it needs two-byte counts in the picture and padding to 304 bytes
// in the DIB.
INSTANTIATE_TEST_SUITE_P(
    Tools, PictOracleTest,
    ::testing::Values(OracleCase{"ppmtopictSmall", "ppmtopict", 37, 21, 9, 0x98},
                      OracleCase{"ppmtopictWide", "ppmtopict", 301, 240, 60, 0x98},
                      OracleCase{"convertTrueColour", "convert", 45, 31, 0, 0x9A},
                      OracleCase{"convertTrueColourLarge", "convert", 260, 120, 0, 0x9A},
                      OracleCase{"convertPalette", "convert", 53, 17, 12, 0x98},
                      // The narrowest true-colour picture ImageMagick writes
                      // as QuickDraw does: one pixel wide, it packs rows of 4
                      // bytes, which are never packed (nor read back by it or
                      // by LibreOffice); the hand-built short rows above cover
                      // that width.
                      OracleCase{"convertTwoPixelsWide", "convert", 2, 9, 0, 0x9A}),
    [](const auto& info) { return std::string(info.param.name); });

// The part of an image inside a rectangle.
Rgb Crop(const Rgb& image, const SymbolRect& r) {
  Rgb out;
  // A rectangle that reaches outside the image gives an empty result, which MaxDifference then
  // reports as 999, so a bad source rectangle fails the comparison instead of reading past the
  // pixels.
  if (r.left < 0 || r.top < 0 || r.right > image.width || r.bottom > image.height) return out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const auto p = image.At(x, y);
      out.pixels.insert(out.pixels.end(), {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]),
                                           static_cast<uint8_t>(p[2])});
    }
  return out;
}

// Real raster pictures from the corpus, read as the host hands them over
// (zero-filled options).
class PictRealPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = testsupport::CorpusDir("pict");
    // A skip in SetUp keeps the test body from running, so the tests can rely on corpus_ being
    // set.
    if (corpus_.empty()) GTEST_SKIP() << testsupport::NoCorpus("pict");
  }
  std::string Path(const char* file) const { return corpus_ + "/" + file; }
  // Reads the picture into *read; *bitmap is its one pixel map. A picture
  // that cannot be read, or has no single pixel map, fails the test.
  void ReadBitmap(const char* file, testsupport::PictRead* read, const Symbol** bitmap) {
    // A failed ASSERT here returns only from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. The bitmap points into the list owned by *read and is valid only as
    // long as that lives.
    const Bytes pict = testsupport::ReadFileBytes(Path(file));
    ASSERT_FALSE(pict.empty()) << file;
    FilterOptions options = ZeroOptions();
    *read = ReadPictBytes(pict, &options);
    ASSERT_EQ(read->code, 0) << file;
    *bitmap = OnlyBitmap(*read);
    ASSERT_NE(*bitmap, nullptr) << file;
  }
  std::string corpus_;
};

// The source area of the pixel map against ImageMagick's own reading of
// the file (16-bit pixels may be widened differently, hence the
// tolerance). ImageMagick misreads the corpus's one-bit and DirectBitsRgn
// pictures, so those are checked below.
TEST_F(PictRealPictures, PixelMapsMatchImageMagicksReading) {
  SKIP_WITHOUT_TOOL("convert");
  testsupport::TempDir dir;
  testsupport::PrivateTmpdir tmp;
  struct Case {
    const char* file;
    int width, height;
    int tolerance;
  };
  // The tolerance of 8 covers the two ways to widen five bits: 31 becomes 248 when shifted and 255
  // when its top bits are repeated, a difference of 7.
  const Case cases[] = {{"tm_mire16.pict", 64, 64, 8}};
  for (const Case& c : cases) {
    testsupport::PictRead read;
    const Symbol* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadBitmap(c.file, &read, &s));
    EXPECT_EQ(s->bitmap.width, c.width) << c.file;
    EXPECT_EQ(s->bitmap.height, c.height) << c.file;
    EXPECT_EQ(s->bitmap.bitCount, 24) << c.file;
    const std::string out = dir.File(std::string(c.file) + ".ppm");
    ASSERT_TOOL_RUNS({"convert", Path(c.file), "ppm:" + out});
    const Rgb reference = ReadPpm(out);
    EXPECT_LE(MaxDifference(Crop(Decode(BmpOf(s)), s->bitmap.sourceRect), reference), c.tolerance)
        << c.file;
  }
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST_F(PictRealPictures, MixedAndOneBitPicturesReadTheirPixelMaps) {
  struct Case {
    const char* file;
    int width, height, bitCount;
    size_t symbols;
  };
  // A width of 0 means that the size is not checked. The last number is the least count of
  // symbols, not an exact one.
  const Case cases[] = {{"qdv_demo.pict", 0, 0, 8, 20},
                        {"qdv_rotated.pict", 0, 0, 24, 5},
                        {"qdv_DiskMode_SCSI.PICT", 150, 148, 1, 1},
                        {"tm_CatDV-2.0-1.pict", 382, 165, 24, 1}};
  for (const Case& c : cases) {
    testsupport::PictRead read;
    const Symbol* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadBitmap(c.file, &read, &s));
    EXPECT_EQ(s->bitmap.bitCount, c.bitCount) << c.file;
    if (c.width != 0) {
      EXPECT_EQ(s->bitmap.width, c.width) << c.file;
      EXPECT_EQ(s->bitmap.height, c.height) << c.file;
    }
    EXPECT_GE(read.symbols.size(), c.symbols) << c.file;  // what follows the image was read too
    const Rgb image = Decode(BmpOf(s));
    std::set<std::array<int, 3>> colours;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) colours.insert(image.At(x, y));
    // There is no reference image here, so this is a weak but useful check: rows that failed to
    // decode tend to leave one flat colour, and an image that Decode rejects gives none at all.
    EXPECT_GE(colours.size(), 2u) << c.file;
  }
}

}  // namespace
