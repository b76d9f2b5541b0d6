// The metafile reader's bitmap records and pattern brushes.
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/entry/options.h"
#include "picture/model/symbol.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"

namespace ts = testsupport;

namespace {

// Every test spools into a private directory given as the options' spool
// directory, so leftovers can be counted.
class WmfBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    options_ = FilterOptions{};
    strncpy(options_.spoolDir, dir_.path().c_str(), sizeof options_.spoolDir - 1);
    gOptions = &options_;
  }
  void TearDown() override { gOptions = nullptr; }

  int16_t Read(const ts::WmfBuilder& wmf) {
    Symbol* head = nullptr;
    int16_t code = ts::ReadWmfBytes(ts::BuildWmf(wmf), &head);
    list_.reset(head);
    symbols_ = ts::SymbolsOf(head);
    return code;
  }

  size_t FilesInSpool() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) n += entry.is_regular_file();
    return n;
  }

  std::vector<uint8_t> SpooledFile(const Symbol* s) const {
    EXPECT_EQ(s->penStyle, BITMAP_IN_FILE);
    return ts::ReadFileBytes(static_cast<const char*>(s->bitmap.image));
  }

  ts::TempDir dir_;
  FilterOptions options_;
  SymbolListOwner list_;
  std::vector<Symbol*> symbols_;
};

std::vector<uint8_t> Mono16x16() {
  std::vector<uint8_t> bits(16 * 4);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i);
  return ts::PackedDib(16, 16, 1, 0, {0x000000, 0xFFFFFF}, bits, 0);
}

void AddDibBitBlt(ts::WmfBuilder& w, uint32_t rop, const std::vector<uint8_t>& dib) {
  ts::AddRecord(w, 0x0940,
                ts::Concat(ts::Words({int32_t(rop & 0xFFFF), int32_t(rop >> 16), 0, 0, 16, 16, 5, 6}), dib));
}

TEST_F(WmfBitmaps, DibBitBltColoursAMonoImageByTheRasterOperation) {
  ts::WmfBuilder wmf;
  ts::AddCreateBrush(wmf, 0, 0x00ABCDEF, 0);
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x0209, {0x1234, 0});  // text colour
  AddDibBitBlt(wmf, 0x00B8074A, Mono16x16());
  AddDibBitBlt(wmf, 0x00CC0020, Mono16x16());
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 2u);
  EXPECT_EQ(symbols_[0]->penColor, 0x00ABCDEFu);
  EXPECT_EQ(symbols_[1]->penColor, 0x1234u);
  const Symbol* s = symbols_[0];
  EXPECT_EQ(s->type, SYM_BITMAP);
  EXPECT_EQ(s->penStyle, BITMAP_IN_MEMORY);
  EXPECT_EQ(s->bitmap.rasterOp, 0x00B8074Au);
  EXPECT_EQ(s->bitmap.rowBytes, 4);
  EXPECT_EQ(s->bitmap.colorCount, 0);
  EXPECT_EQ(s->frame.left, 6);
  EXPECT_EQ(s->frame.top, 5);
  EXPECT_EQ(s->frame.right, 21);
  EXPECT_EQ(s->frame.bottom, 20);
  const uint8_t* dib = static_cast<const uint8_t*>(s->bitmap.image);
  std::vector<uint8_t> original = Mono16x16();
  EXPECT_EQ(GetLE32(dib + 20), 64u);  // the image size is completed
  EXPECT_EQ(memcmp(dib + 40, original.data() + 40, original.size() - 40), 0);
}

TEST_F(WmfBitmaps, NegativeDestinationHeightTurnsFrameAndRows) {
  std::vector<uint8_t> bits = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};  // 4 x 3, 8 bits
  std::vector<uint32_t> grey;
  for (uint32_t i = 0; i < 4; ++i) grey.push_back(i * 0x111111);
  ts::WmfBuilder wmf;
  ts::AddStretchDib(wmf, 10, 50, 8, -6, 4, 3, ts::PackedDib(4, 3, 8, 0, grey, bits, 0));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  const Symbol* s = symbols_[0];
  EXPECT_EQ(s->frame.top, 43);
  EXPECT_EQ(s->frame.bottom, 50);
  EXPECT_EQ(s->bitmap.colorCount, 4);
  const uint8_t* rows = static_cast<const uint8_t*>(s->bitmap.image) + 40 + 16;
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[4], 2);
  EXPECT_EQ(rows[8], 1);
}

// Images that always go to a file are turned over with their destination
// just as one kept in memory is: the spooled rows of a negative destination
// height are those of the positive one in reverse order.
TEST_F(WmfBitmaps, SpooledImagesTurnOverWithTheirDestination) {
  std::vector<uint32_t> palette(256, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> dib;
    size_t offBits;
    size_t stride;
  } cases[] = {
      {"24 bits", ts::PackedDib(2, 3, 24, 0, {}, {1, 1, 1, 2, 2, 2, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0, 5, 5, 5, 6, 6, 6, 0, 0}, 0),
       54, 8},
      // Rows 1 1 1, 2 2 2, 3 3 3 (bottom first), as RLE8 runs.
      {"RLE8", ts::PackedDib(3, 3, 8, 1, palette, {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 1}, 12), 54 + 1024, 4},
      // An early end: the rows it never reached are zeros and go to the top.
      {"RLE8 ended early", ts::PackedDib(3, 3, 8, 1, palette, {3, 7, 0, 1}, 4), 54 + 1024, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> rows[2];
    for (int turned = 0; turned < 2; ++turned) {
      ts::WmfBuilder wmf;
      ts::AddStretchDib(wmf, 10, turned ? 40 : 10, 6, turned ? -30 : 30, 2, 3, c.dib);
      ASSERT_EQ(Read(wmf), 0);
      ASSERT_EQ(symbols_.size(), 1u);
      EXPECT_LT(symbols_[0]->frame.top, symbols_[0]->frame.bottom);
      std::vector<uint8_t> file = SpooledFile(symbols_[0]);
      ASSERT_EQ(file.size(), c.offBits + 3 * c.stride);
      for (size_t r = 0; r < 3; ++r)
        rows[turned].emplace_back(file.begin() + c.offBits + r * c.stride, file.begin() + c.offBits + (r + 1) * c.stride);
    }
    EXPECT_NE(rows[0][0], rows[0][2]);
    EXPECT_EQ(rows[1], std::vector<std::vector<uint8_t>>(rows[0].rbegin(), rows[0].rend()));
  }
  list_.reset();
  EXPECT_EQ(FilesInSpool(), 0u);
}

// DibBitBlt's destination is in the window's units like every other
// record's: where the mapping is not the identity it lands where a
// StretchDIBits and a Rectangle of the same place do.
TEST_F(WmfBitmaps, DibBitBltIsPlacedThroughTheWindowMapping) {
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> windowRecords;  // function, then the words
    SymbolRect expected;
  } cases[] = {
      // A second extent twice the picture's window halves everything.
      {"second window extent", {{0x020C, 1000, 1000}, {0x020C, 2000, 2000}}, {50, 100, 57, 107}},
      // y up from an origin: the window's own coordinates, origin included,
      // as the frame the writer mirrors them in has them.
      {"y up from an origin", {{0x020B, 1000, 50}, {0x020C, -2000, 2000}}, {100, 200, 115, 215}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ts::WmfBuilder wmf;
    for (const auto& r : c.windowRecords) ts::AddWords(wmf, static_cast<uint16_t>(r[0]), {r[1], r[2]});
    // 16 x 16 at (100, 200) in window units.
    ts::AddRecord(wmf, 0x0940, ts::Concat(ts::Words({0x0020, 0x00CC, 0, 0, 16, 16, 200, 100}), Mono16x16()));
    ts::AddStretchDib(wmf, 100, 200, 16, 16, 16, 16, Mono16x16());
    ts::AddWords(wmf, 0x041B, {215, 115, 200, 100});  // Rectangle: bottom, right, top, left
    ASSERT_EQ(Read(wmf), 0);
    ASSERT_EQ(symbols_.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const SymbolRect& f = symbols_[i]->frame;
      EXPECT_EQ(f.left, c.expected.left) << i;
      EXPECT_EQ(f.top, c.expected.top) << i;
      EXPECT_EQ(f.right, c.expected.right) << i;
      EXPECT_EQ(f.bottom, c.expected.bottom) << i;
    }
  }
}

TEST_F(WmfBitmaps, ImageSizeZeroBecomesHeightTimesStride) {
  ts::WmfBuilder wmf;
  std::vector<uint32_t> palette(256, 0);
  ts::AddStretchDib(wmf, 0, 0, 100, 10, 100, 10, ts::PackedDib(100, 10, 8, 0, palette, std::vector<uint8_t>(1000, 9), 0));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  EXPECT_EQ(symbols_[0]->bitmap.rowBytes, 100);
  EXPECT_EQ(GetLE32(static_cast<const uint8_t*>(symbols_[0]->bitmap.image) + 20), 1000u);
}

TEST_F(WmfBitmaps, TwentyFourBitImagesAreSpooledAndRemovedWithTheList) {
  std::vector<uint8_t> bits = {0, 0, 255, 0, 255, 0, 0, 0,   // red, green, pad
                               255, 0, 0, 255, 255, 255, 0, 0};  // blue, white, pad
  ts::WmfBuilder wmf;
  ts::AddStretchDib(wmf, 0, 0, 2, 2, 2, 2, ts::PackedDib(2, 2, 24, 0, {}, bits, 0));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  std::string path = static_cast<const char*>(symbols_[0]->bitmap.image);
  EXPECT_EQ(path.rfind(dir_.path() + "/pct", 0), 0u) << path;
  std::vector<uint8_t> file = SpooledFile(symbols_[0]);
  ASSERT_EQ(file.size(), 54u + 16u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(GetLE32(file.data() + 2), 70u);
  EXPECT_EQ(GetLE32(file.data() + 10), 54u);
  EXPECT_EQ(memcmp(file.data() + 54, bits.data(), 16), 0);
  list_.reset();
  EXPECT_EQ(FilesInSpool(), 0u);
}

// Spooled RLE8 rows from the bytes 02 05 00 00 02 07 00 01.
TEST_F(WmfBitmaps, Rle8IsDecodedToExactRows) {
  struct Case {
    const char* name;
    int32_t height;
    std::vector<uint8_t> data;
    std::vector<uint8_t> rows;  // height rows of 4 bytes
  } cases[] = {
      {"two rows", 2, {2, 5, 0, 0, 2, 7, 0, 1}, {5, 5, 0, 0, 7, 7, 0, 0}},
      {"early end leaves zero rows", 3, {2, 5, 0, 1}, {5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"delta skips with zeros", 3, {1, 4, 0, 2, 1, 1, 1, 6, 0, 1}, {4, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}},
      {"absolute run, padded", 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2, 3, 0}},
      {"runs past the row are dropped", 1, {9, 8, 0, 1}, {8, 8, 8, 0}},
      {"no end of bitmap", 2, {3, 1}, {1, 1, 1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ts::WmfBuilder wmf;
    std::vector<uint32_t> palette(256, 0);
    ts::AddStretchDib(wmf, 0, 0, 3, c.height, 3, c.height,
                      ts::PackedDib(3, c.height, 8, 1, palette, c.data, static_cast<uint32_t>(c.data.size())));
    ASSERT_EQ(Read(wmf), 0);
    ASSERT_EQ(symbols_.size(), 1u);
    std::vector<uint8_t> file = SpooledFile(symbols_[0]);
    size_t offBits = 54 + 1024;
    ASSERT_EQ(file.size(), offBits + c.rows.size());
    EXPECT_EQ(GetLE32(file.data() + 14 + 16), 0u);                // compression cleared
    EXPECT_EQ(GetLE32(file.data() + 14 + 20), c.rows.size());      // image size
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + offBits, file.end()), c.rows);
  }
}

TEST_F(WmfBitmaps, Rle4IsDecoded) {
  // 5 x 2 pixels: a run of 5 alternating 1,2; then absolute 3,4,5 (padded).
  std::vector<uint8_t> data = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
  std::vector<uint32_t> palette(16, 0);
  ts::WmfBuilder wmf;
  ts::AddStretchDib(wmf, 0, 0, 5, 2, 5, 2, ts::PackedDib(5, 2, 4, 2, palette, data, static_cast<uint32_t>(data.size())));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  std::vector<uint8_t> file = SpooledFile(symbols_[0]);
  std::vector<uint8_t> rows(file.begin() + 54 + 64, file.end());
  EXPECT_EQ(rows, (std::vector<uint8_t>{0x12, 0x12, 0x10, 0, 0x34, 0x50, 0, 0}));
}

// An RLE8 BMP made by ImageMagick, embedded in a StretchDIBits record,
// spools to a plain BMP with the same pixels.
TEST_F(WmfBitmaps, ImageMagickRle8MatchesTheOriginal) {
  SKIP_WITHOUT_TOOL("convert");
  SKIP_WITHOUT_TOOL("compare");
  std::string ppm = dir_.File("in.ppm"), bmp = dir_.File("in.bmp");
  std::string text = "P3\n7 5\n255\n";
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) text += (x < 3 ? "255 0 0 " : (y < 2 ? "0 0 255 " : "0 255 0 "));
  ASSERT_TRUE(ts::WriteFileBytes(ppm, std::vector<uint8_t>(text.begin(), text.end())));
  ASSERT_TOOL_RUNS({"convert", ppm, "-type", "palette", "-compress", "RLE", "BMP3:" + bmp});
  std::vector<uint8_t> file = ts::ReadFileBytes(bmp);
  ASSERT_GT(file.size(), 54u);
  ASSERT_EQ(GetLE32(file.data() + 14 + 16), 1u) << "ImageMagick did not write RLE8";
  std::vector<uint8_t> dib(file.begin() + 14, file.end());
  ts::WmfBuilder wmf;
  ts::AddStretchDib(wmf, 0, 0, 7, 5, 7, 5, dib);
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  std::string spooled = static_cast<const char*>(symbols_[0]->bitmap.image);
  ts::ToolRun run = ts::RunTool({"compare", "-metric", "AE", bmp, "BMP:" + spooled, "null:"});
  EXPECT_EQ(run.status, 0) << run.errors;  // 0 differing pixels
}

TEST_F(WmfBitmaps, DibsAreCheckedBeforeUse) {
  std::vector<uint32_t> two = {0, 0xFFFFFF};
  std::vector<uint8_t> tooShort = ts::PackedDib(16, 16, 1, 0, two, std::vector<uint8_t>(10, 0), 0);
  std::vector<uint8_t> bitfields = ts::PackedDib(2, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, std::vector<uint8_t>(8, 0), 8);
  std::vector<uint8_t> topDown = ts::PackedDib(2, -2, 8, 0, std::vector<uint32_t>(256, 0), std::vector<uint8_t>(8, 0), 0);
  std::vector<uint8_t> badDepth = ts::PackedDib(2, 2, 7, 0, {}, std::vector<uint8_t>(8, 0), 0);
  std::vector<uint8_t> zeroWidth = ts::PackedDib(0, 2, 8, 0, std::vector<uint32_t>(256, 0), {}, 0);
  std::vector<uint8_t> manyColours = ts::PackedDib(2, 2, 8, 0, std::vector<uint32_t>(300, 0), std::vector<uint8_t>(8, 0), 0);
  std::vector<uint8_t> wideRow = ts::PackedDib(30000, 1, 24, 0, {}, std::vector<uint8_t>(90000, 0), 0);
  std::vector<uint8_t> rle8On4Bits = ts::PackedDib(2, 2, 4, 1, std::vector<uint32_t>(16, 0), {0, 1}, 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> dib;
    int16_t code;
    size_t symbols;
  } cases[] = {
      {"bits beyond the record", tooShort, ERR_BMP_LAYOUT, 0},
      {"bit fields are skipped", bitfields, 0, 0},
      {"top-down rows are skipped", topDown, 0, 0},
      {"bit count 7", badDepth, ERR_BMP_LAYOUT, 0},
      {"width 0", zeroWidth, ERR_BMP_LAYOUT, 0},
      {"more than 256 colours", manyColours, ERR_BMP_LAYOUT, 0},
      {"row beyond 16 bits", wideRow, ERR_BMP_LAYOUT, 0},
      {"RLE8 on a 4-bit image is skipped", rle8On4Bits, 0, 0},
  };
  for (const Case& c : cases) {
    ts::WmfBuilder wmf;
    ts::AddStretchDib(wmf, 0, 0, 2, 2, 2, 2, c.dib);
    ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
    int16_t code = Read(wmf);
    EXPECT_EQ(code, c.code) << c.name;
    if (code == 0) {
      EXPECT_EQ(symbols_.size(), c.symbols + 1) << c.name;
    }
  }
  EXPECT_EQ(FilesInSpool(), 0u);
}

// The forms without a bitmap (the fixed part and a reserved word, as GDI
// records pattern blits) fill their box with the brush, as PatBlt does.
TEST_F(WmfBitmaps, BrushOnlyBlitsFillWithTheBrush) {
  ts::WmfBuilder wmf;
  ts::AddCreateBrush(wmf, 0, 0x000000FF, 0);
  ts::AddSelectObject(wmf, 0);
  // DibBitBlt: operation PATCOPY, y and x source, reserved, height, width, y, x.
  ts::AddWords(wmf, 0x0940, {0x0021, 0x00F0, 0, 0, 0, 10, 20, 5, 6});
  // DibStretchBlt: operation, source height, width, y, x, reserved, then the destination.
  ts::AddWords(wmf, 0x0B41, {0x0021, 0x00F0, 1, 1, 0, 0, 0, 30, 40, 50, 60});
  // PatBlt over the same box as the DibBitBlt.
  ts::AddWords(wmf, 0x061D, {0x0021, 0x00F0, 10, 20, 5, 6});
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 3u);
  const SymbolRect expected[] = {{6, 5, 27, 16}, {60, 50, 101, 81}, {6, 5, 27, 16}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Symbol* s = symbols_[i];
    EXPECT_EQ(s->type, SYM_RECTANGLE);
    EXPECT_EQ(s->penStyle, 5);  // no outline
    EXPECT_EQ(s->fill.fillStyle, FILL_SOLID);
    EXPECT_EQ(s->fill.fillColor, 0x000000FFu);
    EXPECT_EQ(s->frame.left, expected[i].left);
    EXPECT_EQ(s->frame.top, expected[i].top);
    EXPECT_EQ(s->frame.right, expected[i].right);
    EXPECT_EQ(s->frame.bottom, expected[i].bottom);
    EXPECT_EQ(s->fill.box.shapeRect.right, expected[i].right);
  }
}

// Without a source image the raster operation decides what the box gets:
// one that keeps the destination draws nothing (a box there would cover
// what was drawn before), BLACKNESS and WHITENESS fill black and white
// whatever the brush, PATCOPY and the rest fill with the brush.
TEST_F(WmfBitmaps, BrushOnlyOperationsPaintAsTheOperationSays) {
  struct OperationCase {
    uint32_t operation;
    bool drawn;
    uint32_t colour;
  };
  const OperationCase cases[] = {
      {0x00AA0029, false, 0},         {0x00000042, true, 0x000000}, {0x00FF0062, true, 0xFFFFFF},
      {0x00F00021, true, 0x0000FF},   {0x005A0049, true, 0x0000FF},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.operation);
    ts::WmfBuilder wmf;
    ts::AddCreateBrush(wmf, 0, 0x000000FF, 0);
    ts::AddSelectObject(wmf, 0);
    const int32_t low = static_cast<int32_t>(c.operation & 0xFFFF), high = static_cast<int32_t>(c.operation >> 16);
    ts::AddWords(wmf, 0x061D, {low, high, 10, 20, 5, 6});
    ts::AddWords(wmf, 0x0940, {low, high, 0, 0, 0, 10, 20, 5, 6});
    ts::AddWords(wmf, 0x0B41, {low, high, 1, 1, 0, 0, 0, 30, 40, 50, 60});
    ASSERT_EQ(Read(wmf), 0);
    ASSERT_EQ(symbols_.size(), c.drawn ? 3u : 0u);
    for (const Symbol* s : symbols_) {
      EXPECT_EQ(s->type, SYM_RECTANGLE);
      EXPECT_EQ(s->penStyle, 5);
      EXPECT_EQ(s->fill.fillStyle, FILL_SOLID);
      EXPECT_EQ(s->fill.fillColor, c.colour);
    }
  }
}

// A DIB record whose bitmap is too short for a header is not the brush-only
// form: it draws nothing; a device-dependent BitBlt keeps its place only.
TEST_F(WmfBitmaps, ShortBitmapsAndDeviceBitmapsDrawNothing) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x0940, {0x0042, 0x0000, 0, 0, 10, 10, 0, 0, 0, 0});
  ts::AddWords(wmf, 0x0B41, {0x0042, 0x0000, 1, 1, 0, 0, 30, 40, 50, 60, 0, 0});
  ts::AddRecord(wmf, 0x0922, ts::Concat(ts::Words({0x0020, 0x00CC, 0, 0, 4, 8, 3, 2}), std::vector<uint8_t>(14, 0)));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 1u);
  EXPECT_EQ(symbols_[0]->type, SYM_BITMAP);
  EXPECT_EQ(symbols_[0]->bitmap.image, nullptr);
  EXPECT_EQ(symbols_[0]->originX, 2);
  EXPECT_EQ(symbols_[0]->frame.right, 9);
  EXPECT_EQ(symbols_[0]->frame.bottom, 6);
}

TEST_F(WmfBitmaps, SetDIBitsToDeviceAndDibStretchBlt) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x0209, {0x0077, 0});
  ts::AddRecord(wmf, 0x0D33, ts::Concat(ts::Words({0, 16, 2, 1, 3, 16, 16, 20, 30}), Mono16x16()));
  ts::AddRecord(wmf, 0x0B41, ts::Concat(ts::Words({0x0020, 0x00CC, 16, 16, 0, 0, 32, 32, 0, 0}), Mono16x16()));
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 2u);
  EXPECT_EQ(symbols_[0]->bitmap.rasterOp, 0x10000u);
  EXPECT_EQ(symbols_[0]->bitmap.sourceRect.left, 3);
  EXPECT_EQ(symbols_[0]->bitmap.sourceRect.top, 3);  // start scan + y
  EXPECT_EQ(symbols_[0]->frame.left, 30);
  EXPECT_EQ(symbols_[0]->bitmap.colorCount, 2);
  EXPECT_EQ(symbols_[0]->penColor, 0u);
  EXPECT_EQ(symbols_[1]->penColor, 0x77u);  // one-bit image: the text colour
  EXPECT_EQ(symbols_[1]->frame.right, 31);
}

TEST_F(WmfBitmaps, PatternBrushes) {
  ts::WmfBuilder wmf;
  ts::AddWords(wmf, 0x0209, {0x00FF, 0});     // pattern colour red
  ts::AddWords(wmf, 0x0201, {0x0000, 0x00FF});  // background blue
  ts::AddRecord(wmf, 0x01F9, ts::Words({0, 8, 8, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ts::AddSelectObject(wmf, 0);
  ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});
  // A 24-bit DIB pattern has no colour table to colour.
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), ts::PackedDib(1, 1, 24, 0, {}, {1, 2, 3, 0}, 0)));
  ts::AddSelectObject(wmf, 1);
  ts::AddWords(wmf, 0x0418, {10, 10, 0, 0});
  // A mono pattern of a bitmap, or of palette indices, takes the pattern
  // and background colours.
  uint16_t slot = 2;
  for (const int styleAndUsage : {3, 0x0105}) {
    ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({styleAndUsage & 0xFF, styleAndUsage >> 8}),
                                          ts::PackedDib(8, 8, 1, 0, {0x111111, 0x222222}, std::vector<uint8_t>(32, 0x55), 0)));
    ts::AddSelectObject(wmf, slot++);
    ts::AddWords(wmf, 0x0418, {10, 10, 0, 0});
  }
  // A mono DIB pattern of colours paints its 0 bits in its first colour and
  // its 1 bits in its second, whatever the text and background colours: the
  // writers take them as those of a bitmap pattern.
  ts::AddRecord(wmf, 0x0142, ts::Concat(ts::Words({5, 0}), ts::PackedDib(8, 8, 1, 0, {0x112233, 0x445566}, std::vector<uint8_t>(32, 0x55), 0)));
  ts::AddSelectObject(wmf, slot);
  ts::AddWords(wmf, 0x0418, {10, 10, 0, 0});
  ASSERT_EQ(Read(wmf), 0);
  ASSERT_EQ(symbols_.size(), 5u);

  const uint8_t* p = symbols_[0]->extraData;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(symbols_[0]->fill.fillStyle, FILL_PATTERN);
  EXPECT_EQ(symbols_[0]->fill.fillColor, 0xFFu);
  EXPECT_EQ(GetLE32(p + 4), 8u);
  EXPECT_EQ(GetLE16(p + 14), 1);
  EXPECT_EQ(GetLE32(p + 40), 0xFFFFFFu);  // white, then black
  EXPECT_EQ(GetLE32(p + 44), 0u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[48 + i], 0);

  p = symbols_[1]->extraData;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[40], 1);  // the pixel itself, not a colour
  EXPECT_EQ(GetLE32(p + 20), 4u);

  for (size_t i = 2; i < 4; ++i) {
    SCOPED_TRACE(i);
    p = symbols_[i]->extraData;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetLE32(p + 40), 0x00FF0000u);  // red as a quad: B G R
    EXPECT_EQ(p[40], 0x00);
    EXPECT_EQ(p[42], 0xFF);
    EXPECT_EQ(p[44 + 0], 0xFF);  // blue background
    EXPECT_EQ(p[48], 0x55);
    EXPECT_EQ(symbols_[i]->fill.fillColor, 0xFFu);
    EXPECT_EQ(symbols_[i]->backColor, 0xFF0000u);
  }

  p = symbols_[4]->extraData;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetLE32(p + 40), 0x112233u);  // its own table, as a quad: B G R
  EXPECT_EQ(GetLE32(p + 44), 0x445566u);
  EXPECT_EQ(symbols_[4]->fill.fillColor, 0x332211u);  // 0 bits
  EXPECT_EQ(symbols_[4]->backColor, 0x665544u);       // 1 bits
  EXPECT_EQ(p[48], 0x55);
}

// The well-formed bitmap fixtures of these tests are metafiles libwmf reads
// too, so what they test is the format and not only this reader.
TEST_F(WmfBitmaps, FixturesAreValidForLibwmf) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  std::vector<uint32_t> palette(256, 0x00808080);
  std::vector<uint32_t> grey(4, 0x00404040);
  struct Fixture {
    const char* name;
    std::function<void(ts::WmfBuilder&)> add;
  } fixtures[] = {
      {"DibBitBlt", [](ts::WmfBuilder& w) { AddDibBitBlt(w, 0x00CC0020, Mono16x16()); }},
      {"StretchDIBits, 8 bits, turned over",
       [&](ts::WmfBuilder& w) {
         ts::AddStretchDib(w, 10, 50, 8, -6, 4, 3, ts::PackedDib(4, 3, 8, 0, grey, std::vector<uint8_t>(12, 1), 0));
       }},
      {"StretchDIBits, 24 bits",
       [](ts::WmfBuilder& w) { ts::AddStretchDib(w, 0, 0, 2, 2, 2, 2, ts::PackedDib(2, 2, 24, 0, {}, std::vector<uint8_t>(16, 9), 0)); }},
      {"StretchDIBits, RLE8",
       [&](ts::WmfBuilder& w) {
         ts::AddStretchDib(w, 0, 0, 3, 2, 3, 2, ts::PackedDib(3, 2, 8, 1, palette, {2, 5, 0, 0, 2, 7, 0, 1}, 8));
       }},
      {"StretchDIBits, RLE4",
       [](ts::WmfBuilder& w) {
         std::vector<uint8_t> data = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
         ts::AddStretchDib(w, 0, 0, 5, 2, 5, 2,
                           ts::PackedDib(5, 2, 4, 2, std::vector<uint32_t>(16, 0), data, static_cast<uint32_t>(data.size())));
       }},
      {"SetDIBitsToDevice and DibStretchBlt",
       [](ts::WmfBuilder& w) {
         ts::AddRecord(w, 0x0D33, ts::Concat(ts::Words({0, 16, 0, 0, 0, 16, 16, 20, 30}), Mono16x16()));
         ts::AddRecord(w, 0x0B41, ts::Concat(ts::Words({0x0020, 0x00CC, 16, 16, 0, 0, 32, 32, 0, 0}), Mono16x16()));
       }},
      {"DIB pattern brush",
       [](ts::WmfBuilder& w) {
         ts::AddRecord(w, 0x0142, ts::Concat(ts::Words({5, 0}), ts::PackedDib(8, 8, 1, 0, {0, 0xFFFFFF}, std::vector<uint8_t>(32, 0x55), 0)));
         ++w.objectCount;
         ts::AddSelectObject(w, 0);
       }},
  };
  for (const Fixture& f : fixtures) {
    ts::WmfBuilder wmf;
    f.add(wmf);
    ts::AddWords(wmf, 0x041B, {10, 10, 0, 0});  // libwmf wants something drawn
    std::string errors;
    EXPECT_TRUE(ts::Wmf2SvgAccepts(ts::BuildWmf(wmf), &errors)) << f.name << ": " << errors;
    EXPECT_EQ(Read(wmf), 0) << f.name;
  }
}

TEST_F(WmfBitmaps, SpoolFailuresLeaveNoFile) {
  std::vector<uint8_t> bits(16, 7);
  ts::WmfBuilder wmf;
  ts::AddStretchDib(wmf, 0, 0, 2, 2, 2, 2, ts::PackedDib(2, 2, 24, 0, {}, bits, 0));
  // Turned over: its rows go to the file one by one.
  ts::AddStretchDib(wmf, 0, 2, 2, -2, 2, 2, ts::PackedDib(2, 2, 24, 0, {}, bits, 0));

  // A spool directory that does not exist.
  strncpy(options_.spoolDir, (dir_.path() + "/missing").c_str(), sizeof options_.spoolDir - 1);
  EXPECT_EQ(Read(wmf), ERR_SPOOL_FILE);
  list_.reset();
  strncpy(options_.spoolDir, dir_.path().c_str(), sizeof options_.spoolDir - 1);

  // Every allocation that can fail on the way.
  ts::ExpectEveryBudgetReadsCleanly(ts::BuildWmf(wmf), 80000, 1013,
                                    [&](size_t budget) { EXPECT_EQ(FilesInSpool(), 0u) << budget; });
}

}  // namespace
