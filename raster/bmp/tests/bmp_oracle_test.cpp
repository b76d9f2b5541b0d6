// BMP files written by netpbm and ImageMagick and the shared corpus, each
// imported through the built bmpimport module: the picture our metafile
// draws (run-length data decoded here; it stays compressed in the
// metafile) equals what bmptopnm, or ImageMagick where bmptopnm refuses a
// run-length file, decodes from the same file.
#include <gtest/gtest.h>

#include "raster/tests/support/import_run.h"
#include "raster/tests/support/oracle_images.h"
#include "testsupport/corpus.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;
using namespace rastertest;

namespace {

struct BmpCase {
  const char* name;
  int bitsPerPixel;
  int colours;  // 0: a true-colour image
  int width, height;
};

const BmpCase kCases[] = {
    {"one_bit", 1, 2, 45, 19},
    {"four_bit", 4, 16, 37, 22},
    {"eight_bit", 8, 200, 123, 45},
    {"true_colour", 24, 0, 97, 61},
    {"one_line", 8, 5, 30, 1},
};

class BmpFromNetpbm : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpFromNetpbm, PictureEqualsBmptopnm) {
  SKIP_WITHOUT_TOOL("ppmtobmp");
  SKIP_WITHOUT_TOOL("bmptopnm");
  const BmpCase& c = GetParam();
  ts::TempDir dir;
  const ts::RgbImage source =
      c.colours == 0 ? TrueColourImage(c.width, c.height) : PaletteImage(c.width, c.height, c.colours);
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
  ASSERT_TOOL_RUNS({"ppmtobmp", "-quiet", "-bpp", std::to_string(c.bitsPerPixel)}, dir.File("source.ppm"),
                   dir.File("image.bmp"));

  const ImportRun run = RunModule("bmpimport", dir.File("image.bmp"));
  ts::RgbImage oracle;
  std::string why;
  ASSERT_TRUE(DecodeWithTool({"bmptopnm", "-quiet", dir.File("image.bmp")}, dir.path(), &oracle, &why)) << why;
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  EXPECT_EQ(run.right, c.width);
  EXPECT_EQ(run.bottom, c.height);
  EXPECT_EQ(ImageDifference(oracle, picture.rgb), "");
  ASSERT_EQ(records.dibs.size(), 1u);
  const uint32_t expectedColours = c.bitsPerPixel == 24 ? 0u : 1u << c.bitsPerPixel;
  EXPECT_EQ(records.dibs[0].colours.size(), expectedColours);
  EXPECT_EQ(records.stretchModes, std::vector<int>{c.bitsPerPixel == 1 ? BLACKONWHITE : COLORONCOLOR});
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpFromNetpbm, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BmpCase>& info) { return info.param.name; });

// Bytes between the colour table and the pixels: a netpbm file with a gap
// put in front of its pixels and its data offset moved past it draws what
// bmptopnm decodes from it, which is the image without the gap.
TEST(BmpDataOffset, GapBeforeThePixelsEqualsBmptopnm) {
  SKIP_WITHOUT_TOOL("ppmtobmp");
  SKIP_WITHOUT_TOOL("bmptopnm");
  ts::TempDir dir;
  const ts::RgbImage source = PaletteImage(31, 17, 40);
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
  for (const char* bits : {"8", "24"}) {
    SCOPED_TRACE(bits);
    ASSERT_TOOL_RUNS({"ppmtobmp", "-quiet", "-bpp", bits}, dir.File("source.ppm"), dir.File("image.bmp"));
    std::vector<uint8_t> file = ts::ReadFileBytes(dir.File("image.bmp"));
    ASSERT_GT(file.size(), 54u);
    const uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
    ASSERT_LT(offset, file.size());
    const std::vector<uint8_t> gap(37, 0x5A);
    file.insert(file.begin() + offset, gap.begin(), gap.end());
    const uint32_t moved = offset + static_cast<uint32_t>(gap.size());
    for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<uint8_t>(moved >> (8 * i));
    const uint32_t size = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) file[2 + i] = static_cast<uint8_t>(size >> (8 * i));
    ASSERT_TRUE(ts::WriteFileBytes(dir.File("gap.bmp"), file));

    ts::RgbImage oracle;
    std::string why;
    ASSERT_TRUE(DecodeWithTool({"bmptopnm", "-quiet", dir.File("gap.bmp")}, dir.path(), &oracle, &why)) << why;
    ASSERT_EQ(ImageDifference(source, oracle), "");
    const ImportRun run = RunModule("bmpimport", dir.File("gap.bmp"));
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    EXPECT_EQ(ImageDifference(oracle, picture.rgb), "");
  }
}

// ImageMagick's run-length BMP3 files: one StretchDIBits with the data as
// it lies in the file, drawing what ImageMagick decodes.
TEST(BmpRunLength, ImageMagickRle8EqualsImageMagick) {
  SKIP_WITHOUT_TOOL("convert");
  ts::TempDir dir;
  ts::RgbImage source = PaletteImage(90, 40, 30);
  // Long runs as well as literal stretches.
  for (int x = 10; x < 80; ++x) std::copy_n(&source.rgb[0], 3, &source.rgb[3 * (20 * 90 + x)]);
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), source));
  ASSERT_TOOL_RUNS({"convert", dir.File("source.ppm"), "-type", "Palette", "-compress", "RLE", "BMP3:" + dir.File("image.bmp")});
  const std::vector<uint8_t> file = ts::ReadFileBytes(dir.File("image.bmp"));
  ASSERT_GE(file.size(), 54u);
  ASSERT_EQ(file[30], BI_RLE8) << "ImageMagick wrote no RLE8 file";

  const ImportRun run = RunModule("bmpimport", dir.File("image.bmp"));
  MetafileRecords records;
  Picture picture;
  ASSERT_TRUE(PictureOf(run, &records, &picture));
  ASSERT_EQ(records.dibs.size(), 1u);
  const uint32_t dataOffset = file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
  EXPECT_EQ(records.dibs[0].header.biCompression, static_cast<DWORD>(BI_RLE8));
  EXPECT_EQ(records.dibs[0].header.biSizeImage, file.size() - dataOffset);
  EXPECT_EQ(records.dibs[0].bits, std::vector<uint8_t>(file.begin() + dataOffset, file.end()));
  EXPECT_EQ(ImageDifference(source, picture.rgb), "");
}

// Files the filter refuses as not of its format: the OS/2 12-byte header
// and ImageMagick's default BMP with its longer header.
TEST(BmpRefused, LongAndCoreHeadersAreNotItsFormat) {
  SKIP_WITHOUT_TOOL("ppmtobmp");
  SKIP_WITHOUT_TOOL("convert");
  ts::TempDir dir;
  ASSERT_TRUE(WritePpm(dir.File("source.ppm"), PaletteImage(20, 10, 6)));
  ASSERT_TOOL_RUNS({"ppmtobmp", "-quiet", "-os2"}, dir.File("source.ppm"), dir.File("os2.bmp"));
  ASSERT_TOOL_RUNS({"convert", dir.File("source.ppm"), "BMP:" + dir.File("v5.bmp")});
  for (const char* name : {"os2.bmp", "v5.bmp"}) {
    const ImportRun run = RunModule("bmpimport", dir.File(name));
    EXPECT_EQ(run.code, GFX_ERR_FILE) << name;
    EXPECT_EQ(run.handle, 0u) << name;
  }
}

// Every file of the shared corpus: the run-length files draw what
// ImageMagick decodes (bmptopnm refuses them), pixels that a file's runs
// skip stay untouched, the OS/2 file is refused.
TEST(BmpCorpus, EveryFileEqualsImageMagick) {
  SKIP_WITHOUT_TOOL("convert");
  const std::string corpus = ts::CorpusDir("bmp");
  if (corpus.empty()) GTEST_SKIP() << ts::NoCorpus("bmp");
  ts::TempDir dir;
  struct CorpusFile {
    const char* name;
    int width, height;
    bool compare;  // false: only imported without fault (corrupt data)
  };
  const CorpusFile kFiles[] = {
      {"pil-bmpsuite_g-pal4rle.bmp", 127, 64, true},
      {"pil-bmpsuite_g-pal8rle.bmp", 127, 64, true},
      {"pil-bmpsuite_q-pal8rletrns.bmp", 127, 64, true},
      {"tm_blauesglas_4.rle", 301, 331, true},
      {"pil-bmpsuite_b-badrle.bmp", 127, 64, false},
  };
  for (const CorpusFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string path = corpus + "/" + f.name;
    const ImportRun run = RunModule("bmpimport", path);
    MetafileRecords records;
    Picture picture;
    ASSERT_TRUE(PictureOf(run, &records, &picture));
    EXPECT_EQ(run.right, f.width);
    EXPECT_EQ(run.bottom, f.height);
    ASSERT_EQ(records.dibs.size(), 1u);
    EXPECT_NE(records.dibs[0].header.biCompression, static_cast<DWORD>(BI_RGB));
    if (!f.compare) continue;
    ts::RgbImage oracle;
    std::string why;
    ASSERT_TRUE(DecodeWithTool({"convert", path, "-alpha", "off", "-depth", "8", "ppm:-"}, dir.path(), &oracle, &why)) << why;
    ASSERT_EQ(oracle.width, f.width);
    size_t drawn = 0, wrong = 0;
    for (size_t i = 0; i < picture.index.size(); ++i) {
      if (picture.index[i] == kUntouched) continue;
      ++drawn;
      wrong += picture.rgb.rgb[3 * i] != oracle.rgb[3 * i] || picture.rgb.rgb[3 * i + 1] != oracle.rgb[3 * i + 1] ||
               picture.rgb.rgb[3 * i + 2] != oracle.rgb[3 * i + 2];
    }
    EXPECT_GT(drawn, picture.index.size() / 2);
    EXPECT_EQ(wrong, 0u);
  }
  const ImportRun os2 = RunModule("bmpimport", corpus + "/pil-bmpsuite_g-pal8os2.bmp");
  EXPECT_EQ(os2.code, GFX_ERR_FILE);
}

}  // namespace
