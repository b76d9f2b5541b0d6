// PCX files written by netpbm and ImageMagick and the shared corpus, each
// imported through the built pcximport module: the picture our metafile
// draws equals what pcxtoppm decodes from the same file. Where the filter
// takes its own default palette (1-bit files, 3-plane files, the 2-plane
// layout) the palette indices are compared and the colours are the
// filter's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "raster/tests/support/import_run.h"
#include "raster/tests/support/oracle_images.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;
using namespace rastertest;

namespace {

// The filter's default tables by entry count, red, green, blue.
const std::map<int, std::vector<uint8_t>> kDefaultTables = {
    {2, {0, 0, 0, 255, 255, 255}},
    {8, {0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255}},
};

enum class Expect {
  Colours,       // exactly pcxtoppm's colours
  DefaultTable,  // pcxtoppm's indices (through the header palette), our default table's colours
  Doubled,       // 2 planes of 1 bit: each plane a line of its own
  Refused,       // GFX_ERR_FILE
};

struct PcxCase {
  const char* name;
  std::vector<std::string> options;  // ppmtopcx's
  int colours;                       // 0: a true-colour image
  int width, height;
  Expect expect;
  int tableEntries;  // DefaultTable: the filter's table size
};

const PcxCase kCases[] = {
    {"eight_bit", {"-8bit"}, 200, 123, 45, Expect::Colours, 0},
    {"eight_bit_odd_width", {"-8bit"}, 7, 37, 20, Expect::Colours, 0},
    {"true_colour", {"-24bit"}, 0, 97, 61, Expect::Colours, 0},
    {"true_colour_narrow", {"-24bit"}, 0, 3, 5, Expect::Colours, 0},
    {"packed_four_bit", {"-packed"}, 16, 41, 30, Expect::Colours, 0},
    {"planes_four", {"-planes", "4"}, 16, 41, 31, Expect::Colours, 0},
    {"planes_four_one_band", {"-planes", "4"}, 11, 17, 32, Expect::Colours, 0},
    {"packed_one_bit", {"-packed"}, 2, 45, 19, Expect::DefaultTable, 2},
    {"planes_one", {"-planes", "1"}, 2, 64, 9, Expect::DefaultTable, 2},
    {"planes_three", {"-planes", "3"}, 8, 29, 22, Expect::DefaultTable, 8},
    {"planes_two", {"-planes", "2"}, 4, 33, 14, Expect::Doubled, 0},
    {"packed_two_bit", {"-packed"}, 4, 20, 10, Expect::Refused, 0},
};

class PcxFromNetpbm : public ::testing::TestWithParam<PcxCase> {};

// The header's 16 palette entries (red, green, blue).
std::vector<uint8_t> HeaderPalette(const std::vector<uint8_t>& file) {
  return file.size() >= 64 ? std::vector<uint8_t>(file.begin() + 16, file.begin() + 64) : std::vector<uint8_t>{};
}

TEST_P(PcxFromNetpbm, PictureEqualsPcxtoppm) {
  SKIP_WITHOUT_TOOL("ppmtopcx");
  SKIP_WITHOUT_TOOL("pcxtoppm");
  const PcxCase& c = GetParam();
  ts::TempDir dir;
  const ts::RgbImage source = c.colours == 0 ? TrueColourImage(c.width, c.height)
                                             : PaletteImage(c.width, c.height, c.colours);
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
  std::vector<std::string> make = {"ppmtopcx", "-quiet"};
  make.insert(make.end(), c.options.begin(), c.options.end());
  ASSERT_TOOL_RUNS(make, dir.File("source.ppm"), dir.File("image.pcx"));

  const ImportRun run = RunModule("pcximport", dir.File("image.pcx"));
  if (c.expect == Expect::Refused) {
    EXPECT_EQ(run.code, GFX_ERR_FILE);
    EXPECT_EQ(run.handle, 0u);
    return;
  }
  ASSERT_EQ(run.code, 0);
  ts::RgbImage oracle;
  std::string why;
  ASSERT_TRUE(DecodeWithTool({"pcxtoppm", dir.File("image.pcx")}, dir.path(), &oracle, &why)) << why;
  // netpbm reads back exactly what it wrote.
  ASSERT_EQ(ImageDifference(source, oracle), "");

  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(run.left, 0);
  EXPECT_EQ(run.top, 0);
  EXPECT_EQ(run.right, c.width);
  EXPECT_EQ(run.bottom, c.expect == Expect::Doubled ? 2 * c.height : c.height);

  if (c.expect == Expect::Colours) {
    EXPECT_EQ(ImageDifference(oracle, picture.rgb), "");
    return;
  }
  std::vector<int> indices;
  ASSERT_TRUE(IndicesIn(oracle, HeaderPalette(ts::ReadFileBytes(dir.File("image.pcx"))), &indices));
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const int index = indices[static_cast<size_t>(y) * c.width + x];
      if (c.expect == Expect::Doubled) {
        ASSERT_EQ(picture.index[static_cast<size_t>(2 * y) * c.width + x], index & 1) << x << "," << y;
        ASSERT_EQ(picture.index[static_cast<size_t>(2 * y + 1) * c.width + x], index >> 1) << x << "," << y;
        continue;
      }
      const size_t at = static_cast<size_t>(y) * c.width + x;
      ASSERT_EQ(picture.index[at], index) << x << "," << y;
      const std::vector<uint8_t>& table = kDefaultTables.at(c.tableEntries);
      ASSERT_EQ(picture.rgb.rgb[3 * at], table[3 * index]);
      ASSERT_EQ(picture.rgb.rgb[3 * at + 1], table[3 * index + 1]);
      ASSERT_EQ(picture.rgb.rgb[3 * at + 2], table[3 * index + 2]);
    }
  }
  if (c.expect == Expect::Doubled) {
    // The doubled picture is a 1-bit one with the two-entry default table.
    for (const DibRecord& dib : records.dibs) EXPECT_EQ(dib.header.biBitCount, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PcxFromNetpbm, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PcxCase>& info) { return info.param.name; });

// The bound on short files, on files netpbm writes: an all-black 1-bit line
// of 504 pixels (63 bytes) is one run of 2 bytes, so such a file's data is
// exactly 2/63 of its decoded lines and imports whole; a byte less cannot
// hold the picture. A line of 512 pixels takes 3 bytes: cut to the bound,
// the file imports with its missing tail read as 0xFF (white).
TEST(PcxBound, NetpbmFilesAtAndBelowTheBound) {
  SKIP_WITHOUT_TOOL("ppmtopcx");
  ts::TempDir dir;
  const int height = 63;
  struct Case {
    int width;
    size_t keptData;     // data bytes kept (0: all)
    int code;
    size_t blackPixels;
  } const kCases[] = {
      {504, 0, 0, 504 * 63},
      {504, 125, GFX_ERR_FILE, 0},
      {512, 0, 0, 512 * 63},
      {512, 128, 0, 512 * 42 + 504},  // 42 lines of 3 bytes, then one run
      {512, 127, GFX_ERR_FILE, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " pixels, " << c.keptData << " bytes");
    std::string pbm = "P4\n" + std::to_string(c.width) + " " + std::to_string(height) + "\n";
    pbm.append(static_cast<size_t>(c.width / 8) * height, '\xFF');
    ASSERT_TRUE(ts::WriteFileBytes(dir.File("black.pbm"), std::vector<uint8_t>(pbm.begin(), pbm.end())));
    ASSERT_TOOL_RUNS({"ppmtopcx", "-quiet"}, dir.File("black.pbm"), dir.File("black.pcx"));
    std::vector<uint8_t> file = ts::ReadFileBytes(dir.File("black.pcx"));
    ASSERT_EQ(file[65], 1);  // one plane of 1 bit
    ASSERT_EQ(file[3], 1);
    const size_t data = file.size() - 128;
    ASSERT_EQ(data, static_cast<size_t>(c.width == 504 ? 2 : 3) * height);
    if (c.keptData != 0) file.resize(128 + c.keptData);
    ASSERT_TRUE(ts::WriteFileBytes(dir.File("cut.pcx"), file));
    const ImportRun run = RunModule("pcximport", dir.File("cut.pcx"));
    ASSERT_EQ(run.code, c.code);
    if (c.code != 0) continue;
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    EXPECT_EQ(run.right, c.width);
    EXPECT_EQ(run.bottom, height);
    EXPECT_EQ(static_cast<size_t>(std::count(picture.index.begin(), picture.index.end(), 0)), c.blackPixels);
    EXPECT_EQ(picture.index[0], 0);
    EXPECT_EQ(picture.index.back(), c.blackPixels == picture.index.size() ? 0 : 1);
  }
}

// ImageMagick's own PCX writer: 8-bit with a tail palette for few colours,
// 24-bit planes for many.
TEST(PcxFromImageMagick, PictureEqualsPcxtoppm) {
  SKIP_WITHOUT_TOOL("convert");
  SKIP_WITHOUT_TOOL("pcxtoppm");
  ts::TempDir dir;
  for (const ts::RgbImage& source : {PaletteImage(51, 26, 60), TrueColourImage(64, 33)}) {
    ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
    ASSERT_TOOL_RUNS({"convert", dir.File("source.ppm"), "PCX:" + dir.File("image.pcx")});
    const ImportRun run = RunModule("pcximport", dir.File("image.pcx"));
    ts::RgbImage oracle;
    std::string why;
    ASSERT_TRUE(DecodeWithTool({"pcxtoppm", dir.File("image.pcx")}, dir.path(), &oracle, &why)) << why;
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    EXPECT_EQ(ImageDifference(oracle, picture.rgb), "");
    EXPECT_EQ(ImageDifference(source, picture.rgb), "");
  }
}

// Every file of the shared corpus imports; its picture is pcxtoppm's, or,
// where the filter takes its default palette, its indices are.
TEST(PcxCorpus, EveryFileEqualsPcxtoppm) {
  SKIP_WITHOUT_TOOL("pcxtoppm");
  const std::string corpus = ts::CorpusDir("pcx");
  if (corpus.empty()) GTEST_SKIP() << ts::NoCorpus("pcx");
  ts::TempDir dir;
  struct CorpusFile {
    const char* name;
    int width, height;
    int defaultEntries;  // 0: pcxtoppm's colours hold
  };
  const CorpusFile kFiles[] = {
      {"pil_odd_stride.pcx", 371, 150, 0},
      {"tm_input.pcx", 70, 46, 0},
      {"tm_rose.pcx", 38, 48, 0},
      {"tm_CGA_BW.PCX", 640, 200, 2},
      {"tm_animals.pcx", 239, 157, 8},
  };
  for (const CorpusFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string path = corpus + "/" + f.name;
    const ImportRun run = RunModule("pcximport", path);
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    EXPECT_EQ(run.right, f.width);
    EXPECT_EQ(run.bottom, f.height);
    ts::RgbImage oracle;
    std::string why;
    ASSERT_TRUE(DecodeWithTool({"pcxtoppm", path}, dir.path(), &oracle, &why)) << why;
    if (f.defaultEntries == 0) {
      EXPECT_EQ(ImageDifference(oracle, picture.rgb), "");
      continue;
    }
    // pcxtoppm colours these files from their header palettes; the indices
    // behind the colours are the file's.
    std::vector<int> indices;
    ASSERT_TRUE(IndicesIn(oracle, HeaderPalette(ts::ReadFileBytes(path)), &indices));
    const std::vector<uint8_t>& table = kDefaultTables.at(f.defaultEntries);
    size_t wrong = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
      wrong += picture.index[i] != indices[i];
      wrong += picture.rgb.rgb[3 * i] != table[3 * indices[i]];
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
