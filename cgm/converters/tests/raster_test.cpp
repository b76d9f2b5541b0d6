// Pixel maps and bitmaps: every cell written as its direct colour, rows
// packed to whole words, colour tables, and images without rows.
#include "cgm/converters/tests/converter_fixture.h"

namespace {

using namespace cgmtest;
using namespace drawhost;

using CgmRaster = ConverterTest;

// The cells of a CELL ARRAY as rows of red, green and blue.
struct Cells {
  int nx = 0, ny = 0, precision = 0;
  std::vector<std::vector<uint8_t>> rows;
};

Cells ReadCells(const CgmElement& e) {
  Cells cells;
  cells.nx = e.Int(6);
  cells.ny = e.Int(7);
  cells.precision = e.Int(8);
  const size_t rowBytes = (3 * cells.nx + 1) / 2 * 2;
  for (int y = 0; y < cells.ny; ++y) {
    const size_t at = 20 + y * rowBytes;
    cells.rows.emplace_back(e.parameters.begin() + at, e.parameters.begin() + at + 3 * cells.nx);
  }
  EXPECT_EQ(e.parameters.size(), 20 + cells.ny * rowBytes);
  return cells;
}

std::vector<uint8_t> Rgb(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST_F(CgmRaster, IndexedPixelsGoThroughTheirTable) {
  // 3 by 2, one bit a pixel, rows of 2 bytes: 101 / 010.
  const Bytes rows = {0xA0, 0x00, 0x40, 0x00};
  DrawingObject pixmap = MakeObject(OBJ_PIXMAP, 10, 10, 40, 30,
                                    PixmapData(3, 2, 0, 1, {Rgb8(255, 255, 0), Rgb8(0, 0, 128)}, rows));
  const auto body = Run({pixmap});
  EXPECT_EQ(Codes(body), Sequence({kColourTable, kCellArray}));
  EXPECT_EQ(Ints(body[0]), std::vector<int>({0, 255, 255, 0, 0, 0, 128}));
  const Cells cells = ReadCells(body[1]);
  EXPECT_EQ(cells.nx, 3);
  EXPECT_EQ(cells.ny, 2);
  EXPECT_EQ(cells.precision, 8);
  EXPECT_EQ(cells.rows[0], Rgb({0, 0, 128, 255, 255, 0, 0, 0, 128}));
  EXPECT_EQ(cells.rows[1], Rgb({255, 255, 0, 0, 0, 128, 255, 255, 0}));
  // Corners: P at the top-left, Q at the bottom-right, in CGM's upward y.
  const std::vector<int> values = Ints(body[1]);
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 6), std::vector<int>({10, 190, 40, 170, 40, 190}));
}

TEST_F(CgmRaster, AShortTableLeavesTheMissingEntriesBlack) {
  // Two bits a pixel, four pixels 0 1 2 3, two colours given.
  const Bytes rows = {0x1B, 0x00};
  const auto body = Run({MakeObject(OBJ_PIXMAP, 0, 0, 4, 1,
                                    PixmapData(4, 1, 0, 2, {Rgb8(255, 0, 0), Rgb8(0, 255, 0)}, rows))});
  EXPECT_EQ(Ints(body[0]).size(), 1u + 4 * 3);
  EXPECT_EQ(ReadCells(body[1]).rows[0], Rgb({255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CgmRaster, DirectPixelsAreDecodedWithoutATable) {
  struct Case {
    const char* name;
    int16_t type, size;
    Bytes rows;
    std::vector<uint8_t> first;
  } cases[] = {
      {"32 bits: x, red, green, blue", 16, 32, {0, 10, 20, 30, 0, 40, 50, 60}, Rgb({10, 20, 30, 40, 50, 60})},
      {"16 bits: 5 bits a component", 16, 16, {0x7C, 0x00, 0x00, 0x1F}, Rgb({255, 0, 0, 0, 0, 255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({MakeObject(OBJ_PIXMAP, 0, 0, 2, 1, PixmapData(2, 1, c.type, c.size, {}, c.rows))});
    EXPECT_EQ(Codes(body), Sequence({kCellArray}));
    EXPECT_EQ(ReadCells(body[0]).rows[0], c.first);
  }
}

TEST_F(CgmRaster, BitmapsUseThePenAndTheFill) {
  const Bytes rows = {0x80, 0x00, 0x40, 0x00};  // 2 by 2: set at (0,0) and (1,1)
  DrawingObject plain = MakeObject(OBJ_BITMAP, 0, 0, 2, 2, BitmapData(2, 2, 2, rows));
  DrawingObject coloured = plain;
  AddAttribute(&coloured, ATTR_PEN_PATTERN, PenRecord(1, Rgb8(255, 0, 0)));
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  AddAttribute(&coloured, ATTR_FILL_PATTERN, FillRecord(1, Rgb8(0, 0, 255), solid));
  const auto body = Run({plain, coloured});
  ASSERT_EQ(Codes(body), Sequence({kColourTable, kCellArray, kColourTable, kCellArray}));
  const Cells white = ReadCells(body[1]);
  EXPECT_EQ(white.rows[0], Rgb({0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(white.rows[1], Rgb({255, 255, 255, 0, 0, 0}));
  const Cells blue = ReadCells(body[3]);
  EXPECT_EQ(blue.rows[0], Rgb({255, 0, 0, 0, 0, 255}));
  EXPECT_EQ(Ints(body[2]), std::vector<int>({0, 0, 0, 255, 255, 0, 0}));
}

// An image over one partition is written as bands of whole rows, each a
// CELL ARRAY of one partition (LibreOffice loses a partitioned element and
// all that follows it), the bands stacked over the image's bounds.
TEST_F(CgmRaster, TallBitmapIsWrittenInBandsOfWholeRows) {
  Bytes rows(3000 * 14);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i % 14 == 0 ? 0x80 : 0);
  const auto body = Run({MakeObject(OBJ_BITMAP, 0, 0, 112, 3000, BitmapData(14, 112, 3000, rows))}, 3000);
  ASSERT_EQ(body.size(), 32u);
  EXPECT_EQ(Codes(body)[0], Sequence({kColourTable})[0]);
  // 112 cells of 3 bytes: 336-byte rows, 97 to a band of at most 32767 bytes.
  int rowsSeen = 0, bandTop = 3000;
  for (size_t k = 1; k < body.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(Is(body[k], kCellArray));
    EXPECT_EQ(body[k].partitions, 1);
    const Cells cells = ReadCells(body[k]);
    EXPECT_EQ(cells.ny, k + 1 < body.size() ? 97 : 3000 - 30 * 97);
    // P (left, top), Q (right, bottom), R (right, top): each band starts
    // where the one above it ended.
    EXPECT_EQ(body[k].Int(0), 0);
    EXPECT_EQ(body[k].Int(1), bandTop);
    EXPECT_EQ(body[k].Int(2), 112);
    EXPECT_EQ(body[k].Int(3), 3000 - (rowsSeen + cells.ny));
    bandTop = body[k].Int(3);
    rowsSeen += cells.ny;
    EXPECT_EQ(cells.rows.back()[0], 0);    // the first pixel of every row is set: pen black
    EXPECT_EQ(cells.rows.back()[3], 255);  // the next is clear: white
  }
  EXPECT_EQ(rowsSeen, 3000);
}

TEST_F(CgmRaster, ImagesWithoutRowsOrWithShortDataWriteSafely) {
  // Claims 64 bytes of rows where 4 are present: the rows are one byte,
  // one pixel, wide.
  Bytes shortData = PixmapData(4, 4, 0, 8, {Rgb8(9, 9, 9)}, Bytes(4, 0));
  shortData[50] = 64;
  const auto body = Run({MakeObject(OBJ_PIXMAP, 0, 0, 4, 0, PixmapData(4, 0, 0, 8, {Rgb8(1, 2, 3)}, {})),
                         MakeObject(OBJ_BITMAP, 0, 0, 8, 0, BitmapData(2, 8, 0, {})),
                         MakeObject(OBJ_PIXMAP, 0, 0, 4, 4, shortData),
                         MakeObject(OBJ_PIXMAP, 0, 0, 4, 4, {}, false),
                         // A bitmap of 30000 rows of which the record holds 2.
                         MakeObject(OBJ_BITMAP, 0, 0, 16, 30000, BitmapData(2, 16, 30000, Bytes(4, 0xFF)))});
  EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0, 0, 0, 0, 0}));
  ASSERT_EQ(Codes(body), Sequence({kColourTable, kCellArray, kColourTable, kCellArray}));
  EXPECT_EQ(ReadCells(body[3]).ny, 2);
  const Cells cells = ReadCells(body[1]);
  EXPECT_EQ(cells.nx, 1);
  EXPECT_EQ(cells.ny, 4);
  EXPECT_EQ(cells.rows[3], Rgb({9, 9, 9}));
}

// A pixel size that says nothing of how wide a pixel is cannot bound the
// image's width by its data: 100 bytes must not become 100 rows of
// thousands of cells.
TEST_F(CgmRaster, PixelMapsWithoutAPixelSizeWriteNoCells) {
  struct Case {
    const char* name;
    int16_t pixelSize;
  } cases[] = {{"size 0", 0}, {"size 33", 33}, {"negative size", -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = Run({MakeObject(OBJ_PIXMAP, 0, 0, 100, 100,
                                      PixmapData(20000, 100, 0, c.pixelSize, {}, Bytes(100, 0x55)))});
    EXPECT_EQ(run().objectStatuses, std::vector<int16_t>({0}));
    EXPECT_TRUE(All(body, kCellArray).empty());
  }
}

}  // namespace
