// The BMP reader on hand-made files: refused headers, colour counts, bands
// of at most 1.5 MB drawn from the bottom up and halved while memory is
// short, short data, the resolution and the progress steps.
#include <gtest/gtest.h>

#include "raster/bmp/bmp_reader.h"
#include "raster/tests/support/fixtures.h"
#include "raster/tests/support/import_run.h"
#include "testsupport/temp_dir.h"

using namespace rastertest;

namespace {

const RasterFilter& Bmp() { return TestFilter("bmp"); }

class BmpReader : public ::testing::Test {
 protected:
  void TearDown() override {
    StandInSetMemoryLimit(SIZE_MAX);
    StandInSetScreenDpi(96);
  }
};

BmpSpec EightBit(int width, int height) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.tableEntries = 256;
  return spec;
}

TEST_F(BmpReader, RefusedHeaders) {
  struct Case {
    const char* name;
    BmpSpec spec;
    size_t cutTo;      // 0: the whole file
    int patchOffset;   // -1: none
    uint8_t patch;
  };
  auto with = [](auto change) {
    BmpSpec s = EightBit(4, 2);
    change(s);
    return s;
  };
  const Case kCases[] = {
      {"not BM", EightBit(4, 2), 0, 1, 'A'},
      {"file header cut", EightBit(4, 2), 10, -1, 0},
      {"info header cut", EightBit(4, 2), 40, -1, 0},
      {"core header", with([](BmpSpec& s) { s.headerSize = 12; }), 0, -1, 0},
      {"V4 header", with([](BmpSpec& s) { s.headerSize = 108; }), 0, -1, 0},
      {"size 40 only in its low half", with([](BmpSpec& s) { s.headerSize = 0x10028; }), 0, -1, 0},
      {"bit fields", with([](BmpSpec& s) { s.compression = 3; }), 0, -1, 0},
      {"compression 4", with([](BmpSpec& s) { s.compression = 4; }), 0, -1, 0},
      {"300 colours", with([](BmpSpec& s) { s.colourCount = 300; }), 0, -1, 0},
      {"a huge colour count", with([](BmpSpec& s) { s.colourCount = 0x40000001; }), 0, -1, 0},
      {"17 colours of 4 bits", with([](BmpSpec& s) { s.bitCount = 4; s.colourCount = 17; }), 0, -1, 0},
      {"3 colours of 1 bit", with([](BmpSpec& s) { s.bitCount = 1; s.colourCount = 3; }), 0, -1, 0},
      {"16 bits without colours", with([](BmpSpec& s) { s.bitCount = 16; s.tableEntries = 0; }), 0, -1, 0},
      {"32 bits without colours", with([](BmpSpec& s) { s.bitCount = 32; s.tableEntries = 0; }), 0, -1, 0},
      // Bit counts no DIB has, and run-length data of the other depth, are
      // not the format either (not a picture that failed to draw).
      {"7 bits with colours", with([](BmpSpec& s) { s.bitCount = 7; s.colourCount = 2; s.tableEntries = 2; }), 0, -1, 0},
      {"65535 bits with colours", with([](BmpSpec& s) { s.bitCount = 65535; s.colourCount = 2; s.tableEntries = 2; }),
       0, -1, 0},
      {"no bits with a colour", with([](BmpSpec& s) { s.bitCount = 0; s.colourCount = 1; s.tableEntries = 1; }), 0, -1, 0},
      {"RLE8 of 4 bits", with([](BmpSpec& s) { s.bitCount = 4; s.compression = 1; s.tableEntries = 16; }), 0, -1, 0},
      {"RLE4 of 8 bits", with([](BmpSpec& s) { s.compression = 2; }), 0, -1, 0},
      {"no width", with([](BmpSpec& s) { s.width = 0; }), 0, -1, 0},
      {"negative width", with([](BmpSpec& s) { s.width = -4; }), 0, -1, 0},
      {"width past 16 bits", with([](BmpSpec& s) { s.width = 40000; }), 0, -1, 0},
      {"height past 16 bits", with([](BmpSpec& s) { s.height = 40000; }), 0, -1, 0},
      {"colour table cut", EightBit(4, 2), 54 + 100, -1, 0},
      {"data offset past the end", with([](BmpSpec& s) { s.dataOffset = 100000; }), 0, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = BmpFile(c.spec, std::vector<uint8_t>(8, 1));
    if (c.cutTo != 0) file.resize(c.cutTo);
    if (c.patchOffset >= 0) file[c.patchOffset] = c.patch;
    const ImportRun run = RunImportOfBytes(Bmp(), file);
    EXPECT_EQ(run.code, GFX_ERR_FILE);
    EXPECT_EQ(run.handle, 0u);
    EXPECT_EQ(run.liveMetafilesAfter, 0);
  }
}

// No lines, or top-down lines: no band is made, as for a picture too big
// for memory.
TEST_F(BmpReader, PicturesOfNoLinesOrTopDownAreOutOfMemory) {
  for (int height : {0, -2, -32768}) {
    SCOPED_TRACE(height);
    const ImportRun run = RunImportOfBytes(Bmp(), BmpFile(EightBit(4, height), std::vector<uint8_t>(8, 1)));
    EXPECT_EQ(run.code, GFX_ERR_MEMORY);
    EXPECT_EQ(run.handle, 0u);
    EXPECT_EQ(run.liveMetafilesAfter, 0);
  }
}

TEST_F(BmpReader, ColourCountsFollowTheBitCountOrTheHeader) {
  struct Case {
    uint16_t bits;
    uint32_t colourCount;
    size_t entries;
  } const kCases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {24, 0, 0}, {8, 5, 5}, {24, 7, 7}, {16, 2, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = c.bits;
    spec.colourCount = c.colourCount;
    spec.tableEntries = static_cast<uint32_t>(c.entries);
    const ImportRun run = RunImportOfBytes(Bmp(), BmpFile(spec, std::vector<uint8_t>(2 * DibStride(c.bits, 4), 1)));
    MetafileRecords records;
    std::string why;
    ASSERT_EQ(run.code, 0);
    ASSERT_TRUE(ParseMetafile(run.metafile, &records, &why)) << why;
    ASSERT_EQ(records.dibs.size(), 1u);
    EXPECT_EQ(records.dibs[0].header.biClrUsed, c.entries);
    EXPECT_EQ(records.dibs[0].colours.size(), c.entries == 0 && c.bits <= 8 ? 1u << c.bits : c.entries);
    if (c.entries > 1) {
      EXPECT_EQ(records.dibs[0].colours[1].rgbRed, 3);
    }
  }
}

// 600 x 1000 at 24 bits: 1.8 MB in bands of 873 and 127 lines, the first
// at the bottom. Line y (from the top) is coloured (y % 256, y / 256, 7).
std::vector<uint8_t> TallFile() {
  BmpSpec spec;
  spec.width = 600;
  spec.height = 1000;
  spec.bitCount = 24;
  const uint32_t stride = DibStride(24, 600);
  std::vector<uint8_t> data(static_cast<size_t>(stride) * 1000);
  for (int row = 0; row < 1000; ++row) {
    const int y = 999 - row;  // the file holds the bottom line first
    for (int x = 0; x < 600; ++x) {
      uint8_t* p = &data[static_cast<size_t>(row) * stride + 3 * x];
      p[0] = 7;
      p[1] = static_cast<uint8_t>(y / 256);
      p[2] = static_cast<uint8_t>(y % 256);
    }
  }
  return BmpFile(spec, data);
}

void ExpectTallPicture(const ImportRun& run, MetafileRecords* records) {
  Picture picture;
  ASSERT_TRUE(PictureOf(run, records, &picture));
  ASSERT_EQ(run.bottom, 1000);
  int lines = 0;
  for (const DibRecord& dib : records->dibs) {
    lines += dib.header.biHeight;
    EXPECT_LE(dib.bits.size(), kBmpMaxBandBytes);
  }
  EXPECT_EQ(lines, 1000);
  for (int y = 0; y < 1000; ++y) {
    const uint8_t* p = &picture.rgb.rgb[3 * (static_cast<size_t>(y) * 600 + 599)];
    ASSERT_EQ(p[0], y % 256) << y;
    ASSERT_EQ(p[1], y / 256) << y;
    ASSERT_EQ(p[2], 7) << y;
  }
}

TEST_F(BmpReader, TallPicturesDrawInBandsFromTheBottomUp) {
  const ImportRun run = RunImportOfBytes(Bmp(), TallFile());
  MetafileRecords records;
  ExpectTallPicture(run, &records);
  ASSERT_EQ(records.dibs.size(), 2u);
  EXPECT_EQ(records.dibs[0].yDest, 127);
  EXPECT_EQ(records.dibs[0].header.biHeight, 873);
  EXPECT_EQ(records.dibs[1].yDest, 0);
  EXPECT_EQ(records.dibs[1].header.biHeight, 127);
  EXPECT_EQ(run.steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 85, 97, 99, 99, 101}));
}

TEST_F(BmpReader, BandsHalveWhileMemoryIsShort) {
  // While the band is made (between steps 6 and 7) there is room for 218
  // lines (and the metafile's first records) but not for 873 or 436.
  ImportOptions options;
  options.onStep = [](int step) {
    if (step == 6) StandInSetMemoryLimit(StandInMemoryInUse() + 218 * DibStride(24, 600) + 8192);
    if (step == 7) StandInSetMemoryLimit(SIZE_MAX);
  };
  const ImportRun run = RunImportOfBytes(Bmp(), TallFile(), options);
  MetafileRecords records;
  ExpectTallPicture(run, &records);
  EXPECT_EQ(records.dibs.size(), 5u);
  EXPECT_EQ(records.dibs[0].header.biHeight, 218);
  EXPECT_EQ(records.dibs[0].yDest, 1000 - 218);
}

// Uncompressed pixels are all in the file from where they are read (the
// data offset, or right after the colour table when it is 0): a file that
// ends before them cannot hold the picture, and is refused before the
// picture's memory is asked for (the memory here is too short for it).
TEST_F(BmpReader, UncompressedDataCutShortIsNotTheFormat) {
  struct Case {
    const char* name;
    BmpSpec spec;
    size_t dataBytes;
    int code;
  };
  auto with = [](BmpSpec s, auto change) {
    change(s);
    return s;
  };
  const Case kCases[] = {
      {"whole", EightBit(4, 4), 16, 0},
      {"a byte short", EightBit(4, 4), 15, GFX_ERR_FILE},
      {"half the lines", EightBit(4, 4), 8, GFX_ERR_FILE},
      {"no pixel data", EightBit(4, 4), 0, GFX_ERR_FILE},
      {"whole after the table, offset 0", with(EightBit(4, 4), [](BmpSpec& s) { s.dataOffset = 0; }), 16, 0},
      {"a byte short, offset 0", with(EightBit(4, 4), [](BmpSpec& s) { s.dataOffset = 0; }), 15, GFX_ERR_FILE},
      // 1.3 KB declaring 20,000 x 20,000 at 8 bits.
      {"400 MB declared", EightBit(20000, 20000), 250, GFX_ERR_FILE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t before = StandInMemoryInUse();
    StandInSetMemoryLimit(before + (64u << 10));
    const ImportRun run = RunImportOfBytes(Bmp(), BmpFile(c.spec, std::vector<uint8_t>(c.dataBytes, 9)));
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.memoryAfter, before);
    if (c.code != 0) {
      EXPECT_EQ(run.steps, (std::vector<int>{0, 1, 2, 101}));
    }
  }
}

// Run-length data is as long as its file: data that ends early draws what
// it holds, and no data at all (a data size of 0) still imports.
TEST_F(BmpReader, RunLengthDataEndingEarlyStillImports) {
  BmpSpec spec = EightBit(4, 4);
  spec.compression = 1;  // RLE8
  // The bottom line: 4 pixels of colour 9; then the data ends, with no
  // end-of-line or end-of-bitmap mark.
  const ImportRun cut = RunImportOfBytes(Bmp(), BmpFile(spec, {4, 9}));
  MetafileRecords records;
  std::string why;
  ASSERT_EQ(cut.code, 0);
  ASSERT_TRUE(ParseMetafile(cut.metafile, &records, &why)) << why;
  ASSERT_EQ(records.dibs.size(), 1u);
  EXPECT_EQ(records.dibs[0].header.biSizeImage, 2u);
  EXPECT_EQ(records.dibs[0].bits, (std::vector<uint8_t>{4, 9}));
  const ImportRun none = RunImportOfBytes(Bmp(), BmpFile(spec, {}));
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 99, 99, 99, 101}));
}

// The pixel data starts at the data offset, wherever that is: bytes
// between the colour table and it are not pixels.
TEST_F(BmpReader, PixelsStartAtTheDataOffset) {
  BmpSpec spec = EightBit(4, 2);
  spec.dataOffset = 54 + 1024 + 6;
  std::vector<uint8_t> data = {200, 201, 202, 203, 204, 205};  // the gap
  Append(&data, {1, 2, 3, 4, 5, 6, 7, 8});
  const ImportRun run = RunImportOfBytes(Bmp(), BmpFile(spec, data));
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  // The file holds the bottom line first.
  EXPECT_EQ(picture.index, (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST_F(BmpReader, ResolutionFromTheHeaderOrTheScreen) {
  StandInSetScreenDpi(120);
  const struct {
    int32_t pelsPerMeter;
    int unitsPerInch;
  } kCases[] = {{3780, 96}, {11811, 299}, {0, 120}, {10, 120}};
  for (const auto& c : kCases) {
    BmpSpec spec = EightBit(2, 1);
    spec.xPelsPerMeter = c.pelsPerMeter;
    spec.yPelsPerMeter = 5906;  // 150 dots per inch across: only the horizontal counts
    EXPECT_EQ(RunImportOfBytes(Bmp(), BmpFile(spec, {1, 2, 0, 0})).unitsPerInch, c.unitsPerInch) << c.pelsPerMeter;
  }
}

TEST_F(BmpReader, ReadInChunksStopsAtTheFirstShortPiece) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("f"), std::vector<uint8_t>(40000, 5)));
  HFILE handle = _lopen(dir.File("f").c_str(), OF_READ);
  std::vector<uint8_t> buffer(50000, 0);
  EXPECT_EQ(ReadInChunks(handle, buffer.data(), 50000), 40000);
  EXPECT_EQ(buffer[39999], 5);
  EXPECT_EQ(buffer[40000], 0);
  EXPECT_EQ(ReadInChunks(handle, buffer.data(), 10), 0);
  _lclose(handle);
  EXPECT_EQ(ReadInChunks(handle, buffer.data(), 10), -1);
}

TEST_F(BmpReader, RunningOutOfMemoryAnywhereFailsCleanly) {
  const std::vector<uint8_t> file = BmpFile(EightBit(300, 200), std::vector<uint8_t>(300 * 200, 3));
  bool succeeded = false;
  for (size_t extra = 0; extra < 4000000 && !succeeded; extra += 4096) {
    const size_t before = StandInMemoryInUse();
    StandInSetMemoryLimit(before + extra);
    const ImportRun run = RunImportOfBytes(Bmp(), file);
    StandInSetMemoryLimit(SIZE_MAX);
    ASSERT_TRUE(run.code == 0 || run.code == GFX_ERR_MEMORY || run.code == GFX_ERR_INIT) << run.code;
    EXPECT_EQ(run.liveMetafilesAfter, 0);
    EXPECT_EQ(run.memoryAfter, before) << extra;
    succeeded = run.code == 0;
  }
  EXPECT_TRUE(succeeded);
}

}  // namespace
