// The PCX reader on hand-made files: header checks, palettes, the
// run-length decoder at the edges of its buffer and lines, bands, the
// resolution, and the planar packing.
#include <gtest/gtest.h>

#include <algorithm>

#include "raster/pcx/pcx_reader.h"
#include "raster/tests/support/fixtures.h"
#include "raster/tests/support/import_run.h"

using namespace rastertest;

namespace {

const RasterFilter& Pcx() { return TestFilter("pcx"); }

// An 8-bit, one-plane file of the given lines (bytes below 0xC0 are
// written as themselves).
std::vector<uint8_t> EightBitFile(int width, int height, uint8_t version, const std::vector<uint8_t>& pixels) {
  PcxSpec spec;
  spec.version = version;
  spec.xMax = static_cast<int16_t>(width - 1);
  spec.yMax = static_cast<int16_t>(height - 1);
  spec.bytesPerLine = static_cast<int16_t>(width);
  std::vector<uint8_t> file = PcxHeader(spec);
  Append(&file, PcxLiteral(pixels));
  return file;
}

std::vector<uint8_t> Ramp(size_t count, int modulo) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 % modulo);
  return bytes;
}

// One encoded line of 1-bit planes: pixel x's value spread over the planes,
// plane k holding bit k, bit 7 of each byte the first pixel.
std::vector<uint8_t> PlanarLine(const std::vector<int>& pixels, int planes, int bytesPerLine) {
  std::vector<uint8_t> line(static_cast<size_t>(planes) * bytesPerLine, 0);
  for (size_t x = 0; x < pixels.size(); ++x)
    for (int k = 0; k < planes; ++k)
      if ((pixels[x] >> k) & 1) line[k * bytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return PcxLiteral(line);
}

TEST(PcxHeader, RefusedLayoutsAndExtents) {
  struct Case {
    const char* name;
    PcxSpec spec;
    size_t fileBytes;  // 0: header and some data
  };
  auto spec = [](auto change) {
    PcxSpec s;
    s.xMax = 9;
    s.yMax = 9;
    s.bytesPerLine = 10;
    change(s);
    return s;
  };
  const Case kCases[] = {
      {"manufacturer 11", spec([](PcxSpec& s) { s.manufacturer = 11; }), 0},
      {"version 0", spec([](PcxSpec& s) { s.version = 0; }), 0},
      {"no planes", spec([](PcxSpec& s) { s.planes = 0; }), 0},
      {"one plane of 2 bits", spec([](PcxSpec& s) { s.bitsPerPlane = 2; s.bytesPerLine = 4; }), 0},
      {"one plane of 3 bits", spec([](PcxSpec& s) { s.bitsPerPlane = 3; }), 0},
      {"four planes of 8 bits", spec([](PcxSpec& s) { s.planes = 4; }), 0},
      {"three planes of 4 bits", spec([](PcxSpec& s) { s.planes = 3; s.bitsPerPlane = 4; s.bytesPerLine = 5; }), 0},
      {"inverted x", spec([](PcxSpec& s) { s.xMin = 10; s.xMax = 5; }), 0},
      {"inverted y", spec([](PcxSpec& s) { s.yMin = 10; s.yMax = 5; }), 0},
      {"span wraps 16 bits", spec([](PcxSpec& s) { s.xMin = -30000; s.xMax = 30000; s.bytesPerLine = 30000; }), 0},
      {"bytesPerLine short of the width", spec([](PcxSpec& s) { s.bytesPerLine = 9; }), 0},
      {"negative bytesPerLine", spec([](PcxSpec& s) { s.bytesPerLine = -2; }), 0},
      // Only a red, a green and a blue plane of 8 bits are true colour.
      {"24 planes of 1 bit", spec([](PcxSpec& s) { s.planes = 24; s.bitsPerPlane = 1; s.bytesPerLine = 2; }), 0},
      {"8 planes of 3 bits", spec([](PcxSpec& s) { s.planes = 8; s.bitsPerPlane = 3; s.bytesPerLine = 4; }), 0},
      {"6 planes of 4 bits", spec([](PcxSpec& s) { s.planes = 6; s.bitsPerPlane = 4; s.bytesPerLine = 5; }), 0},
      {"4 planes of 6 bits", spec([](PcxSpec& s) { s.planes = 4; s.bitsPerPlane = 6; s.bytesPerLine = 8; }), 0},
      {"doubled height past 16 bits",
       spec([](PcxSpec& s) { s.planes = 2; s.bitsPerPlane = 1; s.yMax = 19999; s.bytesPerLine = 2; }), 0},
      {"header cut short", spec([](PcxSpec&) {}), 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = PcxHeader(c.spec);
    Append(&file, std::vector<uint8_t>(200, 1));
    if (c.fileBytes != 0) file.resize(c.fileBytes);
    const ImportRun run = RunImportOfBytes(Pcx(), file);
    EXPECT_EQ(run.code, GFX_ERR_FILE);
    EXPECT_EQ(run.handle, 0u);
    EXPECT_EQ(run.liveMetafilesAfter, 0);
  }
}

// Two bytes of data give at most 63 decoded bytes: a header whose lines
// need more than its data can give is refused after the header, before the
// picture's memory is asked for (the memory here is too short for it) and
// before any line is decoded (no step past 2).
TEST(PcxBound, HeadersTheirDataCannotFillAreRefusedAtOnce) {
  struct Case {
    const char* name;
    PcxSpec spec;
    size_t dataBytes;
  };
  auto spec = [](int width, int height, uint8_t planes, uint8_t bits, int bytesPerLine) {
    PcxSpec s;
    s.xMax = static_cast<int16_t>(width - 1);
    s.yMax = static_cast<int16_t>(height - 1);
    s.planes = planes;
    s.bitsPerPlane = bits;
    s.bytesPerLine = static_cast<int16_t>(bytesPerLine);
    return s;
  };
  const Case kCases[] = {
      // 328 bytes declaring 32,767 x 32,767 at 8 bits.
      {"largest 8-bit picture", spec(32767, 32767, 1, 8, 32767), 200},
      {"largest true-colour picture", spec(32767, 32767, 3, 8, 32767), 4000},
      // A few pixels, but lines of 26,985 bytes a plane to decode.
      {"long padded lines", spec(8, 26887, 4, 1, 26985), 0},
      {"2 planes count both", spec(504, 100, 2, 1, 63), 399},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = PcxHeader(c.spec);
    for (size_t i = 0; i < c.dataBytes / 2; ++i) Append(&file, {0xFF, 0x00});
    if (c.dataBytes % 2 != 0) file.push_back(0x00);
    const size_t before = StandInMemoryInUse();
    StandInSetMemoryLimit(before + (64u << 10));
    const ImportRun run = RunImportOfBytes(Pcx(), file);
    StandInSetMemoryLimit(SIZE_MAX);
    EXPECT_EQ(run.code, GFX_ERR_FILE);
    EXPECT_EQ(run.steps, (std::vector<int>{0, 1, 2, 101}));
    EXPECT_EQ(run.memoryAfter, before);
  }
}

// A file at the bound is whole: 2 planes of 63 bytes a line, each plane's
// part one run of 63 black bytes, 4 bytes for each of the header's lines.
TEST(PcxBound, TwoPlaneFileAtTheBoundImports) {
  PcxSpec spec;
  spec.version = 2;
  spec.bitsPerPlane = 1;
  spec.planes = 2;
  spec.xMax = 503;
  spec.yMax = 99;
  spec.bytesPerLine = 63;
  std::vector<uint8_t> file = PcxHeader(spec);
  for (int i = 0; i < 200; ++i) Append(&file, {0xFF, 0x00});
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(run.bottom, 200);
  EXPECT_EQ(std::count(picture.index.begin(), picture.index.end(), 0), 504 * 200);
}

TEST(PcxProgress, OneStepForEachNewPercentOfLinesDone) {
  struct Case {
    const char* name;
    PcxSpec spec;
    std::vector<int> lineSteps;  // between steps 5 and 100
  };
  auto spec = [](int height, uint8_t planes, uint8_t bits, int bytesPerLine) {
    PcxSpec s;
    s.xMax = 7;
    s.yMax = static_cast<int16_t>(height - 1);
    s.planes = planes;
    s.bitsPerPlane = bits;
    s.bytesPerLine = static_cast<int16_t>(bytesPerLine);
    return s;
  };
  std::vector<int> everyPercent;
  for (int step = 6; step <= 99; ++step) everyPercent.push_back(step);
  const Case kCases[] = {
      // One line: the count before it is 0, so no step.
      {"one line", spec(1, 1, 8, 8), {}},
      {"ten lines", spec(10, 1, 8, 8), {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      // The 2-plane layout counts its doubled lines.
      {"five lines of 2 planes", spec(5, 2, 1, 1), {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      // Two bands (30 lines and 1): the count runs on over both.
      {"31 lines of 3 planes", spec(31, 3, 1, 1),
       {7, 10, 13, 16, 20, 23, 26, 29, 32, 36, 39, 42, 45, 48, 52, 55, 58, 61, 64, 68, 71, 74, 77, 80, 84, 87, 90,
        93, 96}},
      {"1000 true-colour lines", spec(1000, 3, 8, 8), everyPercent},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = PcxHeader(c.spec);
    const size_t lineBytes = static_cast<size_t>(c.spec.planes) * c.spec.bytesPerLine;
    Append(&file, PcxLiteral(std::vector<uint8_t>(lineBytes * (c.spec.yMax + 1), 1)));
    const ImportRun run = RunImportOfBytes(Pcx(), file);
    ASSERT_EQ(run.code, 0);
    std::vector<int> expected = {0, 1, 2, 3, 4, 5};
    expected.insert(expected.end(), c.lineSteps.begin(), c.lineSteps.end());
    expected.insert(expected.end(), {100, 101});
    EXPECT_EQ(run.steps, expected);
  }
}

TEST(PcxPalette, TailPaletteHeaderPaletteAndNothingBeyond) {
  const std::vector<uint8_t> pixels = {0, 1, 15, 16, 200, 255};
  // Version 5 with the tail marker: all 256 colours from the tail.
  std::vector<uint8_t> withTail = EightBitFile(6, 1, 5, pixels);
  Append(&withTail, PcxTail());
  // Without the marker (and in a version that has no tail) the header's 16
  // colours come first and the others are black; nothing past the header
  // is read.
  std::vector<uint8_t> badMarker = EightBitFile(6, 1, 5, pixels);
  Append(&badMarker, PcxTail(11));
  std::vector<uint8_t> headerOnly = EightBitFile(6, 1, 2, pixels);
  for (std::vector<uint8_t>* file : {&badMarker, &headerOnly})
    for (int i = 0; i < 48; ++i) (*file)[16 + i] = static_cast<uint8_t>(100 + i);
  // A version-5 file too short to hold a tail still imports.
  const std::vector<uint8_t> shortFile = EightBitFile(6, 1, 5, pixels);

  struct Case {
    const char* name;
    const std::vector<uint8_t>* file;
    bool tail;
  } const kCases[] = {{"tail", &withTail, true}, {"bad marker", &badMarker, false},
                      {"version 2", &headerOnly, false}, {"short file", &shortFile, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ImportRun run = RunImportOfBytes(Pcx(), *c.file);
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    ASSERT_EQ(records.dibs.size(), 1u);
    ASSERT_EQ(records.dibs[0].colours.size(), 256u);
    for (size_t x = 0; x < pixels.size(); ++x) {
      const int index = pixels[x];
      EXPECT_EQ(picture.index[x], index);
      uint8_t r = 0, g = 0, b = 0;
      if (c.tail) {
        r = static_cast<uint8_t>(index), g = static_cast<uint8_t>(255 - index), b = static_cast<uint8_t>(index / 2);
      } else if (index < 16) {
        const uint8_t* p = &(*c.file)[16 + 3 * index];
        r = p[0], g = p[1], b = p[2];
      }
      EXPECT_EQ(picture.rgb.rgb[3 * x], r) << index;
      EXPECT_EQ(picture.rgb.rgb[3 * x + 1], g) << index;
      EXPECT_EQ(picture.rgb.rgb[3 * x + 2], b) << index;
    }
  }
}

TEST(PcxDecoder, TruncatedDataReadsAsFFWithoutStaleBytes) {
  // 200 x 100 literal bytes: more than one 16 KB buffer. Cut 50 bytes into
  // the second buffer: the rest of that refill must not repeat the first.
  const int width = 200, height = 100;
  const std::vector<uint8_t> pixels = Ramp(static_cast<size_t>(width) * height, 150);
  std::vector<uint8_t> file = EightBitFile(width, height, 2, pixels);
  const size_t kept = 128 + 16384 + 50;
  file.resize(kept);
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int expected = i < kept - 128 ? pixels[i] : 0xFF;
    ASSERT_EQ(picture.index[i], expected) << "pixel " << i;
  }
}

TEST(PcxDecoder, RunsOfZeroAndRunsCutAtTheLineEnd) {
  PcxSpec spec;
  spec.version = 2;
  spec.xMax = 3;
  spec.yMax = 1;
  spec.bytesPerLine = 4;
  std::vector<uint8_t> file = PcxHeader(spec);
  // Line 0: 1, a run of none (its value 9 consumed), 2, then a run of 5
  // sevens cut after two. Line 1 starts at the next byte.
  Append(&file, {1, 0xC0, 9, 2, 0xC5, 7, 3, 4, 5, 6});
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(picture.index, (std::vector<int>{1, 2, 7, 7, 3, 4, 5, 6}));
}

TEST(PcxLayout, PaddedLinesWiderThanTheBandStayInTheirSlots) {
  // 5 pixels a line, 12 bytes a plane line: the padding must not reach the
  // next line's slot.
  PcxSpec spec;
  spec.version = 2;
  spec.xMax = 4;
  spec.yMax = 2;
  spec.bytesPerLine = 12;
  std::vector<uint8_t> file = PcxHeader(spec);
  for (int y = 0; y < 3; ++y) {
    std::vector<uint8_t> line(12, 0x99);
    for (int x = 0; x < 5; ++x) line[x] = static_cast<uint8_t>(10 * y + x);
    Append(&file, PcxLiteral(line));
  }
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(picture.index, (std::vector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));
}

TEST(PcxLayout, ThreePlanesDrawInABandOfWholePlaneGroupsAndTheRest) {
  // Height 7 with 3 planes: a band of 6 lines, then one of 1. Version 5
  // with 3 planes of 1 bit takes the 8-entry default table whatever its
  // header palette holds.
  PcxSpec spec;
  spec.version = 5;
  spec.palette = std::vector<uint8_t>(48, 77);
  spec.bitsPerPlane = 1;
  spec.planes = 3;
  spec.xMax = 7;
  spec.yMax = 6;
  spec.bytesPerLine = 1;
  std::vector<uint8_t> file = PcxHeader(spec);
  // Line y: pixel x has colour (x + y) % 8.
  for (int y = 0; y < 7; ++y) {
    std::vector<int> pixels;
    for (int x = 0; x < 8; ++x) pixels.push_back((x + y) % 8);
    Append(&file, PlanarLine(pixels, 3, 1));
  }
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  ASSERT_EQ(records.dibs.size(), 2u);
  EXPECT_EQ(records.dibs[0].yDest, 0);
  EXPECT_EQ(records.dibs[0].header.biHeight, 6);
  EXPECT_EQ(records.dibs[1].yDest, 6);
  EXPECT_EQ(records.dibs[1].header.biHeight, 1);
  for (const DibRecord& dib : records.dibs) {
    EXPECT_EQ(dib.header.biBitCount, 4);
    EXPECT_EQ(dib.colours.size(), 8u);  // the 8-entry default table
  }
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.index[y * 8 + x], (x + y) % 8) << x << "," << y;
  EXPECT_EQ(run.bottom, 7);
}

TEST(PcxLayout, VersionThreeFourPlanesTakeTheSixteenColourDefaultTable) {
  PcxSpec spec;
  spec.version = 3;
  spec.bitsPerPlane = 1;
  spec.planes = 4;
  spec.xMax = 15;
  spec.yMax = 0;
  spec.bytesPerLine = 2;
  std::vector<uint8_t> file = PcxHeader(spec);
  Append(&file, PlanarLine({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4, 2));
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  const uint8_t kReds[16] = {0, 0, 0, 0, 128, 128, 128, 128, 192, 0, 0, 0, 255, 255, 255, 255};
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(picture.index[x], x);
    EXPECT_EQ(picture.rgb.rgb[3 * x], kReds[x]) << x;
  }
}

TEST(PcxLayout, TrueColourOfAnyVersionKeepsItsColours) {
  PcxSpec spec;
  spec.version = 3;
  spec.planes = 3;
  spec.xMax = 2;
  spec.yMax = 0;
  spec.bytesPerLine = 4;
  std::vector<uint8_t> file = PcxHeader(spec);
  Append(&file, PcxLiteral({10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0}));
  const ImportRun run = RunImportOfBytes(Pcx(), file);
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(picture.rgb.rgb, (std::vector<uint8_t>{10, 40, 70, 20, 50, 80, 30, 60, 90}));
  EXPECT_EQ(records.dibs[0].header.biBitCount, 24);
  // No colour table, as in 24-bit BMP files: the bits follow the header.
  EXPECT_EQ(records.dibs[0].header.biClrUsed, 0u);
  EXPECT_TRUE(records.dibs[0].colours.empty());
}

TEST(PcxResolution, HeaderOrTheScreens) {
  const std::vector<uint8_t> file = EightBitFile(2, 2, 5, {1, 2, 3, 4});
  StandInSetScreenDpi(120);
  EXPECT_EQ(RunImportOfBytes(Pcx(), file).unitsPerInch, 120);
  StandInSetScreenDpi(96);
  std::vector<uint8_t> given = file;
  given[12] = 0x2C;  // 300
  given[13] = 0x01;
  EXPECT_EQ(RunImportOfBytes(Pcx(), given).unitsPerInch, 300);
}

TEST(PcxPlanes, InterleavePlaneBytesTakesBitSevenFirstAndPlaneZeroAsTheLowBit) {
  struct Case {
    uint8_t planes[4];
    uint8_t expected[4];
  } const kCases[] = {
      {{0x80, 0, 0, 0}, {0x10, 0, 0, 0}},
      {{0x40, 0, 0, 0}, {0x01, 0, 0, 0}},
      {{0, 0, 0, 0x01}, {0, 0, 0, 0x08}},
      {{0xFF, 0, 0xFF, 0}, {0x55, 0x55, 0x55, 0x55}},
      {{0xAA, 0xCC, 0xF0, 0x00}, {0x76, 0x54, 0x32, 0x10}},
  };
  for (const Case& c : kCases) {
    uint8_t out[4];
    InterleavePlaneBytes(c.planes, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.expected, c.expected + 4));
  }
}

}  // namespace
